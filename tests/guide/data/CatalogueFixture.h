// Helpers of the data layer's tests: scratch directories, the small catalogue fixture, building a
// disc from a catalogue and opening its database as the guide does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "discformat/MessagePresenter.h"
#include "framework/object/Value.h"

namespace fs = std::filesystem;

// A directory of its own under the system's temporary directory, removed afterwards.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  fs::path path_;
};

// Copies tests/guide/data/fixtures/small into `source` (which holds catalogue/ afterwards).
void copySmallCatalogue(const std::string& source);

struct BuildResult {
  bool ok = false;
  std::vector<std::string> messages;
  // Every message on one line, for assertion output.
  std::string all() const;
};
BuildResult buildDisc(const std::string& source, const std::string& output);

// Writes `entry` as the last entry of a catalogue file; the line it begins on.
std::size_t appendEntry(const std::string& file, const std::string& entry);
void writeFile(const std::string& file, const std::string& text);

// The elements of an integer list; none for any other value.
std::vector<KIVINT> ints(const Value& list);

// The disc's database, opened from its description with the disc as "SourceDisk".
Value openDiscDatabase(const std::string& disc, MessagePresenter* messages = nullptr);

// Keeps the messages the database shows.
class RecordingPresenter final : public MessagePresenter {
 public:
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};
