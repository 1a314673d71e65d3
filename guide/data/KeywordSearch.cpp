#include "guide/data/KeywordSearch.h"

#include <algorithm>
#include <string>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "guide/data/KeywordText.h"
#include "guide/data/PostingLists.h"
#include "guide/data/Vocabulary.h"

namespace {

bool endsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }

void appendTo(Value* list, const Value& element) {
  if (list->isNil()) *list = makeList(4, 100);
  list->as<kivList>()->append(element);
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

}  // namespace

Value KeywordSearch::lookup(std::string_view key) {
  if (!index_) return kivNil;
  return index_->get(makeString(key));
}

Value KeywordSearch::wordHit(std::string_view word) {
  if (word == "*" || word == "?") return lookup("all");
  if (word.size() >= 2 && word.back() == '*' && index_) {
    // Every key that begins with the word: one group of alternatives. Only list values are
    // hits; the reserved count key holds a plain number.
    Value values = index_->valuesWithPrefix(makeString(word.substr(0, word.size() - 1)));
    Value group;
    if (kivList* list = asList(values)) {
      for (KIVINT i = 0; i < list->count(); ++i) {
        if (asList(list->elements()[i])) appendTo(&group, list->elements()[i]);
      }
    }
    return group;
  }
  return lookup(word);
}

Value KeywordSearch::ParseQuery(std::string_view query) {
  std::vector<std::string_view> tokens = splitAtQueryDelimiters(query);
  Value terms;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string token = toLowerText(tokens[i]);
    if (token.empty()) continue;
    Value hit;
    if (token.front() == '(' && token.size() >= 2 && token.back() == ')') {
      std::string_view word = std::string_view(token).substr(1, token.size() - 2);
      if (word.empty()) continue;
      hit = wordHit(word);
    } else if (token.front() == '(') {
      // A group of alternatives up to the word that ends in ")" or the end of the query.
      Value group;
      Value first = wordHit(std::string_view(token).substr(1));
      if (!first.isNil()) appendTo(&group, first);
      while (++i < tokens.size()) {
        std::string member = toLowerText(tokens[i]);
        bool last = endsWith(member, ')');
        if (last) member.pop_back();
        if (!member.empty()) {
          Value memberHit = wordHit(member);
          if (!memberHit.isNil()) appendTo(&group, memberHit);
        }
        if (last) break;
      }
      hit = group;
    } else {
      hit = wordHit(token);
    }
    if (hit.isNil()) return kivNil;
    appendTo(&terms, hit);
  }
  return terms;
}

Value KeywordSearch::ResolveTerms(const Value& terms) {
  kivList* list = asList(terms);
  if (!list || list->count() == 0 || !archive_) return kivNil;
  const KIVINT itemCount = archive_->itemCount();
  std::vector<PostingList> postings;
  postings.reserve(list->count());
  for (KIVINT t = 0; t < list->count(); ++t) {
    std::vector<KIVINT> items;
    collectItems(list->get(t), &items);
    std::vector<Value> held;
    std::vector<std::span<const KIVINT>> spans;
    for (KIVINT item : items) {
      KIVINT n = item & kRecordNumberMask;
      // A number outside the archive is reported by the archive and adds nothing.
      Value posting = archive_->getItem(n);
      if (n >= itemCount) continue;
      if (kivIntList* ints = asIntList(posting)) {
        spans.emplace_back(ints->ints(), static_cast<std::size_t>(ints->count()));
        held.push_back(std::move(posting));
      }
    }
    postings.push_back(unionOfPostings(spans));
    if (postings.back().empty()) return kivNil;
  }
  // The intersection does not depend on the order, and the shortest lists first keep it small.
  std::sort(postings.begin(), postings.end(), [](const PostingList& a, const PostingList& b) { return a.size() < b.size(); });
  PostingList result = std::move(postings.front());
  for (std::size_t i = 1; i < postings.size() && !result.empty(); ++i) result = intersectPostings(result, postings[i]);
  if (result.empty()) return kivNil;
  return postingsToIntList(result);
}

Value KeywordSearch::Search(std::string_view query) {
  Value terms = ParseQuery(query);
  return terms.isNil() ? kivNil : ResolveTerms(terms);
}

void KeywordSearch::SplitResults(const Value& results, Value* albums, Value* artists) {
  kivIntList* ints = asIntList(results);
  const KIVINT* begin = ints ? ints->ints() : nullptr;
  const KIVINT* end = ints ? begin + ints->count() : nullptr;
  const KIVINT* split = begin;
  if (begin != end) {
    if (*begin >= 0) {
      // Ascending and not negative: the kinds ascend too, so the first album is found by halving.
      split = std::partition_point(begin, end, [](KIVINT id) { return (id >> 24) == kResultArtist; });
    }
    // A negative first entry has a non-zero kind: everything is an album.
  }
  *artists = postingsToIntList(std::span<const KIVINT>(begin, split));
  *albums = postingsToIntList(std::span<const KIVINT>(split, end));
}
