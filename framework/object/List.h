// Lists of values and integer lists (both type code 8). An integer list keeps plain KIVINTs so
// large sets of record numbers take four bytes an element and sort and merge numerically.
#pragma once

#include <memory>

#include "framework/object/Value.h"

class kivList : public kivObject {
 public:
  kivList(KIVINT capacity, KIVINT growth) : kivList(capacity, growth, true) {}

  KIVINT count() const { return count_; }
  KIVINT capacity() const { return capacity_; }
  KIVINT growth() const { return growth_; }

  Value print(KIVINT type, bool quoted) const override;

  virtual KIVINT elementKind() const { return KIV_VALUE_ELEMENTS; }
  virtual void appendInt(KIVINT i);
  virtual void append(const Value& v);
  virtual void appendIfAbsent(const Value& v);
  // Removes and returns the last element; nil when empty.
  virtual Value pop();
  // Removes every element equal to v, keeping the order of the rest; how many went.
  virtual KIVINT removeAll(const Value& v);
  virtual Value copy() const;
  virtual Value left(KIVINT n) const;
  virtual Value right(KIVINT n) const;
  virtual Value mid(KIVINT start, KIVINT n) const;
  // The element at i; "List index out of range: " + i and nil when i is outside.
  virtual Value get(KIVINT i) const;
  virtual KIVINT getInt(KIVINT i) const;
  virtual KIVINT indexOf(const Value& v, KIVINT start) const;
  virtual Value sorted(bool descending) const;
  virtual Value sortedByColumns() const;
  virtual Value sortLists(KIVINT column, bool descending) const;
  virtual Value merge(const kivList& other, bool descending) const;
  // Searches backwards from a - 1 (a of 0 means count - 1) for an element equal to v.
  virtual KIVINT lastIndexOf(const Value& v, KIVINT a) const;
  virtual void put(KIVINT i, const Value& v);

  // Direct access to the elements of a list of values (nullptr for an integer list).
  Value* elements() { return values_.get(); }
  const Value* elements() const { return values_.get(); }
  // Makes room for n elements without changing the count.
  virtual void reserve(KIVINT n);

 protected:
  kivList(KIVINT capacity, KIVINT growth, bool holdsValues);
  // The capacity after one growth step; lists that cannot grow by their step grow by one so
  // that nothing appended is lost.
  KIVINT grownCapacity() const;
  bool checkIndex(KIVINT i) const;

  KIVINT capacity_;
  KIVINT count_ = 0;
  KIVINT growth_;

 private:
  std::unique_ptr<Value[]> values_;
};

class kivIntList final : public kivList {
 public:
  kivIntList(KIVINT capacity, KIVINT growth);

  KIVINT elementKind() const override { return KIV_INT_ELEMENTS; }
  void appendInt(KIVINT i) override;
  void append(const Value& v) override;
  void appendIfAbsent(const Value& v) override;
  Value pop() override;
  KIVINT removeAll(const Value& v) override;
  Value copy() const override;
  Value left(KIVINT n) const override;
  Value right(KIVINT n) const override;
  Value mid(KIVINT start, KIVINT n) const override;
  Value get(KIVINT i) const override;
  KIVINT getInt(KIVINT i) const override;
  KIVINT indexOf(const Value& v, KIVINT start) const override;
  Value sorted(bool descending) const override;
  Value sortedByColumns() const override;
  Value sortLists(KIVINT column, bool descending) const override;
  Value merge(const kivList& other, bool descending) const override;
  KIVINT lastIndexOf(const Value& v, KIVINT a) const override;
  void put(KIVINT i, const Value& v) override;
  void reserve(KIVINT n) override;

  KIVINT* ints() { return ints_.get(); }
  const KIVINT* ints() const { return ints_.get(); }
  KIVINT indexOfInt(KIVINT i, KIVINT start) const;
  // Sets the count after the elements were written straight into ints() (the decoder does).
  void setCount(KIVINT n);

 private:
  // `n` elements from `start` in a new list whose capacity follows the `asked` count.
  Value slice(KIVINT start, KIVINT n, KIVINT asked) const;
  std::unique_ptr<KIVINT[]> ints_;
};

// A new list: kind 3 makes an integer list, any other a list of values. A capacity of 0 becomes 4.
Value makeList(KIVINT capacity = 4, KIVINT growth = 100, KIVINT kind = KIV_VALUE_ELEMENTS);
inline kivList* asList(const Value& v) {
  return v.type() == KIV_LIST_TYPE ? v.as<kivList>() : nullptr;
}
inline kivIntList* asIntList(const Value& v) {
  kivList* l = asList(v);
  return l && l->elementKind() == KIV_INT_ELEMENTS ? static_cast<kivIntList*>(l) : nullptr;
}

// Set operations used by the search screens.
Value intersectLists(const Value& a, const Value& b, bool sorted);
Value unionLists(const Value& a, const Value& b);
Value mergeLists(const Value& a, const Value& b, bool descending);
Value sortList(const Value& list, bool descending);
