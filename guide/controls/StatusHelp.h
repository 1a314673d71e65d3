// Status help: while the setting "ShowStatusHelp" is on, pointing at a text field, check box or
// label with a "Status Help" text shows that text in the form's "Form ToolTip" control, and
// leaving it hides the tip again.
#pragma once

#include "framework/forms/ControlObject.h"

namespace statushelp {

// Shows the tip for `control` at (x, y); the rollover token: non-nil when a tip was shown.
Value enter(kivControlObject& control, KIVINT x, KIVINT y);
// Hides the tip shown for the token.
void leave(const Value& token);

}  // namespace statushelp
