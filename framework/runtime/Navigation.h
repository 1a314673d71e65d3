// Opening a form by name. The forms layer installs its navigation (with history) here; until
// it does, the named form is loaded and made current directly.
#pragma once

#include <functional>

#include "framework/object/Value.h"

using FormOpener = std::function<void(const Value& name, const Value& data)>;
void setFormOpener(FormOpener opener);
void openFormByName(const Value& name, const Value& data);
