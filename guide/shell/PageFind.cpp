/*
 * Finds a query or a search's words in a page's text by working on a folded copy that keeps one
 * byte for each byte of the page, so every span found is also an offset into the unfolded page.
 * FoldedText caches that copy between calls. findAll and findWordStarts return spans in ascending
 * order, and firstFrom depends on that order when it picks where to start.
 */
#include "guide/shell/PageFind.h"

#include <algorithm>

#include "discformat/KeywordText.h"

namespace pagefind {

namespace {

// A query made only of spaces and tabs finds nothing, as does an empty one.
bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Letters and digits (and the accented letters, which fold to letters) make words.
bool isWordByte(unsigned char c) { return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

}  // namespace

void FoldedText::use(std::string_view text) {
  // The cached folding is reused only when the text is unchanged and the folded copy still has the
  // source's length, because match offsets are only right when the copy is one byte for one.
  if (text == source_ && folded_.size() == source_.size()) return;
  source_.assign(text);
  folded_ = foldKeywordText(text);
}

std::vector<TextSpan> findAll(const FoldedText& text, std::string_view query) {
  std::vector<TextSpan> spans;
  if (query.empty() || isBlank(query)) return spans;
  const std::string needle = foldKeywordText(query);
  const std::string_view hay = text.folded();
  // The next search starts at the end of the match just found, so matches never overlap: "aa" in
  // "aaa" gives the single span {0,2}.
  for (std::size_t at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + needle.size()))
    spans.push_back({at, at + needle.size()});
  return spans;
}

std::size_t countIn(std::string_view text, std::string_view query) {
  FoldedText folded;
  folded.use(text);
  return findAll(folded, query).size();
}

std::vector<TextSpan> findWordStarts(const FoldedText& text, const std::vector<std::string>& words) {
  std::vector<TextSpan> spans;
  const std::string_view hay = text.folded();
  for (std::size_t i = 0; i < hay.size();) {
    if (!isWordByte(static_cast<unsigned char>(hay[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < hay.size() && isWordByte(static_cast<unsigned char>(hay[end]))) ++end;
    const std::string_view word = hay.substr(i, end - i);
    std::size_t longest = 0;
    // Several words can fit one word of the page; the longest one sets the span, so with "gu" and
    // "guit" the page word "guitar" gets a 4-byte span.
    for (const std::string& w : words)
      if (w.size() > longest && word.substr(0, w.size()) == w) longest = w.size();
    if (longest > 0) spans.push_back({i, i + longest});
    // The scan skips to the end of the word, so a search word matches only at the start of a word,
    // never inside it.
    i = end;
  }
  return spans;
}

std::vector<std::string> searchWords(std::string_view keywords) {
  std::vector<std::string> words;
  for (std::string_view piece : splitAtQueryDelimiters(keywords)) {
    std::string word = foldKeywordText(piece);
    // Grouping and the operators are the query language's, not words of the page.
    std::erase_if(word, [](char c) { return c == '(' || c == ')' || c == '*'; });
    // The length and operator tests run after folding and after the brackets and stars are
    // removed, so "guitar*" is kept as "guitar".
    if (word.size() < 2 || word == "and" || word == "or" || word == "not") continue;
    // Duplicates are dropped, and the words keep the order in which they first appear.
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
  }
  return words;
}

std::size_t firstFrom(const std::vector<TextSpan>& spans, std::size_t offset) {
  // Binary search, which works because the spans are sorted by begin: with begins {3,10,20},
  // offset 11 gives 1 and offset 21 gives 0. An empty list also gives 0.
  const auto it = std::lower_bound(spans.begin(), spans.end(), offset,
                                   [](const TextSpan& s, std::size_t o) { return s.begin < o; });
  return it == spans.end() ? 0 : std::size_t(it - spans.begin());
}

}  // namespace pagefind
