/*
 * Makes the one data set that every search benchmark shares. It is either a catalogue written by
 * CatalogueGenerator and compiled by discbuild into a per-process temporary directory, or a disc
 * named by ORVELL_BENCH_DISC; its database is then opened. build() reads every key's posting list
 * and weights from the keyword files, builds and times the bare LMDB and FTS5 references from
 * those postings, and draws the queries from them. get() makes the data set once per process,
 * withXapian() adds the Xapian reference on its first call, and the destructor removes the
 * directory.
 */
#include "bench/guide/SearchDataset.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "bench/guide/BareLmdbIndex.h"
#include "bench/guide/Fts5Index.h"
#include "bench/guide/XapianIndex.h"
#include "discformat/RankFile.h"
#include "discformat/Database.h"
#include "framework/object/Archive.h"
#include "framework/object/BTree.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/gencatalog/CatalogueGenerator.h"

namespace fs = std::filesystem;

namespace {

// Each of the four query lists gets this many queries, all filled in the same loop of makeQueries.
constexpr int kQueriesPerKind = 300;

int sizeFromEnvironment(const char* name, int fallback) {
  // The catalogue's size can be made smaller for a quick run; the figures quoted are for the
  // default.
  const char* text = std::getenv(name);
  // A set value is clamped to at least 1, so an empty or non-numeric value gives 1 rather than the
  // fallback.
  return text ? std::max(1, std::atoi(text)) : fallback;
}

template <class Work>
BuildFigures measure(Work work) {
  // Only the two times are set here; callers fill in megabytes afterwards.
  BuildFigures figures;
  auto started = std::chrono::steady_clock::now();
  double processor = processorSeconds();
  work();
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  figures.processorSeconds = processorSeconds() - processor;
  return figures;
}

}  // namespace

double processorSeconds() {
  // RUSAGE_SELF counts the user and system time of the whole process, across all its threads.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double megabytesOf(const std::string& path) {
  std::error_code ec;
  std::uintmax_t bytes = 0;
  // A single file is counted here. For a file, the directory iterator sets ec and the loop adds
  // nothing, and a missing path gives 0.
  if (fs::is_regular_file(path, ec)) bytes = fs::file_size(path, ec);
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) bytes += it->file_size(ec);
  }
  // Mebibytes: 3,145,728 bytes gives 3.0.
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void splitResults(const std::vector<std::uint32_t>& results, std::vector<std::uint32_t>* artists,
                  std::vector<std::uint32_t>* albums) {
  // The results must be ascending, or at least have every id with a zero top byte before the rest.
  // For example, {5, 9, 0x01000003} splits after 9, giving artists {5, 9} and albums {0x01000003}.
  auto albumStart = std::partition_point(results.begin(), results.end(), [](std::uint32_t id) { return (id >> 24) == 0; });
  artists->assign(results.begin(), albumStart);
  albums->assign(albumStart, results.end());
}

SearchDataset& SearchDataset::get() {
  static SearchDataset dataset;
  return dataset;
}

SearchDataset& SearchDataset::withXapian() {
  SearchDataset& data = get();
  // The Xapian reference is built on the first call only.
  if (!data.xapianBuilt_) data.buildXapian();
  return data;
}

void SearchDataset::buildXapian() {
  xapianBuilt_ = true;
  std::fprintf(stderr, "bench_search: building the Xapian reference\n");
  // The postings are read again from the disc, because build() keeps none of them.
  std::vector<KeyPostings> postings = readPostings();
  bool ok = false;
  xapian = measure([&] { ok = XapianIndex().build(directory_ + "/xapian", postings); });
  if (!ok) std::exit(1);
  xapian.megabytes = megabytesOf(directory_ + "/xapian");
}

SearchDataset::SearchDataset() {
  // The process id keeps the directories of concurrent runs apart.
  directory_ = (fs::temp_directory_path() / ("orvell-search-bench-" + std::to_string(::getpid()))).string();
  build();
}

SearchDataset::~SearchDataset() {
  // The database value is released before the directory is removed.
  database_ = kivNil;
  std::error_code ec;
  fs::remove_all(directory_, ec);
}

void SearchDataset::build() {
  fs::create_directories(directory_);
  if (const char* given = std::getenv("ORVELL_BENCH_DISC"); given && *given) {
    // With a given disc nothing is generated or compiled. discbuild then keeps only its megabytes,
    // and artists and albums are counted from the opened database below.
    disc_ = given;
    std::fprintf(stderr, "bench_search: reading the disc at %s\n", disc_.c_str());
  } else {
    artists = sizeFromEnvironment("ORVELL_BENCH_ARTISTS", 100000);
    albums = sizeFromEnvironment("ORVELL_BENCH_ALBUMS", 500000);
    std::fprintf(stderr, "bench_search: writing a catalogue of %d artists and %d albums\n", artists, albums);
    const platform::Status written = CatalogueGenerator({artists, albums, 1}).write(directory_ + "/src");
    if (!written) {
      std::fprintf(stderr, "bench_search: %s\n", written.error().c_str());
      std::exit(1);
    }
    std::fprintf(stderr, "bench_search: compiling it with discbuild\n");
    bool built = false;
    // The timed work covers discbuild and its passes, not the writing of the catalogue.
    discbuild = measure([&] {
      DiscBuild build({directory_ + "/src", disc(), false});
      addCataloguePasses(build);
      built = build.run();
      if (!built) build.status().print(stderr);
    });
    if (!built) std::exit(1);
  }
  discbuild.megabytes = megabytesOf(disc());
  // keyword.dat and keyword.idx are the posting archive and the key index that readPostings walks;
  // the rank file is counted apart from them.
  keywordMegabytes = megabytesOf(disc() + "/media/data/keyword.dat") + megabytesOf(disc() + "/media/data/keyword.idx");
  rankMegabytes = megabytesOf(disc() + "/media/data/keyword.rnk");

  DatabaseSettings settings;
  std::string description = disc() + "/data/database.kiv";
  {
    Value stream = kivFileStream(description, KIV_STREAM_READ, false);
    settings.description = decodeValue(stream);
  }
  settings.sourceDisk = disc();
  database_ = Database::Open(settings);
  if (!disc_.empty()) {
    artists = static_cast<int>(asDatabase(database_)->CountOf("NAME"));
    albums = static_cast<int>(asDatabase(database_)->CountOf("ALBUM"));
  }

  std::fprintf(stderr, "bench_search: building the references\n");
  std::vector<KeyPostings> postings = readPostings();
  // Both references are built from the same postings, so their hits can be compared with the
  // guide's.
  bareLmdb = measure([&] { BareLmdbIndex().build(directory_ + "/bare.lmdb", postings); });
  bareLmdb.megabytes = megabytesOf(directory_ + "/bare.lmdb");
  fts5 = measure([&] { Fts5Index().build(directory_ + "/fts5.sqlite", postings); });
  fts5.megabytes = megabytesOf(directory_ + "/fts5.sqlite");
  makeQueries(postings);
}

std::vector<KeyPostings> SearchDataset::readPostings() const {
  std::vector<KeyPostings> all;
  Value archive = openArchive(makeString(disc() + "/media/data/keyword.dat"), false);
  std::unique_ptr<RankFile> ranking = RankFile::open(disc() + "/media/data/keyword.rnk");
  BTree tree;
  tree.open(disc() + "/media/data/keyword.idx", BTree::kFileKind, BTree::kModeRead);
  // Finding the empty key puts the cursor on the first key, so the loop visits every key in key
  // order. kFoundNext means the cursor sits on the next key after a miss.
  int rc = tree.find(BTree::kKeyNumber, "", nullptr, 0);
  while (rc == BTree::kOk || rc == BTree::kFoundNext) {
    auto data = tree.currentData();
    Value items = decodeFromBytes(data.data(), data.size());
    // A key's data is a list of archive item numbers. A key whose data does not decode to an int
    // list is skipped.
    if (kivIntList* list = asIntList(items)) {
      KeyPostings p{std::string(tree.currentKey()), {}, {}};
      for (KIVINT i = 0; i < list->count(); ++i) {
        Value posting = asArchive(archive)->getItem(list->ints()[i]);
        kivIntList* ids = asIntList(posting);
        if (ids) p.results.insert(p.results.end(), ids->ints(), ids->ints() + ids->count());
        // Weights come from the rank file item with the same number. A missing rank file, or a
        // count that differs from the ids, gives kUniformWeight for each id, so weights always has
        // as many entries as results.
        std::span<const std::uint8_t> w = ranking ? ranking->weights(list->ints()[i]) : std::span<const std::uint8_t>();
        if (ids && static_cast<KIVINT>(w.size()) == ids->count()) {
          p.weights.insert(p.weights.end(), w.begin(), w.end());
        } else if (ids) {
          p.weights.insert(p.weights.end(), static_cast<std::size_t>(ids->count()), rankweight::kUniformWeight);
        }
      }
      all.push_back(std::move(p));
    }
    rc = tree.next(BTree::kKeyNumber, nullptr, 0);
  }
  return all;
}

void SearchDataset::makeQueries(const std::vector<KeyPostings>& postings) {
  // The words of texts, most frequent first: keys without a prefix.
  std::vector<const KeyPostings*> words;
  for (const KeyPostings& p : postings) {
    // Besides keys with an underscore, the three named keys are left out of the word pool.
    if (p.key.find('_') == std::string::npos && p.key != "all" && p.key != "qemglobal" && p.key != "qemlocal") {
      words.push_back(&p);
    }
  }
  // stable_sort keeps the index's key order among words with equally long posting lists, so the
  // pool's order is the same every run.
  std::stable_sort(words.begin(), words.end(),
                   [](const KeyPostings* a, const KeyPostings* b) { return a->results.size() > b->results.size(); });
  // A fixed seed gives the same queries every run.
  SeededRandom random(2);
  // Ranks spread evenly on a logarithmic scale: as many rare words as common ones.
  auto rank = [&](std::size_t below) {
    double u = static_cast<double>(random.below(1u << 30)) / static_cast<double>(1u << 30);
    // u lies in [0, 1), so exp(u·ln below) lies in [1, below) and the rank in [0, below−1). For
    // example, below = 3000 and u = 0.5 give exp(4.003) ≈ 54.8, which is rank 53. The min guards
    // against rounding at the top.
    return std::min(below - 1, static_cast<std::size_t>(std::exp(u * std::log(static_cast<double>(below)))) - 1);
  };
  // below is capped at the pool's size, so word(3000) on a small catalogue draws from every word.
  auto word = [&](std::size_t below) { return words[rank(std::min(below, words.size()))]->key; };
  for (int i = 0; i < kQueriesPerKind; ++i) {
    std::string w = word(words.size());
    queries_[0].push_back({QueryKind::kOneWord, {w}, w, {}});
    // The AND words come only from the 3,000 most frequent words.
    std::vector<std::string> three = {word(3000), word(3000), word(3000)};
    queries_[1].push_back({QueryKind::kThreeWordAnd, three, three[0] + " " + three[1] + " " + three[2], {}});
    std::vector<std::string> group = {word(words.size()), word(words.size()), word(words.size())};
    // The OR group's text is the three words in parentheses, for example (river tide song).
    queries_[2].push_back({QueryKind::kOrGroup, group, "(" + group[0] + " " + group[1] + " " + group[2] + ")", {}});
    std::string prefix;
    while (prefix.size() < 3) prefix = word(words.size()).substr(0, 3);
    queries_[3].push_back({QueryKind::kPrefix, {prefix}, prefix + "*", {}});
  }
  for (auto& kind : queries_) {
    // value is the text as a string Value, the form that the guide's SearchKeywords takes.
    for (BenchQuery& q : kind) q.value = makeString(q.text);
  }
}
