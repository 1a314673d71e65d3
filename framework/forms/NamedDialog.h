// Dialog classes that differ from their base only by the class name their resources name them
// by: each is its own registered class, so screens can tell them apart and later grow their
// own behaviour without their resources changing.
#pragma once

#include <algorithm>
#include <cstddef>

#include "framework/object/String.h"

template <std::size_t N>
struct DialogClassName {
  constexpr DialogClassName(const char (&text)[N]) { std::copy_n(text, N, name); }
  char name[N];
};

template <class Base, DialogClassName Name>
class NamedDialog final : public Base {
 public:
  using Base::Base;
  Value className() const override {
    static const Value name = makeString(Name.name);
    return name;
  }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new NamedDialog(data)); }
};
