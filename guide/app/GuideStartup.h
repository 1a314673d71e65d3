// The guide's start-up: the one place that knows every library of the guide. It registers every
// class, each library through its own registration, and hands the shell the services that live
// above it. The program, the tests and the benchmarks start the guide through here.
#pragma once

#include <memory>

#include "framework/object/Value.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideServices.h"

// Registers every class of the guide with the class registry, each library in turn: controls,
// dialogs, screens, the shell, charts, shopping, favourites, search. Needs the application installed.
void registerGuideClasses();

// The services the shell is handed: the registration above, movies, the genre menu and the
// on-line store.
GuideServices guideServices();

// The guide's application with every service in place. `layers` may be null in tests that run
// no window.
std::unique_ptr<GuideApplication> makeGuideApplication(const Value& arguments, FrameworkLayers* layers);
