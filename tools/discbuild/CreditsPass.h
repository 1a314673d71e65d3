// CreditsPass: the guide's own credits as a rich-text file, "credits.rtf" in the disc's root,
// which the credits dialog shows: the people who made the guide, then what the catalogue itself
// credits (the essayists and the photographers, each named once) and how much the disc holds.
#pragma once

#include <string>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscPass.h"

class CreditsPass final : public DiscPass {
 public:
  explicit CreditsPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "writing the credits"; }
  Status run(DiscBuild& build) override;

  // The credits' rich text for a catalogue; text from the catalogue is escaped, so a brace or a
  // backslash in a name shows as written.
  static std::string compose(const Catalogue& catalogue);

 private:
  SharedCatalogue state_;
};
