// One file of the catalogue: a list of entries in the text notation, "(list (table ...) ...)",
// read one entry at a time so that each entry's line is known and a large file never stands in
// memory as one value.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "framework/object/Value.h"
#include "tools/discbuild/Status.h"

class CatalogueFile {
 public:
  struct Entry {
    Value value;
    std::string_view text;  // the entry as written
    std::size_t line = 0;   // where it begins, from 1
  };

  // `shownName` is how messages name the file (its path below the disc source).
  CatalogueFile(std::string path, std::string shownName, Status& diagnostics)
      : path_(std::move(path)), shown_(std::move(shownName)), diagnostics_(diagnostics) {}

  ~CatalogueFile();
  CatalogueFile(const CatalogueFile&) = delete;
  CatalogueFile& operator=(const CatalogueFile&) = delete;

  bool exists() const;
  // Maps the whole file for reading; false after a report when it cannot be read.
  bool load();
  // Calls `each` for every entry in order, with the fraction of the file read so far for
  // progress. Notation errors are reported at their line; after one the rest of the file is
  // skipped, since where the next entry begins is no longer known.
  void forEach(const std::function<void(const Entry&)>& each, const std::function<void(std::size_t done, std::size_t total)>& progress = {});

  const std::string& shownName() const { return shown_; }
  std::size_t size() const { return text_.size(); }
  // The file's text, valid while this object lives.
  std::string_view text() const { return text_; }

 private:
  void skipBlanksAndComments(std::size_t* at) const;
  // The end of the entry that begins at `at` (after its closing parenthesis or quote), or npos
  // when the text ends first.
  std::size_t entryEnd(std::size_t at) const;
  std::size_t lineAt(std::size_t offset);
  // Drops the pages of the mapping before `upTo` from memory (not from the mapping).
  void releaseReadPages(std::size_t upTo);

  std::string path_;
  std::string shown_;
  Status& diagnostics_;
  // The file is mapped, not copied: a large catalogue is hundreds of megabytes of text.
  std::string_view text_;
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::size_t releasedTo_ = 0;
  std::size_t countedTo_ = 0;
  std::size_t countedLine_ = 1;
};
