#include "discformat/KeywordSearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordText.h"
#include "discformat/Vocabulary.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace {

bool endsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }

void appendTo(Value* list, const Value& element) {
  if (list->isNil()) *list = makeList(4, 100);
  list->as<kivList>()->append(element);
}

// "*" and "?" alone stand for every record; "word*" for every key beginning with word.
QueryWord wordOf(std::string_view token) {
  if (token == "*" || token == "?") return {"all", false};
  if (token.size() >= 2 && token.back() == '*') return {token.substr(0, token.size() - 1), true};
  return {token, false};
}

// The archive item numbers a hit holds: an integer list, an int, or a group (a list of hits).
void collectItems(const Value& hit, std::vector<KIVINT>* items, int depth = 0) {
  if (hit.is(KIV_INT_TYPE)) {
    items->push_back(hit.asInt());
    return;
  }
  kivList* list = asList(hit);
  if (!list || depth > 8) return;
  if (kivIntList* ints = asIntList(hit)) {
    items->insert(items->end(), ints->ints(), ints->ints() + ints->count());
    return;
  }
  for (KIVINT i = 0; i < list->count(); ++i) collectItems(list->elements()[i], items, depth + 1);
}

// The item numbers of an index value in its stored bytes. The compiler writes integer lists,
// which are read directly; anything else is decoded. False when the value is no hit: nil, or
// anything but a list when `listsOnly` (a prefix's keys include the reserved count key).
bool itemsFromBytes(std::span<const unsigned char> data, std::vector<KIVINT>* items, bool listsOnly) {
  if (data.size() >= 6 && data[0] == KIV_LIST_TYPE && data[5] == KIV_INT_ELEMENTS) {
    KIVINT count = readLittleEndian32(data.data() + 1);
    if (count >= 0 && data.size() - 6 == static_cast<std::size_t>(count) * 4) {
      for (KIVINT i = 0; i < count; ++i) items->push_back(readLittleEndian32(data.data() + 6 + 4 * i));
      return true;
    }
  }
  if (data.empty()) return false;
  Value v = decodeFromBytes(data.data(), data.size());
  if (!asList(v) && (listsOnly || !v.is(KIV_INT_TYPE))) return false;
  collectItems(v, items);
  return true;
}

}  // namespace

void queryTerms(std::string_view lowered, std::vector<QueryTerm>* out) {
  std::vector<std::string_view> tokens = splitAtQueryDelimiters(lowered);
  std::vector<QueryTerm>& terms = *out;
  terms.clear();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string_view token = tokens[i];
    if (token.empty()) continue;
    if (token.front() == '(' && token.size() >= 2 && token.back() == ')') {
      // A one-word group; "()" is nothing at all.
      if (token.size() > 2) terms.push_back({false, {wordOf(token.substr(1, token.size() - 2))}});
      continue;
    }
    if (token.front() != '(') {
      terms.push_back({false, {wordOf(token)}});
      continue;
    }
    // A group of alternatives up to the word that ends in ")" or the end of the query.
    QueryTerm group{true, {}};
    if (token.size() > 1) group.words.push_back(wordOf(token.substr(1)));
    while (++i < tokens.size()) {
      std::string_view member = tokens[i];
      bool last = endsWith(member, ')');
      if (last) member.remove_suffix(1);
      if (!member.empty()) group.words.push_back(wordOf(member));
      if (last) break;
    }
    terms.push_back(std::move(group));
  }
}

Value KeywordSearch::hitValue(const QueryWord& word) {
  if (!index_) return kivNil;
  if (!word.prefix) return index_->get(makeString(word.text));
  // Every key that begins with the word: a group of alternatives. Only list values are hits;
  // the reserved count key holds a plain number.
  Value values = index_->valuesWithPrefix(makeString(word.text));
  Value group;
  if (kivList* list = asList(values)) {
    for (KIVINT i = 0; i < list->count(); ++i) {
      if (asList(list->elements()[i])) appendTo(&group, list->elements()[i]);
    }
  }
  return group;
}

bool KeywordSearch::appendItems(const QueryWord& word, std::vector<KIVINT>* items, std::vector<std::uint8_t>* whole) {
  if (!index_) return false;
  if (!word.prefix) {
    const bool found = index_->findText(word.text) && itemsFromBytes(index_->tree().currentData(), items, false);
    if (whole) whole->resize(items->size(), 1);
    return found;
  }
  bool found = false;
  const std::string_view cut = KeywordIndex::cutKey(word.text);
  index_->tree().forEachWithPrefix(BTree::kKeyNumber, cut, [&](auto key, auto data) {
    found = itemsFromBytes(data, items, true) || found;
    if (whole) whole->resize(items->size(), std::string_view(key) == cut ? 1 : 0);
    return true;
  });
  return found;
}

KIVINT KeywordSearch::keyCount(std::string_view key) {
  std::vector<KIVINT> items;
  if (!appendItems({key, false}, &items)) return 0;
  KIVINT total = 0;
  for (KIVINT item : items) {
    std::span<const unsigned char> bytes;
    KIVINT count = 0;
    if (mapped_ && mapped_->intList(item & kRecordNumberMask, &bytes, &count)) {
      total += count;
    } else if (archive_) {
      if (kivIntList* ints = asIntList(archive_->getItem(item & kRecordNumberMask))) total += ints->count();
    }
  }
  return total;
}

bool KeywordSearch::anyKeyBegins(std::string_view prefix) {
  if (!index_) return false;
  bool found = false;
  index_->tree().forEachWithPrefix(BTree::kKeyNumber, KeywordIndex::cutKey(prefix), [&](auto, auto) {
    found = true;
    return false;
  });
  return found;
}

PostingList KeywordSearch::postingsOf(const std::vector<KIVINT>& items) {
  std::vector<PostingList> lists;
  std::vector<MappedPostings> mapped;
  for (KIVINT item : items) {
    KIVINT n = item & kRecordNumberMask;
    std::span<const unsigned char> bytes;
    KIVINT count = 0;
    if (mapped_ && mapped_->ascendingIntList(n, &bytes, &count)) {
      mapped.push_back({bytes.data(), static_cast<std::size_t>(count)});
      continue;
    }
    PostingList list;
    if (mapped_ && mapped_->intList(n, &bytes, &count)) {
      appendPostings(bytes.data(), count, &list);  // out of order: the union sorts it
    } else if (archive_) {
      // Not in the mapping (or no mapping): the archive reads it, and reports a bad number.
      Value posting = archive_->getItem(n);
      if (kivIntList* ints = asIntList(posting)) list.assign(ints->ints(), ints->ints() + ints->count());
    }
    lists.push_back(std::move(list));
  }
  return unionOfPostings(std::move(lists), mapped);
}

PostingList KeywordSearch::resolve(std::span<const std::vector<KIVINT>> termItems) {
  if (termItems.empty()) return {};
  std::vector<PostingList> postings;
  postings.reserve(termItems.size());
  for (const std::vector<KIVINT>& items : termItems) {
    postings.push_back(postingsOf(items));
    if (postings.back().empty()) return {};
  }
  // The intersection does not depend on the order, and the shortest lists first keep it small.
  std::sort(postings.begin(), postings.end(), [](const PostingList& a, const PostingList& b) { return a.size() < b.size(); });
  PostingList result = std::move(postings.front());
  for (std::size_t i = 1; i < postings.size() && !result.empty(); ++i) result = intersectPostings(result, postings[i]);
  return result;
}

Value KeywordSearch::ParseQuery(std::string_view query) {
  std::string lowered = foldKeywordText(query);
  std::vector<QueryTerm> parsed;
  queryTerms(lowered, &parsed);
  Value terms;
  for (const QueryTerm& term : parsed) {
    Value hit;
    if (!term.group) {
      hit = hitValue(term.words[0]);
    } else {
      for (const QueryWord& word : term.words) {
        Value member = hitValue(word);
        if (!member.isNil()) appendTo(&hit, member);
      }
    }
    if (hit.isNil()) return kivNil;
    appendTo(&terms, hit);
  }
  return terms;
}

Value KeywordSearch::ResolveTerms(const Value& terms) {
  kivList* list = asList(terms);
  if (!list || list->count() == 0) return kivNil;
  std::vector<std::vector<KIVINT>> termItems(static_cast<std::size_t>(list->count()));
  for (KIVINT t = 0; t < list->count(); ++t) collectItems(list->get(t), &termItems[t]);
  PostingList result = resolve(termItems);
  return result.empty() ? kivNil : postingsToIntList(result);
}

bool KeywordSearch::gatherTerms(std::string_view query) {
  lowered_.assign(query);
  foldKeywordTextInPlace(&lowered_);
  queryTerms(lowered_, &terms_);
  if (termItems_.size() < terms_.size()) termItems_.resize(terms_.size());
  if (termWhole_.size() < terms_.size()) termWhole_.resize(terms_.size());
  for (auto& items : termItems_) items.clear();
  for (auto& whole : termWhole_) whole.clear();
  bool found = !terms_.empty();
  for (std::size_t t = 0; t < terms_.size() && found; ++t) {
    bool any = false;
    for (const QueryWord& word : terms_[t].words) any = appendItems(word, &termItems_[t], &termWhole_[t]) || any;
    found = any;
  }
  return found;
}

void KeywordSearch::Search(std::string_view query, Value* albums, Value* artists) {
  const bool found = gatherTerms(query);
  if (found && terms_.size() == 1 && termItems_[0].size() == 1 && splitOneItem(termItems_[0][0], albums, artists)) return;
  PostingList result;
  if (found) result = resolve({termItems_.data(), terms_.size()});
  SplitResults(result, albums, artists);
}

bool KeywordSearch::splitOneItem(KIVINT item, Value* albums, Value* artists) {
  if constexpr (std::endian::native != std::endian::little) return false;
  std::span<const unsigned char> bytes;
  KIVINT count = 0;
  // A list out of order (a damaged or foreign disc) would split wrongly: it takes the general way.
  if (!mapped_ || !mapped_->ascendingIntList(item & kRecordNumberMask, &bytes, &count) || count == 0) return false;
  // Where the albums begin, found by halving as SplitResults does; then each part is copied once.
  KIVINT split = 0;
  if (readLittleEndian32(bytes.data()) >= 0) {
    KIVINT low = 0, high = count;
    while (low < high) {
      KIVINT mid = low + (high - low) / 2;
      if ((readLittleEndian32(bytes.data() + 4 * static_cast<std::size_t>(mid)) >> 24) == kResultArtist) low = mid + 1;
      else high = mid;
    }
    split = low;
  }
  auto part = [&](KIVINT from, KIVINT to) {
    Value list = makeList(to - from, 100, KIV_INT_ELEMENTS);
    kivIntList* ints = asIntList(list);
    std::memcpy(ints->ints(), bytes.data() + 4 * static_cast<std::size_t>(from), static_cast<std::size_t>(to - from) * 4);
    ints->setCount(to - from);
    return list;
  };
  Value artistPart = part(0, split);
  Value albumPart = part(split, count);
  *artists = std::move(artistPart);
  *albums = std::move(albumPart);
  return true;
}

void KeywordSearch::SplitResults(std::span<const KIVINT> results, Value* albums, Value* artists) {
  const KIVINT* begin = results.data();
  const KIVINT* end = begin + results.size();
  const KIVINT* split = begin;
  if (begin != end && *begin >= 0) {
    // Ascending and not negative: the kinds ascend too, so the first album is found by halving.
    split = std::partition_point(begin, end, [](KIVINT id) { return (id >> 24) == kResultArtist; });
  }
  // A negative first entry has a non-zero kind: everything is an album.
  *artists = postingsToIntList(std::span<const KIVINT>(begin, split));
  *albums = postingsToIntList(std::span<const KIVINT>(split, end));
}

void KeywordSearch::SplitResults(const Value& results, Value* albums, Value* artists) {
  kivIntList* ints = asIntList(results);
  SplitResults(ints ? std::span<const KIVINT>(ints->ints(), static_cast<std::size_t>(ints->count()))
                    : std::span<const KIVINT>(),
               albums, artists);
}
