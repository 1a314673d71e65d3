// SystemOptionsDlg: the options dialog. It shows the system options as check boxes (the three
// bandwidth boxes behave as one choice) and gives them back in its result.
#pragma once

#include <span>

#include "guide/controls/GuideDlg.h"

class SystemOptionsDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  // The three bandwidth boxes.
  const FormCommands* commands() const override;
  // "Accepted", the five single options and "MPEG Audio Quality" (1, 2 or 4).
  Value result() override;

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
};
