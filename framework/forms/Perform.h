// Named actions: forms and controls talk to each other by performing actions (strings, matched
// exactly) with a data value, and get a value back.
#pragma once

#include <string_view>

#include "framework/object/Value.h"

// A control's perform, or a form's; any other target is reported as a bad type for
// "kivPerform(frmOrCtrl,action,data)" and gives nil. References are followed.
Value kivPerform(const Value& target, const Value& action, const Value& data = kivNil);
Value kivPerform(const Value& target, std::string_view action, const Value& data = kivNil);
