// Form resources from outside (a disc's ".frm" files): the form is read from the notation, made
// current and opened, and then handed pointer moves, presses, keys and redraws, so that every
// property a form, its controls and its buttons read meets damaged values. The first bytes, up
// to a "(", choose the input; the rest is the form's text.
//
// Presses always find their release already queued, so no tracking loop waits for input that
// will not come. Files are looked for in an empty directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "framework/forms/DialogObject.h"
#include "framework/forms/Forms.h"
#include "framework/forms/FormObject.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Error.h"
#include "framework/object/Notation.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/GuideControls.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

struct Program {
  Program() {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform = platform::createHeadlessPlatform(options);
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "orvell-fuzz-forms-empty";
    std::filesystem::create_directories(empty);
    putSetting("SourceDisk", makeString(empty.string()), false);
    layers = std::make_unique<FrameworkLayers>(*platform, ProgramDescription{}, FrameworkLayers::Options{false});
    registerGuideControls();
    if (!platform->openWindow({})) std::abort();
    app.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform->window(), 640, 480));
    // Pictures a form may name.
    asTable(app.resources)->put("Picture", makeContextImage(gfx::Surface::create(24, 16, 0x336699), kivNil));
    asTable(app.resources)->put("Mask", makeContextImage(gfx::Surface::create(24, 16, 0xFFFFFF), kivNil));
  }

  // Reports are let go, so the neutral results run on.
  ErrorLayer errors{[](const char*) { return 0; }, nullptr};
  std::unique_ptr<platform::HeadlessPlatform> platform;
  std::unique_ptr<FrameworkLayers> layers;
  kivApplication app;
};

void post(KIVINT kind, KIVINT x, KIVINT y, KIVINT data) {
  kivEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.data = data;
  e.flags = kind == KIV_EVENT_DRAG ? KIV_FLAG_BUTTON : 0;
  postEvent(e);
}

// One step of input for each byte of the prefix.
void act(kivFormObject& form, std::uint8_t byte) {
  const KIVINT x = (byte & 0x0F) * 43;
  const KIVINT y = ((byte >> 4) & 0x07) * 68;
  switch (byte >> 7) {
    case 0:
      form.mouseMove(x, y, 0);
      break;
    default:
      switch (byte & 3) {
        case 0:
          post(KIV_EVENT_DRAG, x + 7, y + 5, 0);
          post(KIV_EVENT_BUTTON_UP, x, y, 0);
          form.mouseDown(x, y, KIV_FLAG_BUTTON, 1);
          break;
        case 1:
          form.keyDown(byte & 0x10 ? 13 : 27, 0);
          break;
        case 2:
          kivPerform(form.self(), "Draw");
          break;
        default:
          form.close();
          form.open(kivNil);
          break;
      }
  }
  discardEvents(KIV_EVENT_ANY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Program program;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t start = input.find('(');
  if (start == std::string_view::npos || start > 32) return 0;
  // The click animation draws as many frames as its count says; a damaged count only costs time.
  if (input.find("AnimCount") != std::string_view::npos) return 0;

  Value form = decodeText(input.substr(start));
  kivFormObject* f = asFormObject(form);
  if (f) {
    program.app.currentForm = form;
    f->open(kivNil);
    for (std::size_t i = 0; i < start; ++i) {
      // Navigation may have made another form current.
      kivFormObject* current = asFormObject(program.app.currentForm);
      if (!current) break;
      Value keep = program.app.currentForm;
      act(*current, data[i]);
    }
    if (kivFormObject* current = asFormObject(program.app.currentForm)) current->close();
  }
  program.app.currentForm = kivNil;
  program.app.history = kivNil;
  if (DrawingContext* dc = screenDrawing()) {
    dc->setOrigin(0, 0);
    dc->resetClip();
  }
  return 0;
}
