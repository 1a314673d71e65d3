/*
 * Cuts text into pieces at single characters: a query at every kQueryDelimiters character, using a
 * 256-entry table built at compile time, and a description at a fixed set of separators, whose
 * pieces are joined behind the type's prefix into one keyword.
 */
#include "guide/data/KeywordText.h"

#include <array>

#include "guide/data/Vocabulary.h"

namespace {

constexpr std::array<bool, 256> delimiterTable() {
  std::array<bool, 256> table{};
  for (char c : kQueryDelimiters) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 256> kIsDelimiter = delimiterTable();

}  // namespace

std::vector<std::string_view> splitAtQueryDelimiters(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    // Each delimiter ends a piece, so two in a row give an empty piece and an empty text gives one
    // empty piece.
    if (i == text.size() || kIsDelimiter[static_cast<unsigned char>(text[i])]) {
      pieces.push_back(text.substr(start, i - start));
      if (i == text.size()) break;
      start = i + 1;
    }
  }
  return pieces;
}

std::string descriptionKeyword(std::string_view text, KIVINT type) {
  constexpr std::string_view kSeparators = " /-()'";
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    if (i == text.size() || kSeparators.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      if (i == text.size()) break;
      start = i + 1;
    }
  }
  std::string keyword = descriptionPrefix(type);
  // With no separator the text is kept whole; "rock/pop" gives the prefix followed by "rockpop".
  if (pieces.size() <= 1) return keyword + std::string(text);
  // The pieces cut at the single characters above are never blanks, so only empty ones drop out.
  for (std::string_view p : pieces) keyword += p;
  return keyword;
}
