// The navigation history: a table the application holds, made on first use, with
//   "List"   the entries, oldest first; each entry a list of the form's name and what the
//            form's historyState gave when the entry was last written
//   "Index"  the position of the current entry; -1 while the history is empty.
// Only forms with "Include In History" are recorded (see FormNavigation.h). The history keeps
// at most kHistoryLimit entries and shrinks only by truncation, by the cap and by goBack with
// truncation.
#pragma once

#include "framework/object/Value.h"

constexpr KIVINT kHistoryLimit = 200;

// The application's history table, made on first use; nil without an application.
Value historyTable();
KIVINT historyIndex();
KIVINT historyLength();
// The entry at `index` (a list of name and state); nil outside the list.
Value historyEntry(KIVINT index);
// Moves the current position; an index outside the list is ignored.
void setHistoryIndex(KIVINT index);

// "Index" is above 0.
bool canGoBack();
// The list is not empty and "Index" is below its last position.
bool canGoForward();

// Drops the entries after the current one, appends (name, state), keeps the newest
// kHistoryLimit entries and makes the new entry current.
void pushHistory(const Value& name, const Value& state);
// The current entry becomes (its name, state); nothing when the history is empty.
void updateHistoryEntry(const Value& state);
// Removes the entries after the current one.
void truncateHistory();
