// The passes that turn the catalogue source into the guide's database, in the order they run:
//
//   ReadCataloguePass      SRC/catalogue/*.lst into a checked Catalogue
//   DataTablesPass         the data tables, key indexes, results archives and anniversaries
//   KeywordIndexPass       the keyword archive of posting lists and the keyword index
//   DescriptionPass        the "DatabaseTable" description and the genre names
//
// The four share one CatalogueBuild, made by addCataloguePasses.
#pragma once

#include <future>
#include <memory>

#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/DiscPass.h"
#include "tools/discbuild/KeywordPostings.h"

class DiscBuild;

// What the catalogue's passes share: the catalogue, and the keyword index's postings, which are
// gathered on a thread of their own from the moment the catalogue has been read while the data
// tables are written.
struct CatalogueBuild {
  Catalogue catalogue;
  std::future<std::unique_ptr<KeywordPostings>> keywords;

  void startKeywords(bool progress, KeywordPostings::Spill spill);
  // The postings, waiting for them, or gathering them now when that did not start.
  std::unique_ptr<KeywordPostings> takeKeywords(bool progress, KeywordPostings::Spill spill);
};

using SharedCatalogue = std::shared_ptr<CatalogueBuild>;

class ReadCataloguePass final : public DiscPass {
 public:
  explicit ReadCataloguePass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "reading the catalogue"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
};

class DataTablesPass final : public DiscPass {
 public:
  explicit DataTablesPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "writing the data tables and key indexes"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
};

class KeywordIndexPass final : public DiscPass {
 public:
  explicit KeywordIndexPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "writing the keyword index"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
};

class DescriptionPass final : public DiscPass {
 public:
  explicit DescriptionPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "writing the database description"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
};

// Where the keyword postings spill their sorted runs in this build.
KeywordPostings::Spill keywordSpill(DiscBuild& build);

// Adds the four passes to a build; the catalogue they share, for later passes.
SharedCatalogue addCataloguePasses(DiscBuild& build);
