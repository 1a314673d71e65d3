// Drawing a laid-out rich text on the drawing surface of the media area, one run at a time.
#pragma once

#include "framework/object/Value.h"

class DrawingContext;

// Draws the runs of page `page` of `layout` from run `firstRun` on, each at its point moved by
// (dx, dy) relative to the drawing origin, until a run starts below the clip rectangle. Unless
// `plain`, each run's own colours are used; the surface's font and colours are put back after.
// Returns the index of the first run drawn whose top is at or below the clip's top, or -1.
KIVINT drawRuns(DrawingContext& surface, const Value& layout, KIVINT page, KIVINT dx, KIVINT dy, bool plain,
                KIVINT firstRun);
