// One step of building a disc. A build runs its passes in order into a staging directory; the
// catalogue's passes read the catalogue and write the database, and the screens' passes (forms,
// pictures, sounds) are added the same way.
#pragma once

class DiscBuild;

class DiscPass {
 public:
  virtual ~DiscPass() = default;
  // A short name for progress and messages ("reading the catalogue").
  virtual const char* name() const = 0;
  // False when the pass failed; it has said why in the build's diagnostics.
  virtual bool run(DiscBuild& build) = 0;
};
