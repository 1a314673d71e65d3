#include "guide/shell/SystemOptionsDlg.h"

#include <string_view>

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

struct BandwidthBox {
  const char* checkBox;
  KIVINT quality;
};
constexpr BandwidthBox kBandwidthBoxes[] = {
    {"Full Bandwidth Checkbox", 1},
    {"Half Bandwidth Checkbox", 2},
    {"Quarter Bandwidth Checkbox", 4},
};

}  // namespace

std::span<const SystemOptionsDlg::OptionBox> SystemOptionsDlg::optionBoxes() {
  static const OptionBox boxes[] = {
      {"Full Window Video Checkbox", kFullWindowVideo},
      {"Exit Dialog Checkbox", kShowProgramExitDialog},
      {"This Day In Music Checkbox", kShowThisDayInMusic},
      {"Play Audio Tutorial Checkbox", kPlayAudioTutorial},
      {"Use Floating Point Checkbox", kMpegUseFloatingPoint},
      {"Mute Checkbox", kSoundMuted},
  };
  return boxes;
}

void SystemOptionsDlg::open(const Value& data) {
  GuideDlg::open(data);
  kivTableObject* options = asTable(data);
  for (const OptionBox& box : optionBoxes()) {
    Value selected = makeBool(options && isTrue(options->get(box.option)));
    if (Value c = resolve(lookup(box.checkBox)); asControl(c)) kivPerform(c, "Select", selected);
  }
  const KIVINT quality = options ? options->get(kMpegAudioQuality).asInt() : 2;
  // A quality the decoder does not offer shows as half bandwidth.
  selectBandwidth(quality == 1 || quality == 4 ? quality : 2);
}

void SystemOptionsDlg::selectBandwidth(KIVINT quality) {
  for (const BandwidthBox& box : kBandwidthBoxes) {
    if (Value c = resolve(lookup(box.checkBox)); asControl(c)) kivPerform(c, "Select", makeBool(box.quality == quality));
  }
}

bool SystemOptionsDlg::isBoxSelected(const char* checkBox) {
  Value box = resolve(lookup(checkBox));
  return asControl(box) && isTrue(kivPerform(box, "IsSelected"));
}

const FormCommands* SystemOptionsDlg::commands() const {
  using D = SystemOptionsDlg;
  // A bandwidth box chosen clears the other two.
  static const FormCommands table = FormCommands::of<D>("SystemOptionsDlg", GuideDlg::commands(), {
      {"Full Bandwidth", [](D& d, const Value&) { return d.selectBandwidth(1), kivNil; }},
      {"Half Bandwidth", [](D& d, const Value&) { return d.selectBandwidth(2), kivNil; }},
      {"Quarter Bandwidth", [](D& d, const Value&) { return d.selectBandwidth(4), kivNil; }},
  });
  return &table;
}

Value SystemOptionsDlg::result() {
  Value r = GuideDlg::result();
  kivTableObject* t = asTable(r);
  // A cancelled dialog gives back nothing to store.
  if (!t || !accepted_) return r;
  for (const OptionBox& box : optionBoxes()) t->put(box.option, makeBool(isBoxSelected(box.checkBox)));
  KIVINT quality = 4;
  if (isBoxSelected(kBandwidthBoxes[0].checkBox)) {
    quality = 1;
  } else if (isBoxSelected(kBandwidthBoxes[1].checkBox)) {
    quality = 2;
  }
  t->put(kMpegAudioQuality, makeInt(quality));
  return r;
}
