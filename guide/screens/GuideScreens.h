// The guide's screen classes, registered with the class registry by their class names so that
// form resources can name them in "Class".
#pragma once

// Needs the application installed (the registry lives in its resources).
void registerGuideScreens();
