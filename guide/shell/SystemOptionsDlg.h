// SystemOptionsDlg: the options dialog. It shows the system options as check boxes (the three
// bandwidth boxes behave as one choice) and gives them back in its result.
#pragma once

#include <span>
#include <string>

#include "framework/object/Table.h"
#include "guide/controls/GuideDlg.h"

class SystemOptionsDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  // The three bandwidth boxes.
  const FormCommands* commands() const override;
  // "Accepted", the five single options, "MPEG Audio Quality" (1, 2 or 4), and the speech's
  // "Speech Voice" and "Speech Rate".
  Value result() override;

  // The rates the speech box offers: the name shown and words a minute.
  struct SpeechRate {
    const char* name;
    KIVINT wordsPerMinute;
  };
  static std::span<const SpeechRate> speechRates();

  // The check box of one option, and the option it stands for.
  struct OptionBox {
    const char* checkBox;
    const char* option;
  };
  static std::span<const OptionBox> optionBoxes();

 private:
  // Selects the bandwidth box for quality 1, 2 or 4 and clears the other two.
  void selectBandwidth(KIVINT quality);
  bool isBoxSelected(const char* checkBox);
  // The voices espeak-ng offers (the chosen one alone when it cannot be loaded) and the rates.
  void fillSpeechBoxes(const kivTableObject* options);
  std::string chosenText(const char* comboBox);

  // The speech options as they came, kept when the disc's dialog has no boxes for them.
  Value speechVoice_;
  Value speechRate_;
};
