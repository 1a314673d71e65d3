// Opening a form by name: through the navigation (with history) the forms layer hands the
// runtime layer when the owner makes it; without one, the named form is loaded and made current
// directly.
#pragma once

#include <functional>

#include "framework/object/Value.h"

using FormOpener = std::function<void(const Value& name, const Value& data)>;
void openFormByName(const Value& name, const Value& data);
