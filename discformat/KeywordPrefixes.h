// The keywords of the structured search. The disc compiler indexes records under exactly these
// prefixed words and fixed keys, and the search dialog builds its queries from them; both
// include this header, so the two sides cannot drift apart.
#pragma once

#include <string_view>

namespace keywordprefix {

// Prefixes put before each word of a text the user types into a criteria field.
inline constexpr std::string_view kAlbumTitle = "at_";
inline constexpr std::string_view kRecordLabel = "lbl_";
inline constexpr std::string_view kBandName = "bn_";
inline constexpr std::string_view kRelatedArtist = "connect_";
inline constexpr std::string_view kInfluence = "influence_";
inline constexpr std::string_view kSongName = "sn_";

// Prefixes before a description's keyword, by its type ("stl_HardRock"); see Vocabulary.h.
inline constexpr std::string_view kStyle = "stl_";
inline constexpr std::string_view kInstrument = "instr_";
inline constexpr std::string_view kNationalityDescription = "nat_";
inline constexpr std::string_view kGenreDescription = "descgenr_";
inline constexpr std::string_view kContinent = "cont_";
inline constexpr std::string_view kCountry = "cntry_";
inline constexpr std::string_view kCredit = "crdt_";
inline constexpr std::string_view kOtherDescription = "desc_";
// The artist criteria's nationalities are looked up among the countries, by name run together.
inline constexpr std::string_view kNationality = kCountry;

// Prefixes before a code or a value.
inline constexpr std::string_view kGenre = "genre_";
inline constexpr std::string_view kReleaseDate = "reldate_";  // followed by the decade, "1970s"
inline constexpr std::string_view kArtistKey = "pid_";        // followed by the artist's P_ID
inline constexpr std::string_view kAlbumFlag = "flag_";       // followed by the flag's word
inline constexpr std::string_view kReview = "review_";        // followed by the publisher's word
inline constexpr std::string_view kArticle = "article_";      // followed by the publisher's word

// Fixed keys.
inline constexpr std::string_view kAll = "all";
inline constexpr std::string_view kGlobalPick = "qemglobal";
inline constexpr std::string_view kLocalPick = "qemlocal";
inline constexpr std::string_view kMediaAudio = "media_audio";
inline constexpr std::string_view kMediaMovie = "media_movie";
inline constexpr std::string_view kMediaCover = "media_cover";
inline constexpr std::string_view kMediaPhoto = "media_photo";

// The review and article keys of the publishers, in the order the reviews dialog lists them.
inline constexpr std::string_view kReviewQem = "review_qem";
inline constexpr std::string_view kReviewTallyrank = "review_tallyrank";
inline constexpr std::string_view kArticleQem = "article_qem";
inline constexpr std::string_view kArticleTallyrank = "article_tallyrank";
inline constexpr std::string_view kArticleMusician = "article_musician";
inline constexpr std::string_view kArticleKiv = "article_kiv";

}  // namespace keywordprefix
