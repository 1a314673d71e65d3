/*
 * Builds a Xapian database from the keyword index's postings, opens it for BM25 ranking, and
 * answers typed text as the search dialog does. `build` keeps only plain-word keys, gathers them
 * into one document per ResultId a slice at a time, and gives each term a within-document
 * frequency from its field. `open` must succeed before `search`, because `search` uses the enquire
 * object that `open` sets up in `Impl`. `search` turns the typed words into one AND query, where
 * the word still being typed becomes a wildcard prefix.
 */
#include "bench/guide/XapianIndex.h"

#include <xapian.h>

#include <algorithm>
#include <cstdio>

#include "discformat/KeywordText.h"
#include "discformat/RankFile.h"
#include "guide/search/BuildQuery.h"

struct XapianIndex::Impl {
  std::unique_ptr<Xapian::Database> db;
  std::unique_ptr<Xapian::Enquire> enquire;
};

XapianIndex::XapianIndex() : impl_(std::make_unique<Impl>()) {}
XapianIndex::~XapianIndex() = default;

namespace {

// A plain word of texts, not one of the search's own keys.
bool plainWord(const std::string& key) {
  // Keys with an underscore, the three named keys, empty keys and keys of 200 or more characters
  // are left out.
  return key.find('_') == std::string::npos && key != "all" && key != "qemglobal" && key != "qemlocal" && !key.empty() &&
         key.size() < 200;
}

// The field's weight as a within-document frequency.
Xapian::termcount wdfOf(std::uint8_t weight) {
  // With these weights a title word counts 8 against 1 for a word of any other field, so BM25
  // ranks a title hit higher.
  switch (rankweight::fieldOf(weight)) {
    case rankweight::kFieldTitle: return 8;
    case rankweight::kFieldNames: return 4;
    case rankweight::kFieldStyles: return 2;
    default: return 1;
  }
}

}  // namespace

bool XapianIndex::build(const std::string& path, const std::vector<KeyPostings>& postings) {
  try {
    Xapian::WritableDatabase db(path, Xapian::DB_CREATE_OR_OVERWRITE);
    std::vector<const KeyPostings*> words;
    std::uint32_t most = 0;
    for (const KeyPostings& p : postings) {
      if (!plainWord(p.key)) continue;
      words.push_back(&p);
      // Results are ascending, so the last one is the largest ResultId in that list.
      if (!p.results.empty()) most = std::max(most, p.results.back());
    }
    // The documents are made a slice of ResultIds at a time, so that the inverted lists need not
    // be held for all of them at once.
    constexpr std::uint32_t kSlice = 1u << 15;
    std::vector<std::vector<std::pair<const std::string*, Xapian::termcount>>> documents(kSlice);
    // `from` is 64-bit so that `from += kSlice` cannot wrap when `most` is near the top of the
    // 32-bit range. For example, most = 40000 gives two slices, starting at 0 and 32768.
    for (std::uint64_t from = 0; from <= most; from += kSlice) {
      for (auto& d : documents) d.clear();
      const std::uint64_t to = from + kSlice;
      bool any = false;
      for (const KeyPostings* p : words) {
        auto begin = std::lower_bound(p->results.begin(), p->results.end(), static_cast<std::uint32_t>(from));
        for (auto it = begin; it != p->results.end() && *it < to; ++it) {
          const std::size_t at = static_cast<std::size_t>(it - p->results.begin());
          // A list with fewer weights than results gives the missing ones the uniform weight.
          const std::uint8_t weight = at < p->weights.size() ? p->weights[at] : rankweight::kUniformWeight;
          documents[*it - from].push_back({&p->key, wdfOf(weight)});
          any = true;
        }
      }
      // A slice with no postings writes nothing and commits nothing.
      if (!any) continue;
      for (std::uint32_t i = 0; i < kSlice; ++i) {
        if (documents[i].empty()) continue;
        Xapian::Document doc;
        for (const auto& [term, wdf] : documents[i]) doc.add_term(*term, wdf);
        // The ResultId is the document's id plus one (Xapian counts from 1).
        db.replace_document(static_cast<Xapian::docid>(from + i + 1), doc);
      }
      // Committing after each slice writes its documents before the next slice's are gathered.
      db.commit();
    }
    db.close();
    return true;
  } catch (const Xapian::Error& e) {
    std::fprintf(stderr, "bench: xapian: %s\n", e.get_description().c_str());
    return false;
  }
}

bool XapianIndex::open(const std::string& path) {
  try {
    impl_->db = std::make_unique<Xapian::Database>(path);
    impl_->enquire = std::make_unique<Xapian::Enquire>(*impl_->db);
    impl_->enquire->set_weighting_scheme(Xapian::BM25Weight());
    return true;
  } catch (const Xapian::Error& e) {
    std::fprintf(stderr, "bench: xapian: %s\n", e.get_description().c_str());
    return false;
  }
}

std::size_t XapianIndex::search(const std::string& typed, std::size_t rows, std::vector<std::uint32_t>* hits) {
  hits->clear();
  std::vector<std::string> words;
  const std::string folded = foldKeywordText(typed);
  for (std::string_view w : splitAtQueryDelimiters(folded)) {
    if (!w.empty()) words.emplace_back(w);
  }
  if (words.empty()) return 0;
  // `words` is non-empty here, so `folded` is too and `back()` is valid.
  const bool typingLast = kQueryDelimiters.find(folded.back()) == std::string_view::npos;
  std::vector<Xapian::Query> parts;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // For "rock b", "b" is shorter than the shortest prefix, so it is matched as a whole term.
    if (typingLast && i + 1 == words.size() && words[i].size() >= kShortestTypedPrefix) {
      parts.emplace_back(Xapian::Query::OP_WILDCARD, words[i]);
    } else {
      parts.emplace_back(words[i]);
    }
  }
  Xapian::Query query(Xapian::Query::OP_AND, parts.begin(), parts.end());
  impl_->enquire->set_query(query);
  Xapian::MSet found = impl_->enquire->get_mset(0, static_cast<Xapian::doccount>(rows));
  // Subtracting one turns each Xapian docid back into its ResultId.
  for (Xapian::MSetIterator it = found.begin(); it != found.end(); ++it) hits->push_back(*it - 1);
  // The return value is Xapian's estimate of all matches, not the number of rows filled.
  return found.get_matches_estimated();
}
