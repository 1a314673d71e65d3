// The program: the guide on the framework, on the platform the command line asks for.
#include <memory>

#include "framework/runtime/Entry.h"
#include "guide/app/OrvellApplication.h"

int main(int argc, char** argv) {
  installFrameworkLayers();
  return kivMain(argc, argv, "orvell", [](const Value& arguments) -> std::unique_ptr<kivApplication> {
    return std::make_unique<OrvellApplication>(arguments);
  });
}
