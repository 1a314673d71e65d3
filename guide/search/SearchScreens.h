// The search's classes, registered with the class registry by the guide application.
#pragma once

void registerSearchScreens();
