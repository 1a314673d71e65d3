#include <system_error>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/CatalogueReader.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/HotLinks.h"

KeywordPostings::Spill keywordSpill(DiscBuild& build) {
  return KeywordPostings::Spill{build.scratch("keyword-runs"), build.sortRunPostings()};
}

void CatalogueBuild::startKeywords(bool progress, KeywordPostings::Spill spill) {
  try {
    keywords = std::async(std::launch::async, [this, progress, spill = std::move(spill)] {
      return KeywordPostings::collect(catalogue, progress, spill);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the keyword pass gathers them itself.
  }
}

std::unique_ptr<KeywordPostings> CatalogueBuild::takeKeywords(bool progress, KeywordPostings::Spill spill) {
  if (keywords.valid()) return keywords.get();
  return KeywordPostings::collect(catalogue, progress, std::move(spill));
}

Status ReadCataloguePass::run(DiscBuild& build) {
  Status status;
  CatalogueReader reader(build.source(), status, build.showProgress());
  if (!reader.read(&state_->catalogue) || !checkHotLinks(state_->catalogue, status)) return status;
  // The catalogue stays as it is from here on, so the keyword postings can be gathered beside
  // the writing of the tables.
  state_->startKeywords(build.showProgress(), keywordSpill(build));
  return status;
}

SharedCatalogue addCataloguePasses(DiscBuild& build) {
  auto state = std::make_shared<CatalogueBuild>();
  build.addPass(std::make_unique<ReadCataloguePass>(state));
  build.addPass(std::make_unique<DataTablesPass>(state));
  build.addPass(std::make_unique<KeywordIndexPass>(state));
  build.addPass(std::make_unique<DescriptionPass>(state));
  return state;
}
