// The named built-in operations. Each takes Values, resolves references where it accepts media,
// forms, controls or tables, dispatches on the type code, and reports a bad-type error naming its
// signature text for any other type, returning its neutral result.
#pragma once

#include <string_view>

#include "framework/object/Value.h"

Value kivAdd(const Value& a, const Value& b);
// operator[]: direct access to element i of a list of values or to the value of slot i of a
// table. Anything else gives a nil that may be written but is thrown away.
Value& kivElement(const Value& sequence, KIVINT i);
KIVINT kivCount(const Value& collection);
KIVINT kivCapacity(const Value& collection);
KIVINT kivIndexOf(const Value& s, const Value& what, KIVINT start = 0);
KIVINT kivFirstIndex(const Value& collection);
KIVINT kivNextIndex(const Value& collection, KIVINT i);
Value kivLeft(const Value& s, KIVINT n);
Value kivRight(const Value& s, KIVINT n);
Value kivMid(const Value& s, KIVINT start, KIVINT n);
// By position: an element, a slot, a property slot or an archive item.
Value kivGet(const Value& collection, KIVINT i);
// By key: a table entry, a property or an index look-up.
Value kivGet(const Value& collection, const Value& key);
Value kivGet(const Value& collection, std::string_view key);
void kivPut(const Value& collection, const Value& key, const Value& value);
void kivPut(const Value& collection, std::string_view key, const Value& value);
void kivPut(const Value& list, KIVINT i, const Value& value);
Value kivGetKey(const Value& table, KIVINT i);
void kivRemoveKey(const Value& collection, const Value& key);
bool kivContainsKey(const Value& collection, const Value& key);
void kivAddItem(const Value& collection, const Value& value, KIVINT count = 1);
Value kivCopy(const Value& collection);
bool kivGetChars(const Value& s, char* destination, KIVINT size);
Value kivTokenize(const Value& text, const Value& delimiters);
bool kivPlay(const Value& media, KIVINT from = 0, KIVINT to = -1);
bool kivPreroll(const Value& media, KIVINT n = 0);
void kivStop(const Value& media);
bool kivIsPlaying(const Value& media);
void kivMove(const Value& movie, KIVINT x, KIVINT y);
KIVINT kivLeft(const Value& object);
KIVINT kivTop(const Value& object);
KIVINT kivWidth(const Value& object);
KIVINT kivHeight(const Value& object);
bool kivContainsPoint(const Value& region, KIVINT x, KIVINT y);
Value kivTable(KIVINT capacity, KIVINT growth, KIVINT load);
Value kivSortLists(const Value& list, KIVINT column, bool descending);
