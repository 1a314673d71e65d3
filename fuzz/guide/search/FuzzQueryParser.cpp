// The query parser and the search's query building, whatever the user types: the checks on a
// typed query, the word being typed made a beginning, the terms the parser cuts (every word a
// non-empty piece of the folded query), the criteria's keywords built from the same text in every
// field, and the search itself over a small index, which answers with two integer lists.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "discformat/KeywordSearch.h"
#include "discformat/KeywordText.h"
#include "framework/object/Archive.h"
#include "framework/object/Error.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/BuildQuery.h"

namespace {

Value intList(std::initializer_list<KIVINT> values) {
  Value l = makeList(4, 100, KIV_INT_ELEMENTS);
  for (KIVINT v : values) asIntList(l)->appendInt(v);
  return l;
}

// A keyword index of a few words over a small archive, made once in a directory of its own.
struct SmallIndex {
  SmallIndex() {
    char pattern[] = "/tmp/fuzz-query-XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    Value archive = createArchive(makeString(dir + "/keyword.dat"), 4);
    asArchive(archive)->addItem(intList({1, 2, (1 << 24) | 1}));
    asArchive(archive)->addItem(intList({2, (1 << 24) | 1, (1 << 24) | 3}));
    asArchive(archive)->addItem(intList({1, 2, 3, (1 << 24) | 1, (1 << 24) | 3}));
    archive = kivNil;
    Value index = makeIndex(dir + "/keyword.idx", true, true, false);
    const char* keys[] = {"rock", "roll", "all", "genre_rock", "at_night"};
    for (int i = 0; i < 5; ++i) asKeywordIndex(index)->put(makeString(keys[i]), intList({i % 3}));
    index = kivNil;
    archive_ = openArchive(makeString(dir + "/keyword.dat"), false);
    index_ = makeIndex(dir + "/keyword.idx", false, false, false);
  }
  Value archive_;
  Value index_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScopedErrorHandler quiet([](const char*) { return 0; });
  static SmallIndex small;
  const std::string typed(reinterpret_cast<const char*>(data), size);

  (void)QueryProblem(typed);
  const std::string prefixed = WithLastWordAsPrefix(typed);
  if (prefixed != typed && prefixed != typed + "*") std::abort();

  const std::string folded = foldKeywordText(typed);
  if (folded.size() != typed.size()) std::abort();
  std::vector<QueryTerm> terms;
  queryTerms(folded, &terms);
  for (const QueryTerm& term : terms) {
    if (!term.group && term.words.size() != 1) std::abort();
    for (const QueryWord& word : term.words) {
      if (word.text.empty()) std::abort();
      const bool inside = word.text.data() >= folded.data() && word.text.data() + word.text.size() <= folded.data() + folded.size();
      if (!inside && word.text != "all") std::abort();
    }
  }

  // The same text in every criteria field.
  Value text = makeString(typed);
  Value strings = makeList();
  asList(strings)->append(text);
  auto group = [&](std::initializer_list<const char*> keys) {
    Value t = makeTable();
    for (const char* k : keys) asTable(t)->put(k, text);
    return t;
  };
  Value criteria = makeTable();
  asTable(criteria)->put("KEYWORD", text);
  asTable(criteria)->put("ALBUM VALUES", group({"Album Title", "Record Label", "Additional Info Query", "Year String"}));
  Value band = group({"Band Name", "Related Artists", "Influential Artists"});
  asTable(band)->put("Nationality Query Strings", strings);
  asTable(band)->put("Instrument Query Strings", strings);
  asTable(criteria)->put("BAND VALUES", band);
  asTable(criteria)->put("SONG VALUES", group({"Song Name"}));
  const std::string query = BuildQuery(criteria, QueryVocabulary::of(nullptr));
  if (query.compare(0, typed.size(), typed) != 0) std::abort();

  KeywordSearch search(asKeywordIndex(small.index_), asArchive(small.archive_));
  for (const std::string& q : {prefixed, query}) {
    Value albums, artists;
    search.Search(q, &albums, &artists);
    if (!asIntList(albums) || !asIntList(artists)) std::abort();
  }
  return 0;
}
