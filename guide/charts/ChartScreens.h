// Registers the chart screen and the day's anniversary dialog with the class registry.
#pragma once

// Needs the application installed (the registry lives in its resources).
void registerChartScreens();
