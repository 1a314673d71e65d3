// Installing the forms layer: the framework's plain form, dialog and control classes become what
// the class registry builds when a resource names no registered class, the encoding reads their
// property tables, and navigation with history opens forms by name.
#pragma once

#include "framework/object/Value.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/ClassRegistry.h"

// The encoding reads the forms layer's property tables through `factories`.
void installForms(ValueFactories& factories);
// The plain form, dialog and control classes and navigation with history, for the class registry.
FormClasses formClasses();

// A form of the framework's own classes from a table: a kivDialogObject when the table's "Class"
// is "kivDialogObject", otherwise a plain kivFormObject.
Value makePlainForm(const Value& data);
