/*
 * Turns genre bits, description types, album flags and publisher codes into words and back, using
 * fixed tables. Each lookup scans its table in order and returns a fixed fallback when nothing
 * matches. The word lookups change case before they compare, except genre codes, which must match
 * exactly. The strings returned point into static tables or literals.
 */
#include "discformat/Vocabulary.h"

#include <string>

#include "discformat/KeywordPrefixes.h"
#include "framework/object/String.h"

namespace {

struct Genre {
  KIVINT bits;
  const char* code;
};

// Each entry holds a single bit, so a set with two bits, such as 0x4 | 0x8, matches no entry.
constexpr Genre kGenres[] = {
    {0x1, "world"},      {0x2, "blgr"},       {0x4, "blues"},     {0x8, "cajun"},       {0x10, "celt"},
    {0x20, "class"},     {0x40, "comdy"},     {0x80, "easy"},     {0x100, "envir"},     {0x200, "exrcs"},
    {0x400, "folk"},     {0x800, "gay"},      {0x1000, "gspl"},   {0x2000, "holid"},    {0x4000, "jazz"},
    {0x8000, "march"},   {0x10000, "misc"},   {0x20000, "nuage"}, {0x40000, "rap"},     {0x80000, "regg"},
    {0x100000, "rock"},  {0x200000, "sfx"},   {0x400000, "spokn"}, {0x800000, "vocal"}, {0x1000000, "women"},
    {0x2000000, "ctry"}, {0x4000000, "latin"}, {0x8000000, "zonk"}, {0x10000000, "mst"},
};

// groupKey is null for a type the artist screen does not group.
struct Description {
  KIVINT type;
  const char* word;
  const char* prefix;
  const char* groupKey;
};

// The prefixes are the search's (string literals, so their data ends in a zero).
constexpr Description kDescriptions[] = {
    {kDescStyle, "style", keywordprefix::kStyle.data(), "STYLE"},
    {kDescInstrument, "instrument", keywordprefix::kInstrument.data(), "INSTRUMENT"},
    {kDescNationality, "nationality", keywordprefix::kNationalityDescription.data(), "MUSICNATION"},
    {kDescGenre, "genre", keywordprefix::kGenreDescription.data(), nullptr},
    {kDescContinent, "continent", keywordprefix::kContinent.data(), "CONTINENT"},
    {kDescCountry, "country", keywordprefix::kCountry.data(), "COUNTRY"},
    {kDescCredit, "credit", keywordprefix::kCredit.data(), "CREDIT"},
};

// Sized by kAlbumFlagCount, so a caller walking albumFlags() may read that many entries, lowest
// bit first.
constexpr AlbumFlag kFlags[kAlbumFlagCount] = {
    {0x1, "FLAG_COLLECT"},    {0x2, "FLAG_COMPILE"},   {0x4, "FLAG_VIDEO"},     {0x8, "FLAG_SNDTRK"},
    {0x10, "FLAG_CHILD"},     {0x20, "FLAG_XMAS"},     {0x40, "FLAG_AVANT"},    {0x80, "FLAG_CAST"},
    {0x100, "FLAG_LIVE"},     {0x200, "FLAG_PROMO"},   {0x400, "FLAG_BOOTLEG"}, {0x800, "FLAG_SINGLE"},
    {0x1000, "FLAG_VOCAL"},   {0x2000, "FLAG_BOXSET"}, {0x4000, "FLAG_INST"},   {0x8000, "FLAG_ACAPPELLA"},
    {0x10000, "FLAG_INPRINT"}, {0x20000, "FLAG_OUTOFPRINT"}, {0x40000, "FLAG_GOLDALBUM"}, {0x80000, "FLAG_PLATINUM"},
};

// A publisher's code is its index here, in the order of PublisherCode.
constexpr const char* kPublishers[] = {"tallyrank", "qem", "kiv", "musician"};

// The first entry whose type matches, or nullptr.
const Description* descriptionOf(KIVINT type) {
  for (const Description& d : kDescriptions) {
    if (d.type == type) return &d;
  }
  return nullptr;
}

}  // namespace

// The whole set must equal one entry's bits, so 0xC gives "unknown".
const char* genreCodeForBits(KIVINT bits) {
  for (const Genre& g : kGenres) {
    if (g.bits == bits) return g.code;
  }
  return "unknown";
}

// A case-sensitive comparison, unlike the word lookups below.
KIVINT genreBitsForCode(std::string_view code) {
  for (const Genre& g : kGenres) {
    if (code == g.code) return g.bits;
  }
  return 0;
}

const char* descriptionPrefix(KIVINT type) {
  const Description* d = descriptionOf(type);
  // An unknown type still gets a prefix, the catch-all one, so every description can be indexed.
  return d ? d->prefix : keywordprefix::kOtherDescription.data();
}

const char* descriptionGroupKey(KIVINT type) {
  const Description* d = descriptionOf(type);
  // nullptr both for an unknown type and for genre, whose entry has no key.
  return d ? d->groupKey : nullptr;
}

KIVINT descriptionTypeNamed(std::string_view word) {
  // Lower-cased first, so "Style" and "STYLE" both give kDescStyle; 0 is no type's value.
  std::string lower = toLowerText(word);
  for (const Description& d : kDescriptions) {
    if (lower == d.word) return d.type;
  }
  return 0;
}

const AlbumFlag* albumFlags() { return kFlags; }

KIVINT albumFlagNamed(std::string_view word) {
  // Upper-cased and prefixed to match the table's names: "live" becomes "FLAG_LIVE" and gives
  // 0x100.
  std::string name = "FLAG_" + toUpperText(word);
  for (const AlbumFlag& f : kFlags) {
    if (name == f.name) return f.bit;
  }
  return 0;
}

KIVINT publisherNamed(std::string_view word) {
  // The index of the match is the code: "QEM" gives 1.
  std::string lower = toLowerText(word);
  for (KIVINT i = 0; i < 4; ++i) {
    if (lower == kPublishers[i]) return i;
  }
  return -1;
}

// A range check keeps any other code out of the array.
const char* publisherWord(KIVINT code) { return code >= 0 && code < 4 ? kPublishers[code] : nullptr; }

std::string albumDisplayTitle(std::string_view article, std::string_view title) {
  // A single blank counts as no article: ("", "Title") gives "Title", and ("The", "Title") gives
  // "The Title".
  if (article.empty() || article == " ") return std::string(title);
  std::string shown(article);
  shown += ' ';
  shown += title;
  return shown;
}
