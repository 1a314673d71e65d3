/*
 * Fills the options dialog from a table of system options and reads it back. open selects each
 * option check box and one bandwidth box, then fillSpeechBoxes loads the voice and rate combo
 * boxes. The three bandwidth commands keep a single box selected as the user clicks. When the
 * dialog was accepted, result writes every check box, the audio quality, and the speech voice and
 * rate into the base result table. Controls the dialog lacks are skipped throughout, so the speech
 * options then pass through unchanged.
 */
#include "guide/shell/SystemOptionsDlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// Each bandwidth check box and the audio quality it stands for.
struct BandwidthBox {
  const char* checkBox;
  KIVINT quality;
};
constexpr BandwidthBox kBandwidthBoxes[] = {
    {"Full Bandwidth Checkbox", 1},
    {"Half Bandwidth Checkbox", 2},
    {"Quarter Bandwidth Checkbox", 4},
};

constexpr const char* kVoiceBox = "Speech Voice ComboBox";
constexpr const char* kRateBox = "Speech Rate ComboBox";

}  // namespace

std::span<const SystemOptionsDlg::SpeechRate> SystemOptionsDlg::speechRates() {
  // Words a minute. Normal, at index 1, is also the starting pick in fillSpeechBoxes.
  static const SpeechRate rates[] = {{"Slow", 130}, {"Normal", 175}, {"Quick", 230}, {"Fast", 300}};
  return rates;
}

// Keeps the options' voice and rate as they came, so result can pass them on. The voice list is
// the engine's voices. The chosen voice is put first when the engine lacks it or fails to load, so
// the box can always show it. With no voice option, the SpeechSettings default is the chosen one.
void SystemOptionsDlg::fillSpeechBoxes(const kivTableObject* options) {
  const Value voice = options ? options->get(kSpeechVoice) : kivNil;
  speechVoice_ = voice;
  speechRate_ = options ? options->get(kSpeechRate) : kivNil;
  const std::string chosen = isString(voice) ? std::string(stringView(voice)) : SpeechSettings{}.voice;
  if (Value box = resolve(lookup(kVoiceBox)); asControl(box)) {
    Value names = makeList();
    GuideApplication* app = theGuide();
    std::vector<std::string> voices;
    if (app && app->speech().load()) voices = app->speech().voices();
    if (std::find(voices.begin(), voices.end(), chosen) == voices.end()) voices.insert(voices.begin(), chosen);
    for (const std::string& name : voices) asList(names)->append(makeString(name));
    kivPerform(box, "Set List But Don't Redraw", names);
    asControl(box)->putProperty(makeString("String Value"), makeString(chosen));
  }
  if (Value box = resolve(lookup(kRateBox)); asControl(box)) {
    const Value rate = options ? options->get(kSpeechRate) : kivNil;
    const KIVINT wpm = rate.is(KIV_INT_TYPE) ? rate.asInt() : SpeechSettings{}.rate;
    Value names = makeList();
    // The rate nearest the remembered one is shown.
    const SpeechRate* nearest = &speechRates()[1];
    for (const SpeechRate& r : speechRates()) {
      asList(names)->append(makeString(r.name));
      if (std::abs(r.wordsPerMinute - wpm) < std::abs(nearest->wordsPerMinute - wpm)) nearest = &r;
    }
    kivPerform(box, "Set List But Don't Redraw", names);
    asControl(box)->putProperty(makeString("String Value"), makeString(nearest->name));
  }
}

// The combo box's "String Value", or an empty string when the control is missing or holds no
// string.
std::string SystemOptionsDlg::chosenText(const char* comboBox) {
  kivControlObject* c = asControl(resolve(lookup(comboBox)));
  const Value v = c ? c->getProperty(makeString("String Value")) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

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
    // A box is selected only when its option is true in the table. Without a table every box is
    // cleared.
    Value selected = makeBool(options && isTrue(options->get(box.option)));
    if (Value c = resolve(lookup(box.checkBox)); asControl(c)) kivPerform(c, "Select", selected);
  }
  // Without an options table the quality defaults to 2, half bandwidth.
  const KIVINT quality = options ? options->get(kMpegAudioQuality).asInt() : 2;
  // A quality the decoder does not offer shows as half bandwidth.
  selectBandwidth(quality == 1 || quality == 4 ? quality : 2);
  fillSpeechBoxes(options);
}

// Sends "Select" with true to the box whose quality matches and false to the others. A quality
// matching none clears all three.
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
  // The quality starts at 4 and is lowered by the first selected box, checked Full then Half, so a
  // dialog with no bandwidth box selected reads as quarter.
  KIVINT quality = 4;
  if (isBoxSelected(kBandwidthBoxes[0].checkBox)) {
    quality = 1;
  } else if (isBoxSelected(kBandwidthBoxes[1].checkBox)) {
    quality = 2;
  }
  t->put(kMpegAudioQuality, makeInt(quality));
  // The speech values as they came are written first, then overwritten by the boxes' choices, so a
  // dialog without speech boxes keeps them. An empty voice text, or a rate text matching no name,
  // also leaves the earlier value.
  if (!speechVoice_.isNil()) t->put(kSpeechVoice, speechVoice_);
  if (!speechRate_.isNil()) t->put(kSpeechRate, speechRate_);
  if (asControl(resolve(lookup(kVoiceBox)))) {
    if (const std::string voice = chosenText(kVoiceBox); !voice.empty()) t->put(kSpeechVoice, makeString(voice));
  }
  if (asControl(resolve(lookup(kRateBox)))) {
    const std::string rate = chosenText(kRateBox);
    for (const SpeechRate& r : speechRates())
      if (rate == r.name) t->put(kSpeechRate, makeInt(r.wordsPerMinute));
  }
  return r;
}
