// The guide's application object, as far as the program goes today: its identity and its
// classes. The guide's own screens and data come with their layers.
#pragma once

#include "framework/runtime/Application.h"
#include "framework/runtime/FrameworkLayers.h"

class OrvellApplication : public kivApplication {
 public:
  OrvellApplication(const Value& arguments, FrameworkLayers& layers);

  std::string windowTitle() const override { return "Orvella"; }
  std::string shortName() const override { return "Orvell"; }
  std::string productTitle() const override { return "Orvella"; }
  std::string versionString() const override { return "1.0"; }

  void initialize() override;
  // Opens the help file's page at the topic.
  void showHelp(KIVINT context) override;

  const Value& arguments() const { return arguments_; }
  // The framework's layers, with the platform and the MPEG audio service.
  FrameworkLayers& layers() { return layers_; }

 private:
  Value arguments_;
  FrameworkLayers& layers_;
};
