// Classes register through one template: registerClassAs<T>("Name") makes the prototype,
// gives it the name (one class may serve under several names, each a class to the screens and
// the saved history), checks its command and property tables for a name declared twice along
// its chain, and adds it to the registry.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormObject.h"
#include "framework/object/Table.h"
#include "framework/object/String.h"

namespace classtables {

// Reports each name the prototype's tables declare twice (through kivError); true when none.
bool checkDeclarations(const kivFormObject& prototype);
bool checkDeclarations(const kivControlObject& prototype);
// Adds the prototype to the registry (ownership passes to it).
void addPrototype(kivObject* prototype);

template <class T>
Value makeRegistered(const Value& data, const Value& name) {
  T* object = new T(data);
  object->setIdentity({name, &makeRegistered<T>});
  constexpr KIVINT type = std::is_base_of_v<kivControlObject, T> ? KIV_CONTROL_TYPE : KIV_FORM_TYPE;
  return Value::wrap(type, object);
}

}  // namespace classtables

// Registers T under `name`; false, after the error is reported, when T's tables declare a name
// twice (the class is then not registered: a screen naming it gets a plain object).
template <class T>
bool registerClassAs(std::string_view name) {
  static_assert(std::is_base_of_v<kivControlObject, T> || std::is_base_of_v<kivFormObject, T>);
  T* prototype = new T(makeTable());
  prototype->setIdentity({makeString(name), &classtables::makeRegistered<T>});
  if (!classtables::checkDeclarations(*prototype)) {
    delete prototype;
    return false;
  }
  classtables::addPrototype(prototype);
  return true;
}

// One registration of a table of them: a class under one name.
struct ClassRegistration {
  std::string_view name;
  bool (*add)(std::string_view name);
};

template <class T>
constexpr ClassRegistration registration(std::string_view name) {
  return {name, &registerClassAs<T>};
}

// Registers every class of a table; false when one was refused.
inline bool registerAll(std::span<const ClassRegistration> classes) {
  bool all = true;
  for (const ClassRegistration& c : classes) all = c.add(c.name) && all;
  return all;
}
