#include "framework/runtime/Navigation.h"

#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"

void openFormByName(const Value& name, const Value& data) {
  if (const ClassRegistryLayer* layer = currentLayers().classes; layer && layer->forms().openForm) {
    // A copy: opening a form may make or remove layers in tests that drive it.
    FormOpener open = layer->forms().openForm;
    return open(name, data);
  }
  kivApplication* app = theApplication();
  if (!app) return;
  Value form = loadResource(name);
  if (asForm(form)) app->currentForm = form;
}
