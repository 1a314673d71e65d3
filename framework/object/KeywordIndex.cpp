/*
 * Implements the keyword index over a B-tree. open creates or opens the file, then writes the
 * count record for a new file or reads it back otherwise. put encodes each value into a memory
 * stream, checks its size, and replaces or inserts the record under the key's cut text, counting
 * only inserts. Look-ups find the exact key text, which makes that record current, then decode its
 * data. Prefix queries walk matching keys in order and build a list lazily. The destructor writes
 * the count back for writable indexes.
 */
#include "framework/object/KeywordIndex.h"

#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"

KeywordIndex::~KeywordIndex() {
  // Written only for indexes opened to create or write, since put, the only changer of count_,
  // refuses read-only ones.
  if (tree_.isOpen() && !readOnly_) storeCount();
  tree_.close();
}

std::string KeywordIndex::keyText(const Value& key) {
  if (isString(key)) return std::string(cutKey(stringView(key)));
  return std::string(cutKey(stringView(valueToText(key, false))));
}

bool KeywordIndex::findText(std::string_view text) {
  return tree_.find(BTree::kKeyNumber, cutKey(text), nullptr, 0) == BTree::kOk;
}

KeywordIndex* KeywordIndex::open(std::string_view fileName, bool create, bool writable, bool repair) {
  auto* index = new KeywordIndex;
  BTree& tree = index->tree_;
  if (create) {
    if (tree.create(fileName, BTree::kFileKind, BTree::kModeRead) != BTree::kOk) {
      delete index;
      kivError("Cannot create index");
      return nullptr;
    }
    index->readOnly_ = false;
  } else if (writable) {
    if (tree.open(fileName, BTree::kFileKind, BTree::kModeReadWrite) != BTree::kOk ||
        (repair && tree.repair() != BTree::kOk)) {
      delete index;
      kivError("Cannot open index for writing");
      return nullptr;
    }
    index->readOnly_ = false;
  } else if (tree.open(fileName, BTree::kFileKind, BTree::kModeRead) != BTree::kOk) {
    delete index;
    kivError("Cannot open index");
    return nullptr;
  }
  tree.setMode(0);
  if (create) {
    index->storeCount();
  } else {
    Value stored = index->get(makeString(kCountKey));
    // A file without the count key starts at 0. storeCount does not increment count_, so the
    // reserved key never counts itself.
    index->count_ = stored.isNil() ? 0 : kivIntValue(stored);
  }
  return index;
}

Value makeIndex(std::string_view fileName, bool create, bool writable, bool repair) {
  KeywordIndex* index = KeywordIndex::open(fileName, create, writable, repair);
  return index ? Value::wrap(KIV_INDEX_TYPE, index) : kivNil;
}

bool KeywordIndex::findExact(const std::string& text) {
  return tree_.find(BTree::kKeyNumber, text, nullptr, 0) == BTree::kOk;
}

Value KeywordIndex::currentValue() {
  auto data = tree_.currentData();
  if (data.empty()) return kivNil;
  return decodeFromBytes(data.data(), data.size());
}

bool KeywordIndex::contains(const Value& key) { return findExact(keyText(key)); }

Value KeywordIndex::get(const Value& key) {
  // findExact leaves the found record current, which currentValue then reads, so nothing may move
  // the tree between them.
  if (!findExact(keyText(key))) return kivNil;
  return currentValue();
}

bool KeywordIndex::storeCount() {
  std::string bytes = encodeToBytes(makeInt(count_));
  const std::string key = kCountKey;
  if (findExact(key)) return tree_.replaceData(BTree::kKeyNumber, tree_.currentRecord(), bytes.data(), bytes.size()) == BTree::kOk;
  return tree_.prepareNewRecord() == BTree::kOk &&
         tree_.insert(BTree::kKeyNumber, key, tree_.currentRecord(), bytes.data(), bytes.size()) == BTree::kOk;
}

void KeywordIndex::put(const Value& key, const Value& value) {
  if (readOnly_) {
    kivError("Cannot put objects into a read-only index");
    return;
  }
  // Encode into a stream of its own first: a value whose encoding fails or does not fit the data
  // area is refused whole instead of being stored cut short.
  Value stream = makeMemoryStream(512);
  if (!encodeValue(stream, value)) return;
  auto* memory = stream.as<kivMemoryStreamObject>();
  KIVINT length = memory->position();
  // length is the stream position after encoding, that is the encoded size. For example, 30001
  // bytes is refused before any tree change.
  if (length > kDataAreaSize) {
    kivError("Cannot put item into index");
    return;
  }
  std::string text = keyText(key);
  if (findExact(text)) {
    if (tree_.replaceData(BTree::kKeyNumber, tree_.currentRecord(), memory->bytes(), length) != BTree::kOk) {
      kivError("Cannot put item into index");
    }
    return;
  }
  if (tree_.prepareNewRecord() != BTree::kOk ||
      tree_.insert(BTree::kKeyNumber, text, tree_.currentRecord(), memory->bytes(), length) != BTree::kOk) {
    kivError("Cannot put item into index");
    return;
  }
  // Only a new key raises the count; replacing an existing key's value leaves it unchanged.
  ++count_;
}

Value KeywordIndex::withPrefix(const Value& prefix, bool values, const IndexStopFunction& stop) {
  Value result;
  tree_.forEachWithPrefix(BTree::kKeyNumber, keyText(prefix), [&](std::string_view key, auto) {
    Value element = values ? currentValue() : makeString(key);
    // result stays nil until the first match, which gives the nil promised for a query that
    // matches nothing.
    if (result.isNil()) result = makeList(4, 100);
    result.as<kivList>()->append(element);
    // The element that triggers stop has already been appended, so it is part of the result.
    return !(stop && stop(element));
  });
  return result;
}

Value KeywordIndex::valuesWithPrefix(const Value& prefix, const IndexStopFunction& stop) {
  return withPrefix(prefix, true, stop);
}

Value KeywordIndex::keysWithPrefix(const Value& prefix, const IndexStopFunction& stop) {
  return withPrefix(prefix, false, stop);
}
