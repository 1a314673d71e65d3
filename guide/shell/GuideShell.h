// Registers the shell's classes with the class registry: the guide form, the contents screen
// and the options, exit and history dialogs.
#pragma once

// Needs the application installed (the registry lives in its resources).
void registerGuideShell();
