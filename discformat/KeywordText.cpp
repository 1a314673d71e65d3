/*
 * Builds two 256-entry tables at compile time, one marking the query delimiter bytes and one
 * giving each byte its folded byte, so splitting and folding are one lookup per character. The
 * split functions keep empty pieces, so callers must skip them; descriptionKeyword cuts at its own
 * smaller set of separators and joins the pieces after the type's prefix.
 */
#include "discformat/KeywordText.h"

#include <array>

#include "discformat/Vocabulary.h"

namespace {

constexpr std::array<bool, 256> delimiterTable() {
  std::array<bool, 256> table{};
  // Each delimiter marks its entry; every other entry stays false from the value-initialized
  // table.
  for (char c : kQueryDelimiters) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 256> kIsDelimiter = delimiterTable();

constexpr std::array<unsigned char, 256> foldTable() {
  std::array<unsigned char, 256> t{};
  // Start from the identity, so every byte not set below folds to itself.
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  // ASCII capitals move down by 32, e.g. 'B' (66) becomes 'b' (98).
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // Sets every byte from `from` to `to`, both included, to the one plain letter.
  auto range = [&](int from, int to, char plain) {
    for (int c = from; c <= to; ++c) t[c] = static_cast<unsigned char>(plain);
  };
  // Capital and small accented letters alike; eth, thorn, sharp s and the ligatures keep their
  // own letter (lower-cased), since no single plain letter stands for them.
  range(0xC0, 0xC5, 'a');
  range(0xE0, 0xE5, 'a');
  t[0xC6] = 0xE6;
  t[0xC7] = t[0xE7] = 'c';
  range(0xC8, 0xCB, 'e');
  range(0xE8, 0xEB, 'e');
  range(0xCC, 0xCF, 'i');
  range(0xEC, 0xEF, 'i');
  t[0xD0] = 0xF0;
  t[0xD1] = t[0xF1] = 'n';
  range(0xD2, 0xD6, 'o');
  range(0xF2, 0xF6, 'o');
  t[0xD8] = t[0xF8] = 'o';
  range(0xD9, 0xDC, 'u');
  range(0xF9, 0xFC, 'u');
  t[0xDD] = t[0xFD] = t[0xFF] = t[0x9F] = 'y';
  t[0xDE] = 0xFE;
  t[0x8A] = t[0x9A] = 's';
  t[0x8E] = t[0x9E] = 'z';
  t[0x8C] = 0x9C;
  return t;
}

constexpr std::array<unsigned char, 256> kFold = foldTable();

}  // namespace

std::vector<std::string_view> splitAtQueryDelimiters(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // The loop also runs at i == size, so the text after the last delimiter is pushed: "a,,b" gives
  // "a", "", "b", and an empty text gives one empty piece.
  for (std::size_t i = 0;; ++i) {
    if (i == text.size() || kIsDelimiter[static_cast<unsigned char>(text[i])]) {
      pieces.push_back(text.substr(start, i - start));
      if (i == text.size()) break;
      start = i + 1;
    }
  }
  return pieces;
}

unsigned char foldKeywordChar(unsigned char c) { return kFold[c]; }

void foldKeywordTextInPlace(std::string* text) {
  for (char& c : *text) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
}

std::string foldKeywordText(std::string_view text) {
  std::string folded(text);
  foldKeywordTextInPlace(&folded);
  return folded;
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
  // The type's prefix comes first and keeps its case; only the search lower-cases the whole key.
  std::string keyword = descriptionPrefix(type);
  // With no separator the text is appended unchanged, e.g. "Rock" gives the prefix followed by
  // "Rock".
  if (pieces.size() <= 1) return keyword + std::string(text);
  // The pieces cut at the single characters above are never blanks, so only empty ones drop out.
  for (std::string_view p : pieces) keyword += p;
  return keyword;
}
