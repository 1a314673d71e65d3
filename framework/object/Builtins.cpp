/*
 * Gives script-level operations one entry point each and dispatches on the value's type code to
 * lists, tables, strings, buffers, archives, key indexes, and property, media and visual objects.
 * Most values of the wrong type report a type error naming the operation and argument 1 or 2, then
 * give nil, 0, false or nothing. For the operations that accept references, a reference is
 * resolved to its target and the call repeated; a reference that resolves to another reference
 * falls through to the type error.
 */
#include "framework/object/Builtins.h"

#include <cstring>
#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Protocols.h"
#include "framework/object/Region.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// These helpers return the object only for the type codes that carry that interface, and null
// otherwise, so callers can test and use it in one step.
kivPropertyObject* propertyObject(const Value& v) {
  return v.type() == KIV_CONTROL_TYPE || v.type() == KIV_FORM_TYPE ? v.as<kivPropertyObject>() : nullptr;
}

kivMediaObject* mediaObject(const Value& v) {
  return v.type() == KIV_SOUND_TYPE || v.type() == KIV_MOVIE_TYPE ? v.as<kivMediaObject>() : nullptr;
}

// Movies count as both visual and media objects; controls and forms count as both visual and
// property objects.
kivVisualObject* visualObject(const Value& v) {
  switch (v.type()) {
    case KIV_RICHTEXT_TYPE:
    case KIV_IMAGE_TYPE:
    case KIV_MOVIE_TYPE:
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE:
      return v.as<kivVisualObject>();
    default:
      return nullptr;
  }
}

// A negative count counts back from the end.
KIVINT fromEnd(KIVINT n, KIVINT count) { return n < 0 ? count + n : n; }

}  // namespace

// One string operand is enough: both operands are turned into text with valueToText and joined
// into a new string, and two non-strings report a type error on argument 1.
Value kivAdd(const Value& a, const Value& b) {
  if (!isString(a) && !isString(b)) {
    kivTypeError("kivAdd(listOrString,listOrString)", 1);
    return kivNil;
  }
  std::string text(stringView(valueToText(a, false)));
  text += stringView(valueToText(b, false));
  return makeString(text);
}

// Returns a reference into a list's elements or a table's value slot, so callers can assign
// through it. Every failure, and any value that is neither a list nor a table, returns the one
// static scratch value, which is reset to nil on each call, so writing through it changes nothing
// else.
Value& kivElement(const Value& sequence, KIVINT i) {
  static Value scratch;
  scratch = kivNil;
  if (kivList* list = asList(sequence)) {
    // Only lists of plain values hold Value elements that can be referenced directly.
    if (list->elementKind() != KIV_VALUE_ELEMENTS) {
      kivError(messageWith("Cannot directly reference elements in this list: ", sequence));
      return scratch;
    }
    if (i < 0 || i >= list->count()) {
      kivError("index out of range: " + std::to_string(i));
      return scratch;
    }
    return list->elements()[i];
  }
  if (kivTableObject* table = asTable(sequence)) {
    // Table slots are checked against the capacity, not the count.
    if (i < 0 || i >= table->capacity()) {
      kivError("index out of range: " + std::to_string(i));
      return scratch;
    }
    return table->valueSlot(i);
  }
  return scratch;
}

KIVINT kivCount(const Value& c0) {
  // A reference is resolved first, so the count is that of its target; a stream counts its size
  // and an archive its items.
  Value c = resolve(c0);
  switch (c.type()) {
    case KIV_STRING_TYPE: return c.as<kivString>()->length();
    case KIV_BUFFER_TYPE: return c.as<kivBufferObject>()->length();
    case KIV_LIST_TYPE: return c.as<kivList>()->count();
    case KIV_TABLE_TYPE: return c.as<kivTableObject>()->count();
    case KIV_STREAM_TYPE: return c.as<kivStreamObject>()->size();
    case KIV_MOVIE_TYPE: return c.as<kivMediaObject>()->length();
    case KIV_ARCHIVE_TYPE: return c.as<kivItemArchive>()->itemCount();
    case KIV_INDEX_TYPE: return c.as<kivKeyIndex>()->keyCount();
    default:
      kivTypeError("kivCount(collection)", 1);
      return 0;
  }
}

KIVINT kivCapacity(const Value& c) {
  switch (c.type()) {
    case KIV_BUFFER_TYPE: return c.as<kivBufferObject>()->capacity();
    case KIV_LIST_TYPE: return c.as<kivList>()->capacity();
    case KIV_TABLE_TYPE: return c.as<kivTableObject>()->capacity();
    default:
      kivTypeError("kivCapacity(collection)", 1);
      return 0;
  }
}

KIVINT kivIndexOf(const Value& s, const Value& what, KIVINT start) {
  if (isString(s)) {
    if (isString(what)) return stringIndexOf(s, stringView(what), start);
    // An integer is searched for as one character taken from its low 8 bits, so 0x141 searches for
    // 0x41; a string searched for anything else reports and gives -1.
    if (what.type() == KIV_INT_TYPE) return stringIndexOfChar(s, what.asInt() & 0xFF, start);
    kivError("kivIndexOf(s,hnd,KIVINT): Cannot search for an object of type " + std::to_string(what.type()) + "\n");
    return -1;
  }
  if (kivList* list = asList(s)) return list->indexOf(what, start);
  kivTypeError("kivIndexOf(s,hnd [,KIVINT])", 1);
  return 0;
}

KIVINT kivFirstIndex(const Value& c) {
  // A list's first index is 0, or -1 when the list is empty; tables choose their own first slot.
  if (kivList* list = asList(c)) return list->count() > 0 ? 0 : -1;
  if (kivTableObject* table = asTable(c)) return table->firstIndex();
  kivTypeError("kivFirstIndex(collection)", 1);
  return 0;
}

KIVINT kivNextIndex(const Value& c, KIVINT i) {
  // The next index is i + 1 while that lies inside the list, and -1 marks the end: with 3
  // elements, 2 gives -1 and -1 gives 0.
  if (kivList* list = asList(c)) return i + 1 < list->count() && i + 1 >= 0 ? i + 1 : -1;
  if (kivTableObject* table = asTable(c)) return table->nextIndex(i);
  kivTypeError("kivNextIndex(collection,KIVINT)", 1);
  return 0;
}

Value kivLeft(const Value& s, KIVINT n) {
  if (isString(s)) {
    // A negative n counts back from the end: for a length of 5, n = -2 keeps 3, while n = -7 goes
    // below 0 and gives an empty string, or an empty list of the same element kind.
    n = fromEnd(n, s.as<kivString>()->length());
    return n < 0 ? emptyString() : stringLeft(s, n);
  }
  if (kivList* list = asList(s)) {
    n = fromEnd(n, list->count());
    return n < 0 ? makeList(4, 100, list->elementKind()) : list->left(n);
  }
  kivTypeError("kivLeft(stringOrList,KIVINT,KIVINT)", 1);
  return kivNil;
}

Value kivRight(const Value& s, KIVINT n) {
  if (isString(s)) {
    n = fromEnd(n, s.as<kivString>()->length());
    return n < 0 ? emptyString() : stringRight(s, n);
  }
  if (kivList* list = asList(s)) {
    n = fromEnd(n, list->count());
    return n < 0 ? makeList(4, 100, list->elementKind()) : list->right(n);
  }
  kivTypeError("kivRight(stringOrList,KIVINT,KIVINT)", 1);
  return kivNil;
}

Value kivMid(const Value& s, KIVINT start, KIVINT n) {
  if (isString(s)) return stringMid(s, start, n);
  if (kivList* list = asList(s)) return list->mid(start, n);
  kivTypeError("kivMid(stringOrList,KIVINT,KIVINT)", 1);
  return kivNil;
}

Value kivGet(const Value& c, KIVINT i) {
  switch (c.type()) {
    case KIV_LIST_TYPE: return c.as<kivList>()->get(i);
    case KIV_TABLE_TYPE: return c.as<kivTableObject>()->valueAt(i);
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE: return c.as<kivPropertyObject>()->slotValue(i);
    case KIV_ARCHIVE_TYPE: return c.as<kivItemArchive>()->getItem(i);
    case KIV_REFERENCE_TYPE: {
      Value target = resolve(c);
      // Calling again on the target handles a chain of references; a reference that still resolves
      // to a reference ends in the type error.
      if (target.type() != KIV_REFERENCE_TYPE) return kivGet(target, i);
      break;
    }
    default:
      break;
  }
  kivTypeError("kivGet(collection,KIVINT)", 1);
  return kivNil;
}

Value kivGet(const Value& c, const Value& key) {
  switch (c.type()) {
    case KIV_TABLE_TYPE: return c.as<kivTableObject>()->get(key);
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE: return c.as<kivPropertyObject>()->getProperty(key);
    case KIV_INDEX_TYPE: return c.as<kivKeyIndex>()->lookup(key);
    case KIV_REFERENCE_TYPE: {
      Value target = resolve(c);
      if (target.type() != KIV_REFERENCE_TYPE) return kivGet(target, key);
      break;
    }
    default:
      break;
  }
  kivTypeError("kivGet(tableOrCtrlOrForm,hnd)", 1);
  return kivNil;
}

// A table is searched with the text directly; any other collection gets a new string value and the
// general lookup.
Value kivGet(const Value& c, std::string_view key) {
  if (kivTableObject* table = asTable(c)) return table->get(key);
  return kivGet(c, makeString(key));
}

void kivPut(const Value& c, const Value& key, const Value& value) {
  switch (c.type()) {
    case KIV_TABLE_TYPE: c.as<kivTableObject>()->put(key, value); return;
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE: c.as<kivPropertyObject>()->setProperty(key, value); return;
    case KIV_INDEX_TYPE: c.as<kivKeyIndex>()->store(key, value); return;
    case KIV_REFERENCE_TYPE: {
      Value target = resolve(c);
      if (target.type() != KIV_REFERENCE_TYPE) return kivPut(target, key, value);
      break;
    }
    default:
      break;
  }
  kivTypeError("kivPut(tblOrCtrlOrFrm,obj,obj)", 1);
}

void kivPut(const Value& c, std::string_view key, const Value& value) { kivPut(c, makeString(key), value); }

void kivPut(const Value& c, KIVINT i, const Value& value) {
  switch (c.type()) {
    case KIV_LIST_TYPE: c.as<kivList>()->put(i, value); return;
    case KIV_ARCHIVE_TYPE: c.as<kivItemArchive>()->putItem(i, value); return;
    default:
      kivTypeError("kivPut(lst,n,obj)", 1);
  }
}

Value kivGetKey(const Value& c, KIVINT i) {
  if (kivTableObject* table = asTable(c)) return table->keyAt(i);
  if (c.type() == KIV_REFERENCE_TYPE) {
    Value target = resolve(c);
    if (target.type() != KIV_REFERENCE_TYPE) return kivGetKey(target, i);
  }
  kivTypeError("kivGetKey(tblOrCtrlOrFrm,KIVINT)", 1);
  return kivNil;
}

void kivRemoveKey(const Value& c, const Value& key) {
  switch (c.type()) {
    case KIV_TABLE_TYPE: c.as<kivTableObject>()->remove(key); return;
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE: c.as<kivPropertyObject>()->removeProperty(key); return;
    case KIV_REFERENCE_TYPE: {
      Value target = resolve(c);
      if (target.type() != KIV_REFERENCE_TYPE) return kivRemoveKey(target, key);
      break;
    }
    default:
      break;
  }
  kivTypeError("kivRemoveKey(tblOrCtrlOrFrm,obj)", 1);
}

bool kivContainsKey(const Value& c, const Value& key) {
  switch (c.type()) {
    case KIV_TABLE_TYPE: return c.as<kivTableObject>()->contains(key);
    case KIV_CONTROL_TYPE:
    case KIV_FORM_TYPE: return c.as<kivPropertyObject>()->containsProperty(key);
    case KIV_INDEX_TYPE: return c.as<kivKeyIndex>()->containsKey(key);
    case KIV_REFERENCE_TYPE: {
      Value target = resolve(c);
      if (target.type() != KIV_REFERENCE_TYPE) return kivContainsKey(target, key);
      break;
    }
    default:
      break;
  }
  kivTypeError("kivContainsKey(tblOrCtrlOrFrm,obj)", 1);
  return false;
}

void kivAddItem(const Value& c, const Value& value, KIVINT count) {
  if (kivList* list = asList(c)) {
    // A count of 0 or less adds nothing; each repetition appends the same value.
    for (KIVINT i = 0; i < count; ++i) list->append(value);
    return;
  }
  if (c.type() == KIV_ARCHIVE_TYPE) {
    for (KIVINT i = 0; i < count; ++i) c.as<kivItemArchive>()->addItem(value);
    return;
  }
  kivTypeError("kivAddItem(lstOrArchive,obj [,KIVINT])", 1);
}

// The copy gets the source's capacity and all of its bytes, not only the first length bytes, plus
// the same length; a failed allocation returns the nil from kivBuffer.
Value kivCopy(const Value& c) {
  if (c.type() == KIV_BUFFER_TYPE) {
    const auto* source = c.as<kivBufferObject>();
    Value copy = kivBuffer(source->capacity());
    if (auto* target = copy.as<kivBufferObject>()) {
      std::memcpy(target->bytes(), source->bytes(), source->capacity());
      target->setLength(source->length());
    }
    return copy;
  }
  if (kivList* list = asList(c)) return list->copy();
  kivTypeError("kivCopy(lst", 1);
  return kivNil;
}

bool kivGetChars(const Value& s, char* destination, KIVINT size) {
  if (isString(s)) return stringGetChars(s, destination, size);
  if (s.type() == KIV_BUFFER_TYPE) return bufferGetChars(s, destination, size);
  kivTypeError("kivGetChars(stringOrBuf,KIVCHAR KIVPTR,KIVINT)", 1);
  return false;
}

// Splits at every delimiter character, so adjacent delimiters give empty strings: "a,,b" with ","
// gives "a", "" and "b", and an empty text gives one empty string.
Value kivTokenize(const Value& text, const Value& delimiters) {
  std::string_view input;
  if (isString(text)) {
    input = stringView(text);
  } else if (text.type() == KIV_BUFFER_TYPE) {
    const auto* b = text.as<kivBufferObject>();
    input = std::string_view(reinterpret_cast<const char*>(b->bytes()), b->length());
  } else {
    kivTypeError("kivTokenize(stringOrBuffer,string)", 1);
    return kivNil;
  }
  if (!isString(delimiters)) {
    kivTypeError("kivTokenize(stringOrBuffer,string)", 2);
    return kivNil;
  }
  std::string_view delims = stringView(delimiters);
  // A delimiter set of 256 characters or more is refused.
  if (delims.size() >= 256) {
    kivError(messageWith("kivTokenize: Delimiter set too large: ", delimiters));
    return kivNil;
  }
  // The text ends at its first zero byte, as the original zero-terminated text did.
  input = input.substr(0, input.find('\0'));
  // A lookup table indexed by unsigned byte value, so each character of the text costs one check.
  bool isDelimiter[256] = {};
  for (char c : delims) isDelimiter[static_cast<unsigned char>(c)] = true;

  // The first capacity assumes about one token per four characters, plus 10.
  Value result = makeList(static_cast<KIVINT>(input.size() / 4) + 10, 100);
  kivList* list = result.as<kivList>();
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    // The end of the text acts as a final delimiter, so the last token is appended before the loop
    // breaks.
    if (i == input.size() || isDelimiter[static_cast<unsigned char>(input[i])]) {
      list->append(makeString(input.substr(start, i - start)));
      if (i == input.size()) break;
      start = i + 1;
    }
  }
  return result;
}

bool kivPlay(const Value& m0, KIVINT from, KIVINT to) {
  // The media calls resolve a reference first and accept sounds and movies; kivMove accepts movies
  // only.
  Value m = resolve(m0);
  if (kivMediaObject* media = mediaObject(m)) return media->play(from, to);
  kivTypeError("kivPlay(movOrSnd [,KIVINT,KIVINT])", 1);
  return false;
}

bool kivPreroll(const Value& m0, KIVINT n) {
  Value m = resolve(m0);
  if (kivMediaObject* media = mediaObject(m)) return media->preroll(n);
  kivTypeError("kivPreroll(movOrSnd [,KIVINT])", 1);
  return false;
}

void kivStop(const Value& m0) {
  Value m = resolve(m0);
  if (kivMediaObject* media = mediaObject(m)) return media->stop();
  kivTypeError("kivStop(movOrSnd)", 1);
}

bool kivIsPlaying(const Value& m0) {
  Value m = resolve(m0);
  if (kivMediaObject* media = mediaObject(m)) return media->isPlaying();
  kivTypeError("kivIsPlaying(movOrSnd)", 1);
  return false;
}

void kivMove(const Value& m0, KIVINT x, KIVINT y) {
  Value m = resolve(m0);
  if (m.type() == KIV_MOVIE_TYPE) return m.as<kivMediaObject>()->move(x, y);
  kivTypeError("kivMove(mov)", 1);
}

namespace {

enum class Edge { left, top, width, height };

// A region answers from its rectangle, its width being right minus left, so left 10 and right 30
// give 20. Otherwise left and top need a movie, a control or a form, while width and height take
// any visual type.
KIVINT edgeOf(const Value& o0, Edge edge, const char* signature) {
  Value o = resolve(o0);
  if (const kivRegion* r = asRegion(o)) {
    switch (edge) {
      case Edge::left: return r->left;
      case Edge::top: return r->top;
      case Edge::width: return r->right - r->left;
      case Edge::height: return r->bottom - r->top;
    }
  }
  bool positional = edge == Edge::left || edge == Edge::top;
  // Pictures and rich text have a size but no place of their own.
  bool accepted = positional ? (o.type() == KIV_MOVIE_TYPE || propertyObject(o)) : visualObject(o) != nullptr;
  if (accepted) {
    const kivVisualObject* v = o.as<kivVisualObject>();
    switch (edge) {
      case Edge::left: return v->left();
      case Edge::top: return v->top();
      case Edge::width: return v->width();
      case Edge::height: return v->height();
    }
  }
  kivTypeError(signature, 1);
  return 0;
}

}  // namespace

KIVINT kivLeft(const Value& o) { return edgeOf(o, Edge::left, "kivLeft(ctrlFrmMov)"); }
KIVINT kivTop(const Value& o) { return edgeOf(o, Edge::top, "kivTop(ctrlFrmMov)"); }
KIVINT kivWidth(const Value& o) { return edgeOf(o, Edge::width, "kivWidth(imgMovTxtRgn)"); }
KIVINT kivHeight(const Value& o) { return edgeOf(o, Edge::height, "kivHeight(imgMovTxtRgn)"); }

bool kivContainsPoint(const Value& region, KIVINT x, KIVINT y) {
  // Only regions can answer; any other value reports and gives false.
  if (const kivRegion* r = asRegion(region)) return r->containsPoint(x, y);
  kivTypeError("kivContainsPoint(rgn,KIVINT,KIVINT)", 1);
  return false;
}

Value kivTable(KIVINT capacity, KIVINT growth, KIVINT load) { return makeTable(capacity, growth, load); }

Value kivSortLists(const Value& list, KIVINT column, bool descending) {
  if (kivList* l = asList(list)) return l->sortLists(column, descending);
  kivTypeError("kivSortLists(lstOfLst,KIVINT,KIVORDER)", 1);
  return kivNil;
}
