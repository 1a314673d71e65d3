// Moving between screens by form name: leaving the current form and opening another, reopening
// the form that is already current, and recording where the user has been in the history
// (History.h) so that back, forward and jumps can return there.
#pragma once

#include "framework/object/Value.h"

// Navigates to a form (a form value, or a name that property lookup turns into one) and records
// it in the history. The entry point of all navigation; the application's form opener.
void goToForm(const Value& nameOrForm, const Value& data = kivNil);
// The common step. With `record` false nothing new is recorded (back, forward, jumps).
void navigate(const Value& nameOrForm, const Value& data, bool record);

// One entry back; with `truncate` the entries after the new position are dropped.
void goBack(bool truncate = false);
void goForward();
// Opens the entry at `index`, which becomes the current position; outside the list, nothing.
void jumpTo(KIVINT index);

// Enables "Go Back Button" and "Go Forward Button" (property lookup) as the history allows and
// draws them; nothing unless both are controls.
void updateHistoryButtons();

// A form changed what it shows without changing form (paging through records). With
// `correctHistory` the current entry takes the form's new state, otherwise a new entry is made.
void recordContentChange(bool correctHistory);

// "WaitCursor" and "RolloverCursor" by property lookup.
Value waitCursor();
Value rolloverCursor();
