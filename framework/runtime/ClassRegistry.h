// The class registry: form and control resources are plain tables whose "Class" names the class
// to build. The application registers one prototype per class; the registry lives in the
// application's resource table under "Classes", so a form's own resources can stand in for it.
#pragma once

#include <functional>

#include "framework/object/Value.h"

// Adds a prototype (a new object that also implements kivRegistrable) under its class name;
// "Class already registered: " + name when the name is taken, and the first stays.
void registerClass(kivObject* prototype);

// A form (code 23) for a form table: the registered class its "Class" names, or a plain form.
Value makeForm(const Value& data);
// A control (code 22) for a control table; a table without "Class" is reported and still built.
Value makeControl(const Value& data);

// The plain classes built when no registered class matches; the forms layer installs
// kivFormObject and kivControlObject. Until then placeholders that only keep their table.
using PlainClassMaker = std::function<Value(const Value& data)>;
void setPlainFormMaker(PlainClassMaker maker);
void setPlainControlMaker(PlainClassMaker maker);

// Routes the notation's form and control forms and the encoding through the registry.
void installClassRegistry();
