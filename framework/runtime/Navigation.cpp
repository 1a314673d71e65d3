#include "framework/runtime/Navigation.h"

#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"

namespace {
FormOpener& opener() {
  static FormOpener o;
  return o;
}
}  // namespace

void setFormOpener(FormOpener o) { opener() = std::move(o); }

void openFormByName(const Value& name, const Value& data) {
  if (opener()) return opener()(name, data);
  kivApplication* app = theApplication();
  if (!app) return;
  Value form = loadResource(name);
  if (asForm(form)) app->currentForm = form;
}
