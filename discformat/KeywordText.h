// How texts become keywords. The search splits what the user types at one set of delimiters and
// lower-cases the pieces; the disc compiler must index words cut the same way, or they would
// never be found, so both use these functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Types.h"

// The characters a query is split at. Parentheses are not among them: they mark groups.
constexpr std::string_view kQueryDelimiters = " \t\\;=<>,.!#\"{}'+-|%:/";

// The pieces of a text between delimiters, in order, empty ones included, as kivTokenize cuts
// them. The views point into `text`.
std::vector<std::string_view> splitAtQueryDelimiters(std::string_view text);

// Keywords are compared case-blind and accent-blind: a text is lower-cased and each accented
// letter of code page 1252 becomes its plain letter ("Bj\xF6rk" and "BJORK" both give "bjork").
// One byte stays one byte, so positions in a folded text match the original. The disc compiler
// folds what it indexes and the search what the user types, with this one function.
unsigned char foldKeywordChar(unsigned char c);
std::string foldKeywordText(std::string_view text);
void foldKeywordTextInPlace(std::string* text);

// The keyword of a description: its text split at blanks, slashes, hyphens, parentheses and
// apostrophes and run together (a text without any is kept as it is), after the prefix of its
// type. "Hard Rock" of type 1 gives "stl_HardRock"; the search lower-cases it before looking
// it up.
std::string descriptionKeyword(std::string_view text, KIVINT type);
