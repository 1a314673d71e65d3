// Where the data layer shows the user an expected failure ("Error getting data table"). The
// running guide puts its message dialog behind this; until then, and in tools and tests, the
// message goes to the framework's notices (standard error when none are installed), so that it
// is never lost.
#pragma once

#include <string_view>

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void ShowMessage(std::string_view text) = 0;
};

// Hands each message to the notices, after "orvell: ".
class StderrMessagePresenter final : public MessagePresenter {
 public:
  void ShowMessage(std::string_view text) override;
};
