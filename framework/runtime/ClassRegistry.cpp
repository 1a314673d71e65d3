#include "framework/runtime/ClassRegistry.h"

#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"

namespace {

PlainClassMaker& plainForm() {
  static PlainClassMaker maker;
  return maker;
}

PlainClassMaker& plainControl() {
  static PlainClassMaker maker;
  return maker;
}

// The prototype registered under the data's "Class", or null.
kivRegistrable* registeredClass(const Value& data) {
  kivTableObject* table = asTable(data);
  if (!table) return nullptr;
  Value className = table->get("Class");
  kivApplication* app = theApplication();
  if (className.isNil() || !app || app->resources.isNil()) return nullptr;
  kivTableObject* registry = asTable(loadResource("Classes"));
  if (!registry) return nullptr;
  Value prototype = resolve(registry->get(className));
  return prototype.isShared() ? dynamic_cast<kivRegistrable*>(prototype.object()) : nullptr;
}

}  // namespace

void setPlainFormMaker(PlainClassMaker maker) { plainForm() = std::move(maker); }
void setPlainControlMaker(PlainClassMaker maker) { plainControl() = std::move(maker); }

void registerClass(kivObject* prototype) {
  Value wrapped = Value::wrap(KIV_OBJECT_TYPE, prototype);
  auto* registrable = dynamic_cast<kivRegistrable*>(prototype);
  kivApplication* app = theApplication();
  if (!registrable || !app) return;
  Value name = registrable->className();
  if (app->resources.isNil()) app->resources = makeTable();
  kivTableObject* resources = asTable(app->resources);
  Value classes = resources->get("Classes");
  if (!asTable(classes)) {
    classes = makeTable();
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
  if (form.isNil()) form = plainForm() ? plainForm()(data) : defaultValueFactories().form.make(data);
  if (kivFormProtocol* f = asForm(form); f && f->formName().isNil()) {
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
  return plainControl() ? plainControl()(data) : defaultValueFactories().control.make(data);
}

void installClassRegistry() {
  valueFactories().form.make = makeForm;
  valueFactories().control.make = makeControl;
}
