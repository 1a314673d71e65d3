// The keyword postings of a catalogue too large to sort in memory: sorted runs spilled to files
// in a scratch directory, then merged into one file with every key's postings together, read
// back one key at a time. A run holds the postings of a stretch of records, grouped by key with
// keys ascending; since the runs follow the records in order, joining a key's pieces run by run
// keeps its list ascending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/object/Types.h"

class PostingRuns {
 public:
  // Files go into `directory`, made when the first run is written; it is removed with them.
  explicit PostingRuns(std::string directory) : directory_(std::move(directory)) {}
  ~PostingRuns();
  PostingRuns(const PostingRuns&) = delete;
  PostingRuns& operator=(const PostingRuns&) = delete;

  // Spills one run: key k's postings are results[starts[k]] up to results[starts[k + 1]], with
  // their weights beside them. False after setting error() when the file cannot be written.
  bool writeRun(const std::vector<std::size_t>& starts, const std::vector<KIVINT>& results,
                const std::vector<std::uint8_t>& weights);
  // Merges every run into one file and removes the runs; `starts` becomes, as above, where each
  // of the `keyCount` keys' postings begin in it.
  bool merge(std::size_t keyCount, std::vector<std::size_t>* starts);
  // Postings `from` up to `to` of the merged file.
  bool read(std::size_t from, std::size_t to, std::vector<KIVINT>* results, std::vector<std::uint8_t>* weights);

  // Runs merged at once; more are merged in steps.
  static constexpr std::size_t kFanIn = 64;

  std::size_t runCount() const { return runs_.size(); }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& path, const char* what);
  // Merges runs [first, last) into `path`: as a run (`blocks`), or as the final file, with each
  // key's start in `starts`. Removes the runs merged.
  bool mergeRuns(std::size_t first, std::size_t last, const std::string& path, bool blocks, std::size_t keyCount,
                 std::vector<std::size_t>* starts);

  std::string directory_;
  std::vector<std::string> runs_;
  std::string merged_;
  int mergedFd_ = -1;
  std::vector<char> buffer_;
  std::string error_;
};
