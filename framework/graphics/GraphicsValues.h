// Makes fonts and images the values the text notation and the binary encoding build, in place
// of the object system's stand-ins.
#pragma once

struct ValueFactories;
void installGraphicsValues(ValueFactories& factories);
