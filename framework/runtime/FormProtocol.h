// What the runtime asks of forms and of the classes the registry builds. The forms layer's
// kivFormObject implements kivFormProtocol; every class that can be named in a resource
// implements kivRegistrable.
#pragma once

#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

// Classes that can be built by name from a property table.
class kivRegistrable {
 public:
  virtual ~kivRegistrable() = default;
  // The class name, a string value.
  virtual Value className() const = 0;
  // A new object of the same class built from the data table, wrapped with its type code.
  virtual Value newInstance(const Value& data) = 0;
};

// The current form: the application hands it input, and the resource manager asks it for names
// before it looks on disc.
class kivFormProtocol : public kivPropertyObject {
 public:
  // The form's own properties, then its loaded resources; nil when it knows no such name.
  virtual Value lookupResource(const Value& name) = 0;
  virtual Value formName() = 0;
  virtual void setFormName(const Value& name) = 0;

  virtual void close() {}
  virtual void activate() {}
  virtual void deactivate() {}
  virtual void mouseMove(KIVINT x, KIVINT y, KIVINT flags) {}
  virtual void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {}
  virtual void mouseDrag(KIVINT x, KIVINT y, KIVINT flags) {}
  virtual void mouseUp(KIVINT x, KIVINT y, KIVINT flags) {}
  // The wheel turned `steps` (positive towards the end) with the pointer at (x, y).
  virtual void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) {}
  virtual void keyDown(KIVINT code, KIVINT flags) {}
  virtual void keyUp(KIVINT code, KIVINT flags) {}
  virtual void tick() {}
  virtual void notify(KIVINT flags) {}
  virtual void sendToActiveControl(const Value& first, const Value& second) {}
};

inline kivFormProtocol* asForm(const Value& v) {
  return v.type() == KIV_FORM_TYPE ? dynamic_cast<kivFormProtocol*>(v.object()) : nullptr;
}
