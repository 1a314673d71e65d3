/*
 * Runs the exit question. It clears the "Don't Show This Again" box on each open, starts the
 * catalogue program or the online page from its two buttons, and on acceptance hands back whether
 * the question should show next time.
 */
#include "guide/shell/ExitDlg.h"

#include <filesystem>
#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

void ExitDlg::open(const Value& data) {
  GuideDlg::open(data);
  if (Value box = resolve(lookup(kDontShowAgainCheckbox)); asControl(box)) kivPerform(box, "Select", makeBool(false));
}

const FormCommands* ExitDlg::commands() const {
  static const FormCommands table = FormCommands::of<ExitDlg>(
      "ExitDlg", GuideDlg::commands(), {{"Product Catalog", &ExitDlg::productCatalogCommand}, {"OnLine", &ExitDlg::onlineCommand}});
  return &table;
}

void ExitDlg::productCatalogCommand() {
  // The catalogue program lies on the disc; a path that leaves the disc is not started.
  Value catalog = lookup(kCatalogPath);
  const std::string disc = getTextSetting(kSourceDisk, "");
  // Without a string path or a source disc nothing is started, but the dialog still ends.
  if (isString(catalog) && !disc.empty()) {
    const std::filesystem::path base = std::filesystem::weakly_canonical(disc);
    const std::filesystem::path program = std::filesystem::weakly_canonical(base / std::string(stringView(catalog)));
    // weakly_canonical resolves ".." and links first, and the mismatch must run through every
    // component of the disc's path, so a catalogue path such as "../x" that resolves outside the
    // disc is not started.
    const auto [end, _] = std::mismatch(base.begin(), base.end(), program.begin(), program.end());
    if (end == base.end() && std::filesystem::exists(program)) {
      runProgram(makeString(quotedText(program.string())));
    }
  }
  endDialog();
}

void ExitDlg::onlineCommand() {
  if (GuideApplication* app = theGuide(); app && app->services().openOnlinePage) app->services().openOnlinePage("OnLine");
  endDialog();
}

Value ExitDlg::result() {
  Value r = GuideDlg::result();
  // Only an accepted dialog writes the flag; a missing check box counts as unticked, so the
  // question stays on.
  if (kivTableObject* t = asTable(r); t && accepted_) {
    Value box = resolve(lookup(kDontShowAgainCheckbox));
    const bool dontShow = asControl(box) && isTrue(kivPerform(box, "IsSelected"));
    t->put(kShowProgramExitDialog, makeBool(!dontShow));
  }
  return r;
}
