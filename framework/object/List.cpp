/*
 * Implements growable lists of Values and an integer-only subclass that overrides the element
 * operations. It also provides free functions that create lists, intersect, unite, merge and sort
 * them, and print them. Both kinds keep count_ elements in a buffer of capacity_ slots. An append
 * that finds the buffer full grows it by growth_ percent of the capacity. A list of values stores
 * its elements in values_; an integer list leaves values_ empty and uses ints_. Copies, parts and
 * sorts never change the receiver: each builds a fresh list through makeList and fills it. A bad
 * index is passed to kivError, and the call then answers nil or 0.
 */
#include "framework/object/List.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/object/Collate.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

namespace {

// A requested capacity of 0 or less becomes 4, so makeList(0) still allocates four slots.
KIVINT initialCapacity(KIVINT capacity) { return capacity > 0 ? capacity : 4; }

// The capacity of a list made for a part of another: the n asked for (4 when it is 0 or less),
// as the stored form of the part depends on it. A count far past the list (a "rest of the list"
// of 2^31) is bounded so that it cannot ask for gigabytes; the bound is above every capacity that
// changes the stored form.
constexpr KIVINT kLargestSparePartCapacity = 65536;
// Worked examples. n 10 with taken 3 gives min(10, 65536) = 10. n 100000 with taken 100000 gives
// 100000. n 2^31 - 1 with taken 5 gives 65536. For n ≤ 0 the caller always takes nothing, so 4
// slots suffice.
KIVINT partCapacity(KIVINT n, KIVINT taken) {
  if (n <= 0) return 4;
  return std::min(n, std::max(taken, kLargestSparePartCapacity));
}

// Sort keys compare in dictionary order when the first is a string, plainly otherwise.
KIVINT compareKeys(const Value& a, const Value& b) {
  return a.type() == KIV_STRING_TYPE ? valueCollate(a, b) : valueOrder(a, b);
}

// Merged lists compare strings in dictionary order only when both are strings.
KIVINT compareMerged(const Value& a, const Value& b) {
  return a.type() == KIV_STRING_TYPE && b.type() == KIV_STRING_TYPE ? valueCollate(a, b) : valueOrder(a, b);
}

// The index is appended in decimal, so ("List index out of range: ", 7) reports "List index out of
// range: 7".
void reportIndex(const char* what, KIVINT i) { kivError(std::string(what) + std::to_string(i)); }

}  // namespace

// --- lists of values ------------------------------------------------------------------------

kivList::kivList(KIVINT capacity, KIVINT growth, bool holdsValues)
    : capacity_(initialCapacity(capacity)), growth_(growth) {
  // Only a list of values allocates values_. The integer subclass passes false, so its values_
  // stays empty and elements() returns nullptr.
  if (holdsValues) values_.reset(new Value[capacity_]);
}

// The step is computed in long long so that capacity times growth cannot overflow KIVINT. Capacity
// 4 with growth 100 gives a step of 4 and a new capacity of 8. Capacity 4 with growth 10 gives a
// step of 0, which is raised to 1, for a new capacity of 5. The result is capped at 0x3FFFFFFF.
KIVINT kivList::grownCapacity() const {
  long long step = static_cast<long long>(capacity_) * growth_ / 100;
  if (step < 1) step = 1;
  long long grown = capacity_ + step;
  return grown > 0x3FFFFFFF ? 0x3FFFFFFF : static_cast<KIVINT>(grown);
}

// Valid indexes run from 0 to count_ - 1. Anything else is reported and returns false, so callers
// fall back to nil, 0 or no change.
bool kivList::checkIndex(KIVINT i) const {
  if (i >= 0 && i < count_) return true;
  reportIndex("List index out of range: ", i);
  return false;
}

// This never shrinks the buffer. The count_ live values are moved into the new buffer, and the
// slots past them hold default Values.
void kivList::reserve(KIVINT n) {
  if (n <= capacity_) return;
  std::unique_ptr<Value[]> grown(new Value[n]);
  std::move(values_.get(), values_.get() + count_, grown.get());
  values_ = std::move(grown);
  capacity_ = n;
}

void kivList::appendInt(KIVINT i) { append(makeInt(i)); }

void kivList::append(const Value& v) {
  // The buffer grows before the write, so count_ never passes capacity_.
  if (count_ == capacity_) reserve(grownCapacity());
  values_[count_++] = v;
}

void kivList::appendIfAbsent(const Value& v) {
  if (indexOf(v, 0) < 0) append(v);
}

Value kivList::pop() {
  if (count_ == 0) return kivNil;
  // The last value is moved out and count_ drops by one. A moved-from value is left in the slot
  // beyond the new count.
  return std::move(values_[--count_]);
}

// Compacts in place, with kept as the write position. For example, [1,2,1,3] with v = 1 becomes
// [2,3] and the call returns 2.
KIVINT kivList::removeAll(const Value& v) {
  KIVINT kept = 0;
  for (KIVINT i = 0; i < count_; ++i) {
    if (!valueEquals(values_[i], v)) {
      if (kept != i) values_[kept] = std::move(values_[i]);
      ++kept;
    }
  }
  KIVINT removed = count_ - kept;
  // Vacated slots are set to nil so the tail past the new count no longer holds the removed or
  // moved-from values.
  for (KIVINT i = kept; i < count_; ++i) values_[i] = kivNil;
  count_ = kept;
  return removed;
}

Value kivList::copy() const {
  // The copy keeps capacity_ and growth_, so its buffer has at least count_ slots and std::copy
  // fits.
  Value result = makeList(capacity_, growth_, KIV_VALUE_ELEMENTS);
  kivList* list = result.as<kivList>();
  std::copy(values_.get(), values_.get() + count_, list->values_.get());
  list->count_ = count_;
  return result;
}

Value kivList::left(KIVINT n) const {
  // Example: with count 5, left(3) takes 3 into a list of capacity 3. left(-1) takes 0 into a list
  // of capacity 4.
  KIVINT take = std::clamp<KIVINT>(n, 0, count_);
  Value result = makeList(partCapacity(n, take), 100, KIV_VALUE_ELEMENTS);
  for (KIVINT i = 0; i < take; ++i) result.as<kivList>()->append(values_[i]);
  return result;
}

Value kivList::right(KIVINT n) const {
  KIVINT take = n >= 0 && n <= count_ ? n : 0;
  Value result = makeList(partCapacity(n, take), 100, KIV_VALUE_ELEMENTS);
  // Copies the last take elements in their original order.
  for (KIVINT i = count_ - take; i < count_; ++i) result.as<kivList>()->append(values_[i]);
  return result;
}

Value kivList::mid(KIVINT start, KIVINT n) const {
  // Nothing is taken when start lies outside the list or n ≤ 0. Otherwise up to the end: with
  // count 5, mid(3, 10) takes 2 elements into a list of capacity 10.
  KIVINT take = start >= 0 && start < count_ && n > 0 ? std::min(n, count_ - start) : 0;
  Value result = makeList(partCapacity(n, take), 100, KIV_VALUE_ELEMENTS);
  for (KIVINT i = 0; i < take; ++i) result.as<kivList>()->append(values_[start + i]);
  return result;
}

Value kivList::get(KIVINT i) const { return checkIndex(i) ? values_[i] : kivNil; }

KIVINT kivList::getInt(KIVINT i) const { return checkIndex(i) ? kivIntValue(values_[i]) : 0; }

// A negative start is treated as 0. Returns -1 when no element equals v.
KIVINT kivList::indexOf(const Value& v, KIVINT start) const {
  for (KIVINT i = std::max<KIVINT>(start, 0); i < count_; ++i) {
    if (valueEquals(values_[i], v)) return i;
  }
  return -1;
}

Value kivList::sorted(bool descending) const {
  // Sorts a copy, which result owns. The receiver's values_ stays in its original order and is
  // read again below.
  Value result = copy();
  Value* first = result.as<kivList>()->values_.get();
  if (std::all_of(first, first + count_, [](const Value& v) { return v.type() == KIV_STRING_TYPE; })) {
    // Lists of names and titles are the common case: sort the texts themselves, so that each
    // comparison goes straight to the bytes, and most are settled by the texts' first weights
    // without reading the texts at all; then put the values in their order.
    struct Text {
      std::uint64_t prefix;
      std::string_view view;
      KIVINT index;
    };
    // Each entry pairs a text's collation prefix with its view and its position in the receiver,
    // so the sort moves small records instead of Values.
    std::vector<Text> texts(static_cast<std::size_t>(count_));
    for (KIVINT i = 0; i < count_; ++i) {
      std::string_view view = values_[i].as<kivString>()->view();
      texts[i] = {collationPrefix(view), view, i};
    }
    const auto before = [](const Text& a, const Text& b) {
      // Only when the prefixes are equal does collateText compare the full texts.
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return collateText(a.view, b.view) < 0;
    };
    // A stable sort keeps equal texts in their original order. For descending, the arguments are
    // swapped rather than the result negated, so ties still compare false both ways.
    std::stable_sort(texts.begin(), texts.end(), [descending, &before](const Text& a, const Text& b) {
      return descending ? before(b, a) : before(a, b);
    });
    // The copy's slots are overwritten in sorted order from the receiver's untouched values_,
    // using each entry's saved index.
    for (KIVINT i = 0; i < count_; ++i) first[i] = values_[texts[i].index];
    return result;
  }
  // A merge sort: the orderings need not be strict weak orders (floats less than 1 apart are
  // equal, yet not transitively), and a merge never leaves the array whatever they answer.
  std::stable_sort(first, first + count_, [descending](const Value& a, const Value& b) {
    // Swapping the arguments for descending keeps equal keys in their original order, as in the
    // text path above.
    return descending ? compareKeys(b, a) < 0 : compareKeys(a, b) < 0;
  });
  return result;
}

namespace {

// The key of a row at a column, as operator[] reads it; `shortRow` is set for a list too short.
const Value& columnOf(const Value& row, KIVINT column, bool* shortRow) {
  // A row that is not a list, or is an integer list, yields a nil key without being marked short.
  // Only a list of values lacking the column sets shortRow.
  const kivList* list = asList(row);
  if (!list || list->elementKind() != KIV_VALUE_ELEMENTS) return kivNil;
  if (column < 0 || column >= list->count()) {
    *shortRow = true;
    return kivNil;
  }
  return list->elements()[column];
}

}  // namespace

Value kivList::sortLists(KIVINT column, bool descending) const {
  bool shortRow = false;
  // A first pass stops at the first short row, so the column is reported at most once however many
  // rows are short.
  for (KIVINT i = 0; i < count_ && !shortRow; ++i) columnOf(values_[i], column, &shortRow);
  if (shortRow) reportIndex("index out of range: ", column);
  Value result = copy();
  Value* first = result.as<kivList>()->values_.get();
  // If sorting continues after the report, short rows compare with a nil key.
  std::stable_sort(first, first + count_, [column, descending](const Value& a, const Value& b) {
    bool ignored = false;
    const Value& ka = columnOf(a, column, &ignored);
    const Value& kb = columnOf(b, column, &ignored);
    return descending ? compareKeys(kb, ka) < 0 : compareKeys(ka, kb) < 0;
  });
  return result;
}

// Rows compare column by column over the length of the shorter row, and the first differing column
// decides. For example, [1,2] sorts before [1,3]. Rows equal over their shared columns, including
// non-lists, which count as zero columns, keep their order.
Value kivList::sortedByColumns() const {
  Value result = copy();
  Value* first = result.as<kivList>()->values_.get();
  std::stable_sort(first, first + count_, [](const Value& a, const Value& b) {
    const kivList* la = asList(a);
    const kivList* lb = asList(b);
    KIVINT columns = std::min(la && la->elementKind() == KIV_VALUE_ELEMENTS ? la->count() : 0,
                              lb && lb->elementKind() == KIV_VALUE_ELEMENTS ? lb->count() : 0);
    for (KIVINT c = 0; c < columns; ++c) {
      if (KIVINT r = compareKeys(la->elements()[c], lb->elements()[c])) return r < 0;
    }
    return false;
  });
  return result;
}

Value kivList::merge(const kivList& other, bool descending) const {
  // The result takes the larger capacity and this list's growth.
  Value result = makeList(std::max(capacity_, other.capacity()), growth_, KIV_VALUE_ELEMENTS);
  kivList* out = result.as<kivList>();
  KIVINT i = 0, j = 0;
  // A two-way merge of lists assumed already ordered in the same direction. For descending, r is
  // negated so the larger element goes first.
  while (i < count_ && j < other.count()) {
    // Going through the virtual get lets other be an integer list, whose elements come back as int
    // Values.
    Value b = other.get(j);
    KIVINT r = compareMerged(values_[i], b);
    if (descending) r = -r;
    if (r < 0) {
      out->append(values_[i++]);
    } else if (r > 0) {
      out->append(b);
      ++j;
    } else {
      out->append(values_[i++]);
      ++j;
    }
  }
  for (; i < count_; ++i) out->append(values_[i]);
  for (; j < other.count(); ++j) out->append(other.get(j));
  return result;
}

KIVINT kivList::lastIndexOf(const Value& v, KIVINT a) const {
  if (a == 0) a = count_ - 1;
  // An a beyond count_ starts the search at the last element. A negative a finds nothing and
  // returns -1.
  for (KIVINT i = std::min(a, count_) - 1; i >= 0; --i) {
    if (valueEquals(values_[i], v)) return i;
  }
  return -1;
}

// An out-of-range index is only reported. put never grows the list.
void kivList::put(KIVINT i, const Value& v) {
  if (checkIndex(i)) values_[i] = v;
}

// --- integer lists --------------------------------------------------------------------------

kivIntList::kivIntList(KIVINT capacity, KIVINT growth)
    : kivList(capacity, growth, false), ints_(new KIVINT[capacity_]()) {}

void kivIntList::reserve(KIVINT n) {
  if (n <= capacity_) return;
  // The new integer buffer is zero-initialised, so slots past count_ read 0.
  std::unique_ptr<KIVINT[]> grown(new KIVINT[n]());
  std::copy(ints_.get(), ints_.get() + count_, grown.get());
  ints_ = std::move(grown);
  capacity_ = n;
}

// The count is clamped to 0..capacity_, so it never covers memory that was not allocated. A caller
// must reserve before writing into ints().
void kivIntList::setCount(KIVINT n) { count_ = std::clamp<KIVINT>(n, 0, capacity_); }

void kivIntList::appendInt(KIVINT i) {
  if (count_ == capacity_) reserve(grownCapacity());
  ints_[count_++] = i;
}

// Each Value is converted with kivIntValue before it is stored.
void kivIntList::append(const Value& v) { appendInt(kivIntValue(v)); }

void kivIntList::appendIfAbsent(const Value& v) {
  KIVINT i = kivIntValue(v);
  if (indexOfInt(i, 0) < 0) appendInt(i);
}

// The popped integer is boxed with makeInt. An empty list answers nil.
Value kivIntList::pop() { return count_ == 0 ? kivNil : makeInt(ints_[--count_]); }

KIVINT kivIntList::removeAll(const Value& v) {
  KIVINT x = kivIntValue(v);
  // std::remove shifts the kept integers forward in order. The tail needs no clearing, since plain
  // ints hold nothing.
  KIVINT* end = std::remove(ints_.get(), ints_.get() + count_, x);
  KIVINT removed = count_ - static_cast<KIVINT>(end - ints_.get());
  count_ -= removed;
  return removed;
}

Value kivIntList::copy() const {
  Value result = makeList(capacity_, growth_, KIV_INT_ELEMENTS);
  auto* list = static_cast<kivIntList*>(result.as<kivList>());
  std::copy(ints_.get(), ints_.get() + count_, list->ints_.get());
  list->count_ = count_;
  return result;
}

// Every caller passes an n no larger than asked, and an n of 0 whenever asked ≤ 0. So the capacity
// from partCapacity always holds the n copied integers.
Value kivIntList::slice(KIVINT start, KIVINT n, KIVINT asked) const {
  Value result = makeList(partCapacity(asked, n), 100, KIV_INT_ELEMENTS);
  auto* list = static_cast<kivIntList*>(result.as<kivList>());
  std::copy(ints_.get() + start, ints_.get() + start + n, list->ints_.get());
  list->count_ = n;
  return result;
}

Value kivIntList::left(KIVINT n) const { return slice(0, std::clamp<KIVINT>(n, 0, count_), n); }

Value kivIntList::right(KIVINT n) const {
  KIVINT take = n >= 0 && n <= count_ ? n : 0;
  return slice(count_ - take, take, n);
}

Value kivIntList::mid(KIVINT start, KIVINT n) const {
  KIVINT take = start >= 0 && start < count_ && n > 0 ? std::min(n, count_ - start) : 0;
  // When nothing is taken, start becomes 0, so slice's pointer arithmetic stays inside the buffer
  // even for a negative or too-large start.
  return slice(take ? start : 0, take, n);
}

Value kivIntList::get(KIVINT i) const { return checkIndex(i) ? makeInt(ints_[i]) : kivNil; }

KIVINT kivIntList::getInt(KIVINT i) const { return checkIndex(i) ? ints_[i] : 0; }

KIVINT kivIntList::indexOfInt(KIVINT x, KIVINT start) const {
  for (KIVINT i = std::max<KIVINT>(start, 0); i < count_; ++i) {
    if (ints_[i] == x) return i;
  }
  return -1;
}

KIVINT kivIntList::indexOf(const Value& v, KIVINT start) const { return indexOfInt(kivIntValue(v), start); }

Value kivIntList::sorted(bool descending) const {
  Value result = copy();
  KIVINT* first = static_cast<kivIntList*>(result.as<kivList>())->ints_.get();
  if (descending) {
    // std::sort need not be stable here, because equal integers cannot be told apart.
    std::sort(first, first + count_, std::greater<>());
  } else {
    std::sort(first, first + count_);
  }
  return result;
}

// Integers have no columns, so sorting by columns is an ascending sort.
Value kivIntList::sortedByColumns() const { return sorted(false); }

// An integer list cannot hold rows; the type error names the first argument.
Value kivIntList::sortLists(KIVINT, bool) const {
  kivTypeError("kivSortLists(lstOfLst,KIVINT,KIVORDER)", 1);
  return kivNil;
}

Value kivIntList::merge(const kivList& other, bool descending) const {
  Value result = makeList(std::max(capacity_, other.capacity()), growth_, KIV_INT_ELEMENTS);
  auto* out = static_cast<kivIntList*>(result.as<kivList>());
  // Room for both lists is reserved up front, so the appends below never regrow.
  out->reserve(count_ + other.count());
  const kivIntList* ints = other.elementKind() == KIV_INT_ELEMENTS ? static_cast<const kivIntList*>(&other) : nullptr;
  // Reads straight from other's ints_ when other is an integer list. Otherwise each Value is
  // converted with kivIntValue.
  auto otherAt = [&](KIVINT j) { return ints ? ints->ints_[j] : kivIntValue(other.elements()[j]); };
  KIVINT i = 0, j = 0;
  while (i < count_ && j < other.count()) {
    KIVINT a = ints_[i], b = otherAt(j);
    bool aFirst = descending ? a > b : a < b;
    // Equal integers are written once and both sides advance, matching the merge of lists of
    // values.
    if (a == b) {
      out->appendInt(a);
      ++i;
      ++j;
    } else if (aFirst) {
      out->appendInt(a);
      ++i;
    } else {
      out->appendInt(b);
      ++j;
    }
  }
  for (; i < count_; ++i) out->appendInt(ints_[i]);
  for (; j < other.count(); ++j) out->appendInt(otherAt(j));
  return result;
}

KIVINT kivIntList::lastIndexOf(const Value& v, KIVINT a) const {
  KIVINT x = kivIntValue(v);
  if (a == 0) a = count_ - 1;
  for (KIVINT i = std::min(a, count_) - 1; i >= 0; --i) {
    if (ints_[i] == x) return i;
  }
  return -1;
}

void kivIntList::put(KIVINT i, const Value& v) {
  if (checkIndex(i)) ints_[i] = kivIntValue(v);
}

// --- making lists and set operations --------------------------------------------------------

Value makeList(KIVINT capacity, KIVINT growth, KIVINT kind) {
  // Both kinds are wrapped under the same list type code. Only elementKind tells them apart.
  if (kind == KIV_INT_ELEMENTS) return Value::wrap(KIV_LIST_TYPE, new kivIntList(capacity, growth));
  return Value::wrap(KIV_LIST_TYPE, new kivList(capacity, growth));
}

Value intersectLists(const Value& a, const Value& b, bool sorted) {
  kivList* la = asList(a);
  kivList* lb = asList(b);
  // Any non-list or empty input gives an empty list of values. Its capacity is la's count, or 4
  // when a is no list; a count of 0 also becomes 4.
  if (!la || !lb || la->count() == 0 || lb->count() == 0) return makeList(la ? la->count() : 4, 100);
  kivIntList* ia = asIntList(a);
  kivIntList* ib = asIntList(b);
  if (ia && ib) {
    Value result = makeList(ia->count(), 100, KIV_INT_ELEMENTS);
    auto* out = asIntList(result);
    // The sorted mode assumes both lists are ascending and walks them together. [2,2] intersected
    // with [2] gives one 2.
    if (sorted) {
      KIVINT i = 0, j = 0;
      while (i < ia->count() && j < ib->count()) {
        KIVINT x = ia->ints()[i], y = ib->ints()[j];
        if (x < y) {
          ++i;
        } else if (y < x) {
          ++j;
        } else {
          out->appendInt(x);
          ++i;
          ++j;
        }
      }
      return result;
    }
    // The unsorted mode hashes the longer list and walks the shorter, so the result follows the
    // shorter list's order and keeps its duplicates. Here [2,2] intersected with [2] gives [2,2].
    const kivIntList* walk = ia->count() < ib->count() ? ia : ib;
    const kivIntList* other = walk == ia ? ib : ia;
    std::unordered_set<KIVINT> present(other->ints(), other->ints() + other->count());
    for (KIVINT i = 0; i < walk->count(); ++i) {
      if (present.count(walk->ints()[i])) out->appendInt(walk->ints()[i]);
    }
    return result;
  }
  Value result = makeList(la->count(), 100, KIV_VALUE_ELEMENTS);
  kivList* out = asList(result);
  // Mixed or value lists use a linear indexOf per element of the shorter list. An integer list's
  // indexOf converts the probe with kivIntValue.
  const kivList* walk = la->count() < lb->count() ? la : lb;
  const kivList* other = walk == la ? lb : la;
  for (KIVINT i = 0; i < walk->count(); ++i) {
    Value e = walk->get(i);
    if (other->indexOf(e, 0) >= 0) out->append(e);
  }
  return result;
}

Value unionLists(const Value& a, const Value& b) {
  kivList* la = asList(a);
  kivList* lb = asList(b);
  // When only one input is a list, its copy is returned. When neither is, a new empty list is
  // returned.
  if (!la || !lb) return la ? la->copy() : (lb ? lb->copy() : makeList());
  kivIntList* ia = asIntList(a);
  kivIntList* ib = asIntList(b);
  if (ia && ib) {
    // The longer integer list is copied as the base. The other list's integers missing from the
    // base are appended. present is not updated as items are added, so [1,2,3] with [4,4] gives
    // [1,2,3,4,4].
    const kivIntList* base = ia->count() >= ib->count() ? ia : ib;
    const kivIntList* other = base == ia ? ib : ia;
    Value result = base->copy();
    auto* out = asIntList(result);
    std::unordered_set<KIVINT> present(base->ints(), base->ints() + base->count());
    for (KIVINT i = 0; i < other->count(); ++i) {
      if (!present.count(other->ints()[i])) out->appendInt(other->ints()[i]);
    }
    return result;
  }
  // The base is a unless a is an integer list, in which case it is b. The base keeps its own kind
  // and order.
  const kivList* base = !ia ? la : lb;
  const kivList* other = base == la ? lb : la;
  Value result = base->copy();
  kivList* out = asList(result);
  KIVINT original = base->count();
  for (KIVINT i = 0; i < other->count(); ++i) {
    Value e = other->get(i);
    bool found = false;
    // Only the base's original elements are searched, so repeats within the other list are each
    // appended.
    for (KIVINT k = 0; k < original && !found; ++k) found = valueEquals(out->elements()[k], e);
    if (!found) out->append(e);
  }
  return result;
}

Value mergeLists(const Value& a, const Value& b, bool descending) {
  kivList* la = asList(a);
  kivList* lb = asList(b);
  if (!la || !lb) return kivNil;
  // A list of values, when a is one, drives the merge and wins ties. Otherwise b's merge runs with
  // a as the other list. So the result is an integer list only when both inputs are.
  if (la->elementKind() == KIV_VALUE_ELEMENTS) return la->merge(*lb, descending);
  return lb->merge(*la, descending);
}

Value sortList(const Value& list, bool descending) {
  kivList* l = asList(list);
  // A non-list answers nil rather than an empty list.
  return l ? l->sorted(descending) : kivNil;
}

// --- printing -------------------------------------------------------------------------------

Value kivList::print(KIVINT, bool quoted) const {
  // printIndentation returns a shared mutable string, so values printed inside this call see any
  // deeper indentation set here.
  std::string& indent = printIndentation();
  const KIVINT n = count_;
  std::string text;
  if (elementKind() == KIV_INT_ELEMENTS) {
    const KIVINT* ints = static_cast<const kivIntList*>(this)->ints();
    text = "(intlist ";
    if (!quoted) {
      for (KIVINT i = 0; i < n; ++i) {
        // Unquoted integer lists show at most 12 numbers, then " ...".
        if (i == 12) {
          text += " ...";
          break;
        }
        text += ' ';
        text += std::to_string(ints[i]);
      }
    } else {
      // Quoted integer lists show every number; each after the first goes on a new line, six
      // spaces past the shared indentation.
      for (KIVINT i = 0; i < n; ++i) {
        if (i > 0) text += "\n" + indent + "      ";
        text += std::to_string(ints[i]);
      }
    }
    text += ')';
    return makeString(text);
  }
  text = "(list";
  // A single element, or any unquoted list, prints on one line.
  if (n == 1 || (n > 1 && !quoted)) {
    for (KIVINT i = 0; i < n; ++i) {
      text += ' ';
      text += stringView(valueToText(values_[i], quoted));
    }
  } else if (n > 1) {
    text += ' ';
    text += stringView(valueToText(values_[0], quoted));
    std::string saved = indent;
    // For quoted lists of two or more, the shared indentation is deepened while the elements
    // print, so nested lists line up under this one. It is restored afterwards.
    indent += "      ";
    for (KIVINT i = 1; i < n; ++i) {
      text += "\n" + indent;
      text += stringView(valueToText(values_[i], quoted));
    }
    indent = saved;
  }
  text += ')';
  return makeString(text);
}
