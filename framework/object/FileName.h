// File-name helpers. Data may write "\" as the separator; on this system "/" is used, and both
// are accepted.
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Value.h"

// The text after the last separator; the whole path when there is none or it is the first character.
std::string filePart(std::string_view path);
// The text before the last separator; empty when there is none or it is the first character.
std::string directoryPart(std::string_view path);
// The text after the last "."; empty when there is none or it is the first character.
std::string extensionPart(std::string_view path);
// Joins a directory and a name with one separator.
std::string joinPath(std::string_view directory, std::string_view name);
bool fileExists(std::string_view path);
bool deleteFile(std::string_view path);

// Every key of a section of a profile (INI) file, upper-cased, mapped to its text, in a new
// table; keys with empty text are left out.
Value readProfileSection(std::string_view path, std::string_view section);
