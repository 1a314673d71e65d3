// The desktop services the framework offers through the application window: help, the
// clipboard, message boxes, starting another program and the current directory. Each takes its
// arguments as values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

// Opens the help file at the topic of `context`, or at its contents when `context` is negative.
bool openHelp(const Value& helpFile, KIVINT context);
void copyTextToClipboard(const Value& text);
// The clipboard's text, or nil when it holds none.
Value clipboardText();
// A message box captioned with the window title, with an OK button.
void showAlert(const Value& text);
// The same with OK and Cancel; true when OK was chosen.
bool askOkCancel(const Value& text);
// Starts a program from a command line. The line is split into words (double quotes keep blanks
// inside a word) and the program started with them directly, never through a shell.
bool runProgram(const Value& commandLine);
std::vector<std::string> splitCommandLine(std::string_view commandLine);
// Makes `path` the current directory; the previous one, or nil when the change failed.
Value changeDirectory(const Value& path);
