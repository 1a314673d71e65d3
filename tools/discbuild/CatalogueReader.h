// Reads the catalogue source (SRC/catalogue/*.lst) into a checked Catalogue: every field of the
// right kind, every key unique, every reference to an artist, album or description present.
// Everything wrong is reported with its file and line; the catalogue is usable only when
// nothing was.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/CatalogueFile.h"
#include "tools/discbuild/Status.h"

class FieldReader;

class CatalogueReader {
 public:
  // The catalogue's directory below the disc source.
  static constexpr const char* kDirectory = "catalogue";

  CatalogueReader(std::string sourceDirectory, Status& diagnostics, bool showProgress)
      : source_(std::move(sourceDirectory)), diagnostics_(diagnostics), showProgress_(showProgress) {}

  // False when anything was wrong (all of it reported).
  bool read(Catalogue* catalogue);

 private:
  using EntryReader = void (CatalogueReader::*)(FieldReader& fields);

  void readFile(const char* name, bool required, EntryReader reader);
  void readGenre(FieldReader& f);
  void readDescription(FieldReader& f);
  void readArtist(FieldReader& f);
  void readAlbum(FieldReader& f);
  void readCredit(FieldReader& f);
  void readReview(FieldReader& f);
  void readMedia(FieldReader& f);
  void readChart(FieldReader& f);
  void readAnniversary(FieldReader& f);
  void resolveAssociations();

  // Shared checks.
  bool knownDescriptions(FieldReader& f, const char* field, const std::vector<KIVINT>& ids);
  bool readAssociations(FieldReader& f, const char* field, KIVINT type, Artist* artist);
  KIVINT artistFor(FieldReader& f, const char* field, KIVINT key);
  KIVINT albumFor(FieldReader& f, const char* field, KIVINT key);
  bool readArticle(FieldReader& f, Article* article);
  // The line of an earlier entry, for "first at line N".
  static std::string firstAt(const SourcePlace& place);
  // An entry of the file being read whose key could not be read: references to it cannot be
  // told from references to nothing.
  void loseKey() { keyLost_ = true; }
  // True, after marking the entry failed without a message, when a key missing from `file`
  // (artists.lst, albums.lst, descriptions.lst) may be one of its entries that could not be read.
  bool followsFromLostEntries(FieldReader& f, const char* file);

  std::string source_;
  Status& diagnostics_;
  bool showProgress_;
  Catalogue* catalogue_ = nullptr;
  std::uint32_t fileIndex_ = 0;
  // The files ("catalogue/artists.lst") some of whose entries were lost to a reported problem.
  std::set<std::string> partlyRead_;
  bool keyLost_ = false;
};
