// The database of a disc directory, opened as the guide opens it: from the description
// "data/database.kiv" (or ".tbl") with the disc as "SourceDisk". For the subcommands that
// query a disc.
#pragma once

#include <string>
#include <vector>

#include "discformat/MessagePresenter.h"
#include "framework/object/Value.h"

namespace kivtool {

// Keeps what the database shows the user, to be reported as an error.
class CollectedMessages final : public MessagePresenter {
 public:
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

// The Database value, or nil after reporting what failed, naming the disc.
Value openDiscDatabase(const std::string& disc, MessagePresenter* messages);

}  // namespace kivtool
