// The passes that turn the catalogue source into the guide's database, in the order they run:
//
//   ReadCataloguePass      SRC/catalogue/*.lst into a checked Catalogue
//   DataTablesPass         the data tables, key indexes, results archives and anniversaries
//   KeywordIndexPass       the keyword archive of posting lists and the keyword index
//   DescriptionPass        the "DatabaseTable" description and the genre names
//
// The four share one Catalogue, made by addCataloguePasses.
#pragma once

#include <memory>

#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/DiscPass.h"

class DiscBuild;

using SharedCatalogue = std::shared_ptr<Catalogue>;

class ReadCataloguePass final : public DiscPass {
 public:
  explicit ReadCataloguePass(SharedCatalogue catalogue) : catalogue_(std::move(catalogue)) {}
  const char* name() const override { return "reading the catalogue"; }
  bool run(DiscBuild& build) override;

 private:
  SharedCatalogue catalogue_;
};

class DataTablesPass final : public DiscPass {
 public:
  explicit DataTablesPass(SharedCatalogue catalogue) : catalogue_(std::move(catalogue)) {}
  const char* name() const override { return "writing the data tables and key indexes"; }
  bool run(DiscBuild& build) override;

 private:
  SharedCatalogue catalogue_;
};

class KeywordIndexPass final : public DiscPass {
 public:
  explicit KeywordIndexPass(SharedCatalogue catalogue) : catalogue_(std::move(catalogue)) {}
  const char* name() const override { return "writing the keyword index"; }
  bool run(DiscBuild& build) override;

 private:
  SharedCatalogue catalogue_;
};

class DescriptionPass final : public DiscPass {
 public:
  explicit DescriptionPass(SharedCatalogue catalogue) : catalogue_(std::move(catalogue)) {}
  const char* name() const override { return "writing the database description"; }
  bool run(DiscBuild& build) override;

 private:
  SharedCatalogue catalogue_;
};

// Adds the four passes to a build.
void addCataloguePasses(DiscBuild& build);
