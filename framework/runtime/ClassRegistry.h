// The class registry: form and control resources are plain tables whose "Class" names the class
// to build. The application registers one prototype per class; the registry lives in the
// application's resource table under "Classes", so a form's own resources can stand in for it.
#pragma once

#include <functional>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"
#include "framework/runtime/Navigation.h"

struct ValueFactories;

// Adds a prototype (a new object that also implements kivRegistrable) under its class name;
// "Class already registered: " + name when the name is taken, and the first stays.
void registerClass(kivObject* prototype);

// A form (code 23) for a form table: the registered class its "Class" names, or a plain form.
Value makeForm(const Value& data);
// A control (code 22) for a control table; a table without "Class" is reported and still built.
Value makeControl(const Value& data);

using PlainClassMaker = std::function<Value(const Value& data)>;

// What the forms layer gives the registry: the plain classes built when no registered class
// matches (kivFormObject, kivControlObject) and navigation with history. Without them,
// placeholders that only keep their table, and forms opened by loading them.
struct FormClasses {
  PlainClassMaker plainForm;
  PlainClassMaker plainControl;
  FormOpener openForm;
};

// The class registry as a layer: routes the notation's form and control forms and the encoding
// through the registry. The registry it fills is its own table, handed to the application's
// resources; when the layer goes the table is emptied and taken out of them, so a later set of
// layers starts with no class registered.
class ClassRegistryLayer {
 public:
  ClassRegistryLayer(ValueFactories& factories, FormClasses forms);
  ~ClassRegistryLayer();
  ClassRegistryLayer(const ClassRegistryLayer&) = delete;
  ClassRegistryLayer& operator=(const ClassRegistryLayer&) = delete;

  const FormClasses& forms() const { return forms_; }
  // The table of prototypes by class name.
  const Value& classes() const { return classes_; }

 private:
  FormClasses forms_;
  Value classes_;
  LayerSlot<ClassRegistryLayer> slot_{&CurrentLayers::classes, this};
};
