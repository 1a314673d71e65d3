// One step of building a disc. A build runs its passes in order into a staging directory; the
// catalogue's passes read the catalogue and write the database, and the screens' passes (forms,
// pictures, sounds) are added the same way.
#pragma once

#include "tools/discbuild/Status.h"

class DiscBuild;

class DiscPass {
 public:
  virtual ~DiscPass() = default;
  // A short name for progress and messages ("reading the catalogue").
  virtual const char* name() const = 0;
  // Good, or what went wrong; a pass that failed ends the build.
  virtual Status run(DiscBuild& build) = 0;
};
