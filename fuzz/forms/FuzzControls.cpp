// Keyboard, text and pointer sequences on a dialog of the control library's controls: a text
// field, a list viewer of 40 rows, a combo box, a check box and a label. One dialog serves the
// whole process, each input going on from the state the last one left. Each pair of input bytes
// is one step (a key, a typed character, a press with its release, a drag, the
// wheel); after every step the invariants of the selections and the caret must hold, or the
// target aborts.
//
// Presses always find their release, and an Escape, already queued, so that no loop that follows
// a press (the combo box's open list above all) waits for input that will not come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/forms/Forms.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Notation.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/ComboBoxControl.h"
#include "guide/controls/GuideControls.h"
#include "guide/controls/GuideDialogs.h"
#include "guide/controls/GuideDlg.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/TextField.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

constexpr const char* kDialog = R"((form ("Class" "GuideDlg") ("Name" "Fuzz") ("Origin X" 0) ("Origin Y" 0)
  ("Width" 640) ("Height" 480) ("EnableTabbing" true)
  ("Resource Table" (table ("Control List" (list
    (control ("Class" "kivTextField") ("Identifier" "Field") ("Hot Spot" (rect 20 20 200 20)) ("Max Length" 40)
      ("String Value" "first words"))
    (control ("Class" "kivTextField") ("Identifier" "Narrow") ("Hot Spot" (rect 20 60 60 20)) ("Scrollable" false))
    (control ("Class" "kivListViewer") ("Identifier" "List") ("Hot Spot" (rect 260 20 200 160)) ("Scroller Width" 12)
      ("Allow Multiple Selection" true) ("Allow Empty Selection" true) ("Allow Deselection" true))
    (control ("Class" "ComboBoxControl") ("Identifier" "Combo") ("Hot Spot" (rect 20 220 160 20))
      ("Button Rect" (rect 140 0 20 20)) ("List" (list "Blues" "Country" "Disco" "Jazz" "Rock" "Soul")))
    (control ("Class" "CheckBox") ("Identifier" "Check") ("Hot Spot" (rect 20 300 120 16)) ("Text" "Remember"))
    (control ("Class" "TextLabel") ("Identifier" "Label") ("Text Area" (rect 20 340 200 20)) ("Default Text" "Label")))))))))";

struct Program {
  Program() {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform = platform::createHeadlessPlatform(options);
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "orvell-fuzz-controls-empty";
    std::filesystem::create_directories(empty);
    putSetting("SourceDisk", makeString(empty.string()), false);
    layers = std::make_unique<FrameworkLayers>(*platform, ProgramDescription{}, FrameworkLayers::Options{false});
    registerGuideControls();
    registerGuideDialogs();
    if (!platform->openWindow({})) std::abort();
    app.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform->window(), 640, 480));
  }

  // Reports are let go, so the neutral results run on.
  ErrorLayer errors{[](const char*) { return 0; }, nullptr};
  std::unique_ptr<platform::HeadlessPlatform> platform;
  std::unique_ptr<FrameworkLayers> layers;
  kivApplication app;
};

void post(KIVINT kind, KIVINT x, KIVINT y, KIVINT data, KIVINT flags) {
  kivEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.data = data;
  e.flags = flags;
  postEvent(e);
}

// Keys a user may press, besides typed characters.
constexpr KIVINT kKeys[] = {8,  9,  13, 27, 3,  22, 24, 26, KIV_KEY_DELETE, KIV_KEY_HOME, KIV_KEY_END, KIV_KEY_LEFT,
                            KIV_KEY_RIGHT, KIV_KEY_UP, KIV_KEY_DOWN, KIV_KEY_PAGE_UP, KIV_KEY_PAGE_DOWN, KIV_KEY_UNTYPABLE};
constexpr KIVINT kFlags[] = {0, KIV_FLAG_SHIFT, KIV_FLAG_CONTROL, KIV_FLAG_SHIFT | KIV_FLAG_CONTROL};

void press(GuideDlg& form, KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks, bool drag) {
  if (drag) post(KIV_EVENT_DRAG, x + 37, y + 23, 0, KIV_FLAG_BUTTON);
  post(KIV_EVENT_BUTTON_UP, x, y, 0, 0);
  post(KIV_EVENT_KEY, 0, 0, 27, 0);
  form.mouseDown(x, y, flags | KIV_FLAG_BUTTON, clicks);
}

void act(GuideDlg& form, std::uint8_t a, std::uint8_t b) {
  const KIVINT flags = kFlags[(a >> 3) & 3];
  switch (a & 7) {
    case 0:
    case 1:
      form.keyDown(kKeys[b % (sizeof kKeys / sizeof kKeys[0])], flags);
      break;
    case 2:
      form.keyDown(32 + b % 224, b & 0x80 ? KIV_FLAG_SHIFT : 0);
      break;
    case 3:
    case 4:
      press(form, (b & 0x0F) * 40 + 5, (b >> 4) * 28 + 5, flags, 1 + (a >> 6) % 3, (a & 0x20) != 0);
      break;
    case 5:
      form.mouseWheel((b & 0x0F) * 40, (b >> 4) * 28, static_cast<KIVINT>(b % 7) - 3, 0);
      break;
    case 6:
      form.mouseMove((b & 0x0F) * 40, (b >> 4) * 28, 0);
      break;
    default:
      form.keyDown(9, b & 1 ? KIV_FLAG_SHIFT : 0);
      break;
  }
  discardEvents(KIV_EVENT_ANY);
}

void check(bool condition) {
  if (!condition) std::abort();
}

void checkField(kivFormObject& form, const char* id) {
  kivTextField* f = dynamic_cast<kivTextField*>(asControl(form.findControl(makeString("Identifier"), makeString(id))));
  if (!f) return;
  const KIVINT n = static_cast<KIVINT>(f->text().size());
  check(f->length() == n);
  check(f->caret() >= 0 && f->caret() <= n);
  check(f->anchor() >= 0 && f->anchor() <= n);
  check(f->otherEnd() >= 0 && f->otherEnd() <= n);
  if (Value max = f->property("Max Length"); max.type() == KIV_INT_TYPE) check(n <= max.asInt());
}

void checkList(kivListViewer* v) {
  if (!v) return;
  const KIVINT count = v->itemCount();
  check(v->currentIndex() >= -1 && v->currentIndex() < count);
  check(v->topIndex() >= 0 && v->topIndex() <= std::max<KIVINT>(0, count - 1));
  const kivTableObject* selected = asTable(v->property("Selected Indexes"));
  if (!selected) return;
  for (KIVINT i = selected->firstIndex(); i >= 0; i = selected->nextIndex(i)) {
    const KIVINT row = kivIntValue(selected->keyAt(i));
    check(row >= 0 && row < count);
  }
}

void checkAll(kivFormObject& form) {
  checkField(form, "Field");
  checkField(form, "Narrow");
  checkList(dynamic_cast<kivListViewer*>(asControl(form.findControl(makeString("Identifier"), makeString("List")))));
  ComboBoxControl* combo = dynamic_cast<ComboBoxControl*>(asControl(form.findControl(makeString("Identifier"), makeString("Combo"))));
  if (combo) {
    check(!combo->isOpen());
    checkList(combo->listViewer());
  }
  // Whatever happened, the drawing state is the dialog's own.
  if (DrawingContext* dc = screenDrawing()) check(dc->origin() == (gfx::Point{0, 0}));
}

// The dialog, made and opened once for the process: an input goes on from where the last one
// left it, so long runs reach the deep states (a full field, a scrolled list, a combo box stepped
// through) that a fresh dialog for every input never gets to, and no input pays for reading and
// drawing the dialog.
GuideDlg& theDialog(Program& program) {
  static Value dialog = [&program] {
    Value d = decodeText(kDialog);
    GuideDlg* form = asGuideDlg(d);
    if (!form) std::abort();
    program.app.currentForm = d;
    form->open(kivNil);
    Value rows = makeList(40, 100);
    for (int i = 0; i < 40; ++i) asList(rows)->append(makeString((i % 3 ? "Row " : "\xC9tude ") + std::to_string(i)));
    if (Value list = form->findControl(makeString("Identifier"), makeString("List")); asControl(list))
      asControl(list)->putProperty(makeString("List"), rows);
    return d;
  }();
  return *asGuideDlg(dialog);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Program program;
  GuideDlg& form = theDialog(program);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    act(form, data[i], data[i + 1]);
    // Escape or Return ended it: the user opens it again, as it was.
    if (form.isDone()) form.setDone(0);
    if (program.app.currentForm.object() != &form) program.app.currentForm = form.self();
    checkAll(form);
  }
  if (DrawingContext* dc = screenDrawing()) {
    dc->setOrigin(0, 0);
    dc->resetClip();
  }
  return 0;
}
