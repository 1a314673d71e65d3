// A disc build: the passes that turn a disc source directory into a disc directory. Everything is
// written into a staging directory beside the output, which replaces the output only when every
// pass succeeded, so a failed build never leaves a partial disc and an old disc stays whole.
#pragma once

#include <filesystem>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/discbuild/DiscPass.h"
#include "tools/discbuild/Status.h"

struct DiscBuildOptions {
  std::string source;   // the disc source directory
  std::string output;   // the disc directory to make
  bool progress = true;  // progress lines on standard error
  // The program's class declarations (orvell-classes); the screens' control keys are checked
  // against them when given.
  std::string classes = {};
  // Keyword postings sorted in memory at a time; more are spilled to scratch files as sorted
  // runs and merged. 0 for the default (KeywordPostings::kDefaultRunPostings).
  std::size_t sortRunPostings = 0;
};

class DiscBuild {
 public:
  explicit DiscBuild(DiscBuildOptions options);
  ~DiscBuild();
  DiscBuild(const DiscBuild&) = delete;
  DiscBuild& operator=(const DiscBuild&) = delete;

  // Makes an interrupted build (SIGINT, SIGTERM, SIGHUP) remove its staging directory before the
  // process ends. Call first thing in main, before any thread starts.
  static void removeStagingOnSignals();

  void addPass(std::unique_ptr<DiscPass> pass);
  // Runs every pass into the staging directory and puts it in place of the output. False when
  // anything failed; status() says what, and nothing of the output has changed.
  bool run();

  const std::string& source() const { return options_.source; }
  const std::string& classesFile() const { return options_.classes; }
  // The directory passes write into while the build runs.
  const std::string& staging() const { return staging_; }
  // A path below the staging directory, with its directory made.
  std::string output(std::string_view relative);
  // A path for a pass's temporary files, in a scratch directory inside the staging directory, so
  // that an interrupted build takes them with it; the scratch directory never reaches the disc.
  std::string scratch(std::string_view name) const;
  std::size_t sortRunPostings() const;
  // The problems of the run: of its passes, and of preparing and installing the disc.
  const Status& status() const { return status_; }
  // Removes the lock files the B-tree library leaves beside index files written in `relative`:
  // a disc is read without locks, and nothing else has the staging directory open.
  void removeIndexLocks(std::string_view relative);
  bool showProgress() const { return options_.progress; }

 private:
  bool prepare();
  bool install();
  void removeStaging();
  void removeStaleDirectories(const std::filesystem::path& out);

  DiscBuildOptions options_;
  std::vector<std::unique_ptr<DiscPass>> passes_;
  Status status_;
  std::string staging_;
};
