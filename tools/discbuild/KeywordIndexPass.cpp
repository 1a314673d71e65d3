// The keyword index: every key the guide and the search use, each with its posting list, the
// ascending ResultIds of the artists and albums listed under it. The posting lists go into the
// keyword archive, one item each, and the keyword index maps each key to a list holding the
// number of its item. CATALOGUE.md lists the keys. Beside them goes the ranking file: the weight
// of each entry of each posting list, and the prominence and name order of every record
// (discformat/RankFile.h).
#include <algorithm>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "discformat/PostingLists.h"
#include "discformat/RankFile.h"
#include "framework/object/Archive.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/DiscLayout.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/KeywordPostings.h"
#include "tools/discbuild/Progress.h"
#include "tools/discbuild/RankFigures.h"

namespace {

void writeRanking(DiscBuild& build, const Catalogue& catalogue, RankFileContents contents, Status& status) {
  RankFigures figures = rankFigures(catalogue);
  contents.artistProminence = std::move(figures.artistProminence);
  contents.albumProminence = std::move(figures.albumProminence);
  contents.artistNameOrder = std::move(figures.artistNameOrder);
  contents.albumNameOrder = std::move(figures.albumNameOrder);
  const std::string path = build.output(rankFilePath(std::string(disclayout::kDataDirectory) + "/" + disclayout::kKeywordArchive));
  const std::string bytes = encodeRankFile(contents);
  if (bytes.empty()) {
    status.error(path, "the catalogue is too large for the ranking file");
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) status.error(path, "could not be written");
}

// Writes the keyword archive and index; the weights of each archive item in `ranking`.
void writeKeywords(DiscBuild& build_, KeywordPostings& postings_, RankFileContents* ranking, Status& status) {
  FrameworkErrors errors(status);
  std::string dataDirectory = std::string(disclayout::kDataDirectory) + "/";
  errors.about(dataDirectory + disclayout::kKeywordArchive);
  Value archive = createArchive(makeString(build_.output(dataDirectory + disclayout::kKeywordArchive)),
                                static_cast<KIVINT>(postings_.size()) + 1);
  errors.about(dataDirectory + disclayout::kKeywordIndex);
  Value index = makeIndex(build_.output(dataDirectory + disclayout::kKeywordIndex), true, true, false);
  kivArchiveObject* items = asArchive(archive);
  KeywordIndex* keys = asKeywordIndex(index);
  if (!items || !keys) return;

  // Keys in byte order, so the files come out the same for the same catalogue and the index is
  // filled from left to right.
  std::vector<KeywordPostings::KeyId> order(postings_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<KeywordPostings::KeyId>(i);
  std::sort(order.begin(), order.end(), [&](KeywordPostings::KeyId a, KeywordPostings::KeyId b) { return postings_.text(a) < postings_.text(b); });

  Progress progress(build_.showProgress(), "writing the keyword index", order.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    std::span<KIVINT> list = postings_.list(order[n]);
    if (list.empty()) continue;
    // Ascending already, since records were added in order.
    std::span<std::uint8_t> weights = postings_.weights(order[n]);
    KIVINT item = items->itemCount();
    items->addItem(postingsToIntList(list));
    if (ranking->weights.size() <= static_cast<std::size_t>(item)) ranking->weights.resize(static_cast<std::size_t>(item) + 1);
    ranking->weights[static_cast<std::size_t>(item)].assign(weights.begin(), weights.end());
    Value itemList = makeList(1, 100, KIV_INT_ELEMENTS);
    asIntList(itemList)->appendInt(item);
    keys->put(makeString(postings_.text(order[n])), itemList);
    progress.advance(n);
  }
  progress.finish();
}

}  // namespace

Status KeywordIndexPass::run(DiscBuild& build) {
  Status status;
  {
    RankFileContents ranking;
    {
      std::unique_ptr<KeywordPostings> postings = state_->takeKeywords(build.showProgress(), keywordSpill(build));
      if (postings->error().empty()) writeKeywords(build, *postings, &ranking, status);
      if (!postings->error().empty()) status.error(postings->error() + " (a sorted run of the keyword index)");
    }
    if (status.ok()) writeRanking(build, state_->catalogue, std::move(ranking), status);
  }
  build.removeIndexLocks(disclayout::kDataDirectory);
  return status;
}
