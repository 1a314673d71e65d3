#include "tools/discbuild/IndexWords.h"

#include <array>

#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordText.h"
#include "discformat/Vocabulary.h"
#include "framework/object/String.h"

namespace {

// Letters and digits of code page 1252: ASCII ones, the accented capitals and small letters from
// 0xC0 (but the multiplication and division signs), and the letters placed among the symbols.
constexpr std::array<bool, 256> wordCharacters() {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = table[c - 'a' + 'A'] = true;
  for (int c = 0xC0; c <= 0xFF; ++c) table[c] = c != 0xD7 && c != 0xF7;
  for (int c : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA}) table[c] = true;
  return table;
}

constexpr std::array<bool, 256> kWordCharacter = wordCharacters();

bool isWordCharacter(char c) { return kWordCharacter[static_cast<unsigned char>(c)]; }

bool reservedWord(std::string_view w) {
  return w == keywordprefix::kAll || w == keywordprefix::kGlobalPick || w == keywordprefix::kLocalPick;
}

void addWord(std::string_view w, std::vector<std::string>* words) {
  if (!w.empty() && !reservedWord(w)) words->emplace_back(w);
}

bool lookedUpAsItStands(std::string_view piece) {
  if (piece == "?" || piece.front() == '(' || piece.back() == '*') return false;
  return piece.find('_') == std::string_view::npos;
}

void appendPiece(std::string_view piece, std::vector<std::string>* words) {
  std::size_t runs = 0;
  std::size_t start = std::string_view::npos;
  std::size_t firstStart = 0, firstEnd = 0;
  for (std::size_t i = 0; i <= piece.size(); ++i) {
    bool inWord = i < piece.size() && isWordCharacter(piece[i]);
    if (inWord && start == std::string_view::npos) start = i;
    if (!inWord && start != std::string_view::npos) {
      if (runs == 0) firstStart = start, firstEnd = i;
      // The whole piece is a single run: it is added once, below.
      if (!(start == 0 && i == piece.size())) addWord(piece.substr(start, i - start), words);
      ++runs;
      start = std::string_view::npos;
    }
  }
  bool oneRun = runs == 1 && firstStart == 0 && firstEnd == piece.size();
  if (oneRun || lookedUpAsItStands(piece)) addWord(piece, words);
}

}  // namespace

void appendIndexWords(std::string_view text, std::vector<std::string>* words) {
  std::string lower = foldKeywordText(text);
  for (std::string_view piece : splitAtQueryDelimiters(lower)) {
    if (!piece.empty()) appendPiece(piece, words);
  }
}

void appendRichTextWords(std::string_view text, std::vector<std::string>* words) {
  // Keep the text the page shows: link codes out (every third piece between "="), control words
  // and braces turned into blanks.
  std::string shown;
  shown.reserve(text.size());
  int role = 0;  // 0 plain text, 1 a link's label, 2 its code
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      role = (role + 1) % 3;
      shown += ' ';
      continue;
    }
    if (role == 2) continue;
    if (c == '{' || c == '}' || c == '|') {
      shown += ' ';
    } else if (c == '\\') {
      std::size_t j = i + 1;
      if (j < text.size() && ((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z'))) {
        while (j < text.size() && ((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z'))) ++j;
        if (j < text.size() && text[j] == '-') ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j < text.size() && text[j] == ' ') ++j;
        i = j - 1;
      } else if (j < text.size() && text[j] == '\'') {
        i = std::min(j + 2, text.size() - 1);  // "\'e9", a character by its code
      } else if (j < text.size()) {
        shown += text[j];  // "\\", "\{", "\}": the character itself
        i = j;
      }
      shown += ' ';
    } else {
      shown += c;
    }
  }
  appendIndexWords(shown, words);
}

void appendDescriptionKeys(std::string_view text, int type, std::vector<std::string>* keys) {
  auto addCut = [&](const std::string& keyword) {
    std::string lower = foldKeywordText(keyword);
    for (std::string_view piece : splitAtQueryDelimiters(lower)) {
      if (!piece.empty()) keys->emplace_back(piece);
    }
  };
  addCut(descriptionKeyword(text, type));
  if (type == kDescCountry || type == kDescInstrument) {
    // The structured search runs a nationality or instrument together at blanks, slashes,
    // hyphens and parentheses only.
    std::string joined = descriptionPrefix(type);
    for (char c : text) {
      if (c != ' ' && c != '/' && c != '-' && c != '(' && c != ')') joined += c;
    }
    addCut(joined);
  }
}
