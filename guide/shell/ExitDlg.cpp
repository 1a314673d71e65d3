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

Value ExitDlg::className() const {
  static const Value name = makeString(kExitDlg);
  return name;
}

Value ExitDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new ExitDlg(data)); }

void ExitDlg::open(const Value& data) {
  GuideDlg::open(data);
  if (Value box = resolve(lookup(kDontShowAgainCheckbox)); asControl(box)) kivPerform(box, "Select", makeBool(false));
}

void ExitDlg::controlChosen(const Value& control) {
  Value keep = self();
  kivControlObject* c = asControl(resolve(control));
  Value id = c ? resolve(c->property(kIdentifier)) : kivNil;
  const std::string_view identifier = isString(id) ? stringView(id) : std::string_view();
  if (identifier == "Product Catalog") {
    // The catalogue program lies on the disc; a path that leaves the disc is not started.
    Value catalog = lookup(kCatalogPath);
    const std::string disc = getTextSetting(kSourceDisk, "");
    if (isString(catalog) && !disc.empty()) {
      const std::filesystem::path base = std::filesystem::weakly_canonical(disc);
      const std::filesystem::path program = std::filesystem::weakly_canonical(base / std::string(stringView(catalog)));
      const auto [end, _] = std::mismatch(base.begin(), base.end(), program.begin(), program.end());
      if (end == base.end() && std::filesystem::exists(program)) {
        runProgram(makeString(quotedText(program.string())));
      }
    }
    endDialog();
  } else if (identifier == "OnLine") {
    if (GuideApplication* app = theGuide(); app && app->services().openOnlinePage) app->services().openOnlinePage("OnLine");
    endDialog();
  } else {
    GuideDlg::controlChosen(control);
  }
}

Value ExitDlg::result() {
  Value r = GuideDlg::result();
  if (kivTableObject* t = asTable(r); t && accepted_) {
    Value box = resolve(lookup(kDontShowAgainCheckbox));
    const bool dontShow = asControl(box) && isTrue(kivPerform(box, "IsSelected"));
    t->put(kShowProgramExitDialog, makeBool(!dontShow));
  }
  return r;
}
