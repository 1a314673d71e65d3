// Finding words in the plain text of a page, as the find bar and the search's marks do. Letters
// are compared as the keyword search compares them (case- and accent-blind, the disc format's
// folding), and the folding keeps one byte for one, so a match's offsets are the page's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/text/TextMarks.h"

namespace pagefind {

// The text folded once, to be searched for every keystroke.
class FoldedText {
 public:
  // Folds `text` unless it is the text folded last time.
  void use(std::string_view text);
  const std::string& folded() const { return folded_; }

 private:
  std::string source_;
  std::string folded_;
};

// Every place the query occurs, in order and not overlapping; none for a query of blanks.
std::vector<TextSpan> findAll(const FoldedText& text, std::string_view query);
// How many places `query` occurs in `text` (a text searched once, such as another tab's).
std::size_t countIn(std::string_view text, std::string_view query);
// The places where a word of the text begins with one of `words` (as the search matches the
// word being typed): the span covers the typed letters. Words of one letter, and the query
// language's operators ("and", "or", "not"), are left out.
std::vector<TextSpan> findWordStarts(const FoldedText& text, const std::vector<std::string>& words);
// The words of a search's keyword text, folded, as findWordStarts takes them.
std::vector<std::string> searchWords(std::string_view keywords);

// The index of the first span that begins at or after `offset`, wrapping to 0 past the end.
std::size_t firstFrom(const std::vector<TextSpan>& spans, std::size_t offset);

}  // namespace pagefind
