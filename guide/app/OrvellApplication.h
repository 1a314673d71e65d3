// The guide's application object, as far as the program goes today: its identity, its cursors
// and the framework's values wired in. The guide's own screens and data come with their layers.
#pragma once

#include "framework/runtime/Application.h"

class OrvellApplication : public kivApplication {
 public:
  explicit OrvellApplication(const Value& arguments);

  std::string windowTitle() const override { return "Orvella"; }
  std::string shortName() const override { return "Orvell"; }
  std::string productTitle() const override { return "Orvella"; }
  std::string versionString() const override { return "1.0"; }

  void initialize() override;
  // Opens the help file's page at the topic.
  void showHelp(KIVINT context) override;

  const Value& arguments() const { return arguments_; }

 private:
  Value arguments_;
};

// Installs the classes and values of every framework layer, once, before the application runs.
void installFrameworkLayers();
