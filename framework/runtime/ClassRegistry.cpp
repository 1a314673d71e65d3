/*
 * Builds forms and controls from their resource tables by looking up the table's "Class" among
 * registered prototypes, and keeps that registry. registerClass files prototypes into the
 * "Classes" table of the application's resources, which is the current ClassRegistryLayer's own
 * table when a layer exists. makeForm and makeControl try registeredClass first, then the layer's
 * plain makers, then the default factories. The layer points the factories at these two functions
 * and, when it goes, takes its table out of the resources and empties it.
 */
#include "framework/runtime/ClassRegistry.h"

#include <vector>

#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"

namespace {

const PlainClassMaker* plainForm() {
  const ClassRegistryLayer* layer = currentLayers().classes;
  // Null both when no registry layer is current and when its maker is empty, so callers test one
  // thing.
  return layer && layer->forms().plainForm ? &layer->forms().plainForm : nullptr;
}

const PlainClassMaker* plainControl() {
  const ClassRegistryLayer* layer = currentLayers().classes;
  return layer && layer->forms().plainControl ? &layer->forms().plainControl : nullptr;
}

// The prototype registered under the data's "Class", or null.
kivRegistrable* registeredClass(const Value& data) {
  kivTableObject* table = asTable(data);
  if (!table) return nullptr;
  Value className = table->get("Class");
  kivApplication* app = theApplication();
  // A nil "Class", no application or no resources means no registered class; the lookup then goes
  // through loadResource, so whatever it finds under "Classes" is used.
  if (className.isNil() || !app || app->resources.isNil()) return nullptr;
  kivTableObject* registry = asTable(loadResource("Classes"));
  if (!registry) return nullptr;
  Value prototype = resolve(registry->get(className));
  // Only a shared object that implements kivRegistrable counts as a prototype; anything else under
  // the name gives null.
  return prototype.isShared() ? dynamic_cast<kivRegistrable*>(prototype.object()) : nullptr;
}

}  // namespace

void registerClass(kivObject* prototype) {
  Value wrapped = Value::wrap(KIV_OBJECT_TYPE, prototype);
  auto* registrable = dynamic_cast<kivRegistrable*>(prototype);
  kivApplication* app = theApplication();
  // Without an application, or for an object that is not kivRegistrable, the call does nothing and
  // reports nothing.
  if (!registrable || !app) return;
  Value name = registrable->className();
  if (app->resources.isNil()) app->resources = makeTable();
  kivTableObject* resources = asTable(app->resources);
  Value classes = resources->get("Classes");
  if (!asTable(classes)) {
    // The layer's own table when there is one, so that its removal takes the classes with it.
    const ClassRegistryLayer* layer = currentLayers().classes;
    classes = layer ? layer->classes() : makeTable();
    resources->put("Classes", classes);
  }
  if (asTable(classes)->contains(name)) {
    kivError(messageWith("Class already registered: ", name));
    return;
  }
  asTable(classes)->put(name, wrapped);
}

Value makeForm(const Value& data) {
  Value form;
  if (kivRegistrable* cls = registeredClass(data)) form = cls->newInstance(data);
  // A registered class whose newInstance gives nil falls through to the plain maker, as does data
  // with no matching class.
  if (form.isNil()) form = plainForm() ? (*plainForm())(data) : defaultValueFactories().form.make(data);
  if (kivFormProtocol* f = asForm(form); f && f->formName().isNil()) {
    // An unnamed form takes the data's "Name", failing that the class name of a registrable form:
    // data with Class "Menu" and no Name gives a form named "Menu".
    Value name = asTable(data) ? resolve(asTable(data)->get("Name")) : kivNil;
    if (name.isNil()) {
      if (auto* registrable = dynamic_cast<kivRegistrable*>(f)) name = registrable->className();
    }
    f->setFormName(name);
  }
  return form;
}

Value makeControl(const Value& data) {
  kivTableObject* table = asTable(data);
  // The placeholder maker reports a missing class itself.
  if ((!table || table->get("Class").isNil()) && plainControl()) {
    kivError(messageWith("Control data must have a 'Class' property:\n", data));
  }
  if (kivRegistrable* cls = registeredClass(data)) {
    Value control = cls->newInstance(data);
    if (!control.isNil()) return control;
  }
  return plainControl() ? (*plainControl())(data) : defaultValueFactories().control.make(data);
}

ClassRegistryLayer::ClassRegistryLayer(ValueFactories& factories, FormClasses forms)
    : forms_(std::move(forms)), classes_(makeTable()) {
  factories.form.make = makeForm;
  factories.control.make = makeControl;
}

ClassRegistryLayer::~ClassRegistryLayer() {
  if (kivApplication* app = theApplication()) {
    kivTableObject* resources = asTable(app->resources);
    // Removed only when the entry is this layer's table, compared by object, so a table put there
    // otherwise stays.
    if (resources && resources->get("Classes").object() == classes_.object()) resources->remove(makeString("Classes"));
  }
  // Whoever still holds the table finds it empty: the prototypes go now.
  if (kivTableObject* table = asTable(classes_)) {
    // The keys are gathered first so the walk over indices is not disturbed by the removals.
    std::vector<Value> names;
    for (KIVINT i = table->firstIndex(); i >= 0; i = table->nextIndex(i)) names.push_back(table->keyAt(i));
    for (const Value& name : names) table->remove(name);
  }
}
