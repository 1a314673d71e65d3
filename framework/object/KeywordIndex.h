// Keyword indexes (code 25): a persistent ordered map from text keys to values, kept in one
// B-tree file. Besides exact look-up it answers prefix queries, every key or value whose key
// begins with a text, in key order. The guide maps search keywords to encoded result lists
// with it, and every key index of the database is one.
//
// A key is stored as its text (valueToText, unquoted), cut to its first 239 characters when it
// is longer than 240; a value as its binary encoding, at most 30000 bytes. The number of keys put
// through the index is kept under the reserved key "__KIV_INDEX_COUNT__", which takes part in
// prefix queries like any other key.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/object/BTree.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

// Called with each element a prefix query appends; returning true ends the query.
using IndexStopFunction = std::function<bool(const Value& element)>;

class KeywordIndex final : public kivKeyIndex {
 public:
  static constexpr KIVINT kDataAreaSize = 30000;
  static constexpr const char* kCountKey = "__KIV_INDEX_COUNT__";
  // Keys longer than kLongKey characters are cut to kCutKey.
  static constexpr std::size_t kLongKey = 240;
  static constexpr std::size_t kCutKey = 239;

  ~KeywordIndex() override;

  // makeIndex's work; nullptr after the failure was reported.
  static KeywordIndex* open(std::string_view fileName, bool create, bool writable, bool repair);

  KIVINT count() const { return count_; }
  void put(const Value& key, const Value& value);
  bool contains(const Value& key);
  // The stored value, or nil.
  Value get(const Value& key);
  // A list of the values (or of the keys, as strings) of every key beginning with `prefix`, in
  // key order; nil when nothing matched.
  Value valuesWithPrefix(const Value& prefix, const IndexStopFunction& stop = {});
  Value keysWithPrefix(const Value& prefix, const IndexStopFunction& stop = {});

  bool isReadOnly() const { return readOnly_; }
  // The stored text of a key value: its unquoted text, cut as the index cuts it.
  static std::string keyText(const Value& key);
  static std::string_view cutKey(std::string_view text) {
    return text.size() > kLongKey ? text.substr(0, kCutKey) : text;
  }
  // Makes the record of a key text (cut as above) current in tree(); false when it is absent.
  bool findText(std::string_view text);
  // The B-tree file itself, for readers that walk it in their own way.
  BTree& tree() { return tree_; }

  // kivKeyIndex, for the built-in operations.
  KIVINT keyCount() override { return count_; }
  Value lookup(const Value& key) override { return get(key); }
  void store(const Value& key, const Value& value) override { put(key, value); }
  bool containsKey(const Value& key) override { return contains(key); }

 private:
  KeywordIndex() = default;
  bool findExact(const std::string& text);
  Value currentValue();
  Value withPrefix(const Value& prefix, bool values, const IndexStopFunction& stop);
  bool storeCount();

  BTree tree_;
  KIVINT count_ = 0;
  bool readOnly_ = true;
};

// makeIndex(file name, create, writable, repair): a code-25 value, or nil after reporting
// "Cannot create index", "Cannot open index for writing" or "Cannot open index".
Value makeIndex(std::string_view fileName, bool create, bool writable, bool repair);
inline KeywordIndex* asKeywordIndex(const Value& v) {
  return v.type() == KIV_INDEX_TYPE ? static_cast<KeywordIndex*>(v.as<kivKeyIndex>()) : nullptr;
}
