// Where the data layer shows the user an expected failure ("Error getting data table"). The
// running guide puts its message dialog behind this; until then, and in tools and tests, the
// message goes to standard error so that it is never lost.
#pragma once

#include <string_view>

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void ShowMessage(std::string_view text) = 0;
};

// Writes each message as a line on standard error.
class StderrMessagePresenter final : public MessagePresenter {
 public:
  void ShowMessage(std::string_view text) override;
};
