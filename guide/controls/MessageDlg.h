// MessageDlg: a message and OK (and perhaps Cancel) buttons. The text given when it opens
// replaces the text of its "Message Text" label; the button whose "Identifier" is "OK" accepts
// and the one whose "Identifier" is "Cancel" cancels. AttentionDlg and ShopListOKCancelDlg are
// the same dialog under their own class names.
#pragma once

#include "guide/controls/GuideDlg.h"

class MessageDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  // "OK" and "Cancel".
  const FormCommands* commands() const override;
};

// Shows `text` in the guide's message dialog ("MessageDlg") and waits for the user.
void ShowMessage(const Value& text);
