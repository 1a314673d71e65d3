// The vocabulary of the guide's data that both the program and the disc compiler use: genre bits
// and their short codes, description types with their keyword prefixes, album flags and
// publisher codes. The keyword prefixes are a contract between the search screens and the index
// files, so they live in one place.
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Types.h"

// An album's title as shown: its article ("T_ARTICLE", blank when it has none) before it.
std::string albumDisplayTitle(std::string_view article, std::string_view title);

// Genre bit sets map to short codes; exactly one bit is expected, anything else is "unknown".
const char* genreCodeForBits(KIVINT bits);
// The bit of a genre code; 0 for a code outside the table (including "unknown").
KIVINT genreBitsForCode(std::string_view code);

// Description types (field "TYPE" of "DESC").
enum DescriptionType : KIVINT {
  kDescStyle = 1,
  kDescInstrument = 2,
  kDescNationality = 3,
  kDescGenre = 4,
  kDescContinent = 5,
  kDescCountry = 6,
  kDescCredit = 7,
};
// The keyword prefix of a description type: "stl_" ... "crdt_", "desc_" for any other type.
const char* descriptionPrefix(KIVINT type);
// The key under which the artist screen groups descriptions of a type ("STYLE" ...); nullptr for
// types that are not grouped (genre descriptions and unclassified ones).
const char* descriptionGroupKey(KIVINT type);
// The type named by a catalogue word ("style", "instrument", "nationality", "genre",
// "continent", "country", "credit"); 0 for any other word.
KIVINT descriptionTypeNamed(std::string_view word);

// Album flags (field "FLAGS" of "ALBUM"): the bit of each flag, lowest first, and its name,
// "FLAG_" followed by the upper-case word ("FLAG_LIVE").
struct AlbumFlag {
  KIVINT bit;
  const char* name;
};
constexpr int kAlbumFlagCount = 20;
const AlbumFlag* albumFlags();
// The bit of a flag word ("live", case-insensitive); 0 for an unknown word.
KIVINT albumFlagNamed(std::string_view word);

// Publisher codes (field "SOURCE" of articles and essays).
enum PublisherCode : KIVINT {
  kPublisherTallyrank = 0,  // the chart publisher
  kPublisherQem = 1,        // the content provider
  kPublisherKiv = 2,        // the guide's own editors
  kPublisherMusician = 3,   // a musicians' magazine
};
// The publisher named by a catalogue word ("tallyrank", "qem", "kiv", "musician"); -1 otherwise.
KIVINT publisherNamed(std::string_view word);
// The word of a publisher code, as the search keywords use it; nullptr outside 0 to 3.
const char* publisherWord(KIVINT code);

// ResultId: a search hit, the kind in bits 24 to 31 and the record number in bits 0 to 23.
constexpr KIVINT kResultArtist = 0;
constexpr KIVINT kResultAlbum = 1;
constexpr KIVINT kRecordNumberMask = 0xFFFFFF;
constexpr KIVINT makeResultId(KIVINT kind, KIVINT record) { return (kind << 24) | (record & kRecordNumberMask); }
