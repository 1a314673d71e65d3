#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/CatalogueReader.h"
#include "tools/discbuild/DiscBuild.h"

bool ReadCataloguePass::run(DiscBuild& build) {
  CatalogueReader reader(build.source(), build.diagnostics(), build.showProgress());
  return reader.read(catalogue_.get());
}

void addCataloguePasses(DiscBuild& build) {
  auto catalogue = std::make_shared<Catalogue>();
  build.addPass(std::make_unique<ReadCataloguePass>(catalogue));
  build.addPass(std::make_unique<DataTablesPass>(catalogue));
  build.addPass(std::make_unique<KeywordIndexPass>(catalogue));
  build.addPass(std::make_unique<DescriptionPass>(catalogue));
}
