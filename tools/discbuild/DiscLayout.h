// Where the catalogue's files go on the disc and under which names the database knows them. The
// data-table pass writes these files and the description pass lists them, so both read this one
// table.
#pragma once

namespace disclayout {

// Below the disc's root.
constexpr const char* kDataDirectory = "media/data";
constexpr const char* kDescriptionFile = "data/database";  // ".tbl" and ".kiv"
constexpr const char* kGenreMapFile = "data/genremap.tbl";
constexpr const char* kThisDayFile = "thisday.dat";        // in the data directory
// Marks a disc directory made by discbuild, which a later build may replace.
constexpr const char* kMarkerFile = ".discbuild";

struct FileEntry {
  const char* name;  // the table's or index's name in the database
  const char* file;  // the file in the data directory
};

constexpr FileEntry kTables[] = {
    {"NAME", "name.dat"},          {"ALBUM", "album.dat"},          {"DESC", "desc.dat"},
    {"CATEGORY", "category.dat"},  {"AUDIO CLIPS", "audio.dat"},    {"VIDEO CLIPS", "video.dat"},
    {"ALBUM RESULTS", "albumres.dat"}, {"NAME RESULTS", "nameres.dat"},
};
// Only when the catalogue has charts.
constexpr FileEntry kChartTable = {"QKCHART", "qkchart.dat"};

constexpr FileEntry kIndexes[] = {
    {"NAME P_ID", "name_pid.idx"},   {"PHOTO P_ID", "photo_pid.idx"}, {"ALBUM A_ID", "album_aid.idx"},
    {"ALBUM P_ID", "album_pid.idx"}, {"DESC D_ID", "desc_did.idx"},   {"CATEGORY GENRE", "category_genre.idx"},
    {"AUDIO P_ID", "audio_pid.idx"}, {"AUDIO A_ID", "audio_aid.idx"}, {"MOVIES P_ID", "movies_pid.idx"},
};
constexpr FileEntry kChartIndexes[] = {
    {"QK CHART DATE", "qkchart_date.idx"},
    {"QK CHART DAYS", "qkchart_days.idx"},
};

constexpr const char* kKeywordArchive = "keyword.dat";
constexpr const char* kKeywordIndex = "keyword.idx";

}  // namespace disclayout
