// Answers a script's questions from the running program: the picture the window shows, the
// current form or dialog with its names, the texts it drew and where its controls are.
#pragma once

#include "platform/core/Platform.h"
#include "platform/core/script/ScriptDriver.h"

class ProgramScriptHost final : public platform::ScriptHost {
 public:
  explicit ProgramScriptHost(platform::Platform& platform) : platform_(platform) {}

  platform::Status saveScreenshot(const std::string& path) override;
  std::vector<std::string> currentFormNames() override;
  std::string shownText() override;
  platform::Result<platform::Point> controlPoint(const std::string& identifier) override;
  std::vector<std::string> layoutProblems() override;
  void requestQuit() override;
  std::string focusedName() override;
  std::vector<std::string> focusNames() override;
  std::vector<std::string> focusIds() override;
  int focusIndex() override;
  bool inDialog() override;
  // On standard error, so that a test's log shows how far a walk went.
  void note(const std::string& message) override;
  // The driver keeps the reason; the entry prints it with the exit status.
  void scriptFailed(const std::string& message) override;

 private:
  platform::Platform& platform_;
};
