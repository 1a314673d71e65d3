// The control library's two busiest redraws. A list viewer of 100,000 rows scrolled a page
// (Page Down, and back up with Page Up) draws its visible rows and scroll bar and shows them: the
// goal is under 2 ms a page. A character typed into a text field of 40 characters replaces the
// selection, measures and draws the field and shows it: the goal is under 1 ms a character.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/forms/Forms.h"
#include "framework/forms/FormObject.h"
#include "framework/graphics/GraphicsValues.h"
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
#include "guide/controls/GuideControls.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/TextField.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

// A headless program with a window and a form of one list viewer and one text field, both
// with the focus in turn.
class Program {
 public:
  Program() {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform_ = platform::createHeadlessPlatform(options);
    layers_ = std::make_unique<FrameworkLayers>(*platform_, ProgramDescription{}, FrameworkLayers::Options{false});
    registerGuideControls();
    if (!platform_->openWindow({})) std::abort();
    app_.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    form_ = decodeText(R"((form ("Resource Table" (table ("Control List" (list
        (control ("Class" "kivListViewer") ("Identifier" "List") ("Hot Spot" (rect 40 40 300 320)) ("Scroller Width" 14)
          ("Background Color" 16777215))
        (control ("Class" "kivTextField") ("Identifier" "Field") ("Hot Spot" (rect 380 40 220 22)) ("Margin" 2))))))))");
    app_.currentForm = form_;
    form()->open(kivNil);
    Value rows = makeList(100000, 100);
    for (int i = 0; i < 100000; ++i) asList(rows)->append(makeString("Artist number " + std::to_string(i) + " and the band"));
    list_ = form()->findControl(makeString("Identifier"), makeString("List"));
    field_ = form()->findControl(makeString("Identifier"), makeString("Field"));
    asControl(list_)->putProperty(makeString("List"), rows);
  }
  ~Program() {
    app_.currentForm = kivNil;
    app_.window = kivNil;
    app_.resources = kivNil;
    layers_.reset();
  }
  kivFormObject* form() { return asFormObject(form_); }
  kivListViewer* list() { return dynamic_cast<kivListViewer*>(asControl(list_)); }
  kivTextField* field() { return dynamic_cast<kivTextField*>(asControl(field_)); }
  void focus(const Value& control) { form()->setControlActive(control, true); }
  const Value& listValue() const { return list_; }
  const Value& fieldValue() const { return field_; }

 private:
  std::unique_ptr<platform::HeadlessPlatform> platform_;
  std::unique_ptr<FrameworkLayers> layers_;
  kivApplication app_;
  Value form_, list_, field_;
};

Program& program() {
  static Program p;
  return p;
}

void BM_ListViewerPageOf100000Rows(benchmark::State& state) {
  Program& p = program();
  p.focus(p.listValue());
  p.list()->selectIndex(50000, false, true);
  bool down = true;
  for (auto _ : state) {
    // Down to the end of a page and back, so the view stays in the middle of the list.
    p.form()->keyDown(down ? KIV_KEY_PAGE_DOWN : KIV_KEY_PAGE_UP, 0);
    down = !down;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewerPageOf100000Rows)->Unit(benchmark::kMicrosecond);

void BM_ListViewerWheelOf100000Rows(benchmark::State& state) {
  Program& p = program();
  p.focus(p.listValue());
  KIVINT step = 1;
  for (auto _ : state) {
    p.form()->mouseWheel(100, 100, step, 0);
    step = -step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewerWheelOf100000Rows)->Unit(benchmark::kMicrosecond);

void BM_TypingACharacterIntoAField(benchmark::State& state) {
  Program& p = program();
  p.focus(p.fieldValue());
  p.field()->putProperty(makeString("String Value"), makeString("Rhythm and blues of the late fifties"));
  p.field()->setSelection(p.field()->length(), -1);
  bool type = true;
  for (auto _ : state) {
    // A letter, then Backspace, so the field keeps its length.
    p.form()->keyDown(type ? 'x' : 8, 0);
    type = !type;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypingACharacterIntoAField)->Unit(benchmark::kMicrosecond);

}  // namespace
