// While a pass writes through the framework (archives, indexes, encoding), what the framework
// reports through kivError goes into the pass's status, naming what was being written.
#pragma once

#include <string>

#include "framework/object/Error.h"
#include "tools/discbuild/Status.h"

class FrameworkErrors {
 public:
  explicit FrameworkErrors(Status& diagnostics)
      : diagnostics_(diagnostics), scope_([this](const char* message) {
          diagnostics_.error(context_, oneLineMessage(message));
          return 0;
        }) {}

  // What later reports are about ("media/data/album.dat").
  void about(std::string context) { context_ = std::move(context); }

 private:
  Status& diagnostics_;
  std::string context_ = "discbuild";
  ScopedErrorHandler scope_;
};
