// Running a dialog modally: the dialog becomes the current form and a nested event loop feeds it
// until it is done; then its result is taken, it closes (putting back the screen under it) and
// the form underneath is current again.
#pragma once

#include "framework/object/Value.h"

// `dialogOrName` is a dialog value or a name that property lookup turns into one. Returns what
// the dialog's `result` gives after its loop ends and before it closes. A name that leads to no
// dialog is reported ("Cannot find dialog named '...'") and gives nil.
Value runDialog(const Value& dialogOrName, const Value& data = kivNil);
