// What the built-in operations ask of the object types that later layers define: forms and
// controls, media, pictures and rich text, archives and keyword indexes. Each class stored
// under one of those type codes derives from the matching interface here, so the built-ins can
// dispatch on the type code alone.
#pragma once

#include "framework/object/Value.h"

// Objects with a place on the screen: images and rich text (width and height), movies, controls
// and forms (all four).
class kivVisualObject : public kivObject {
 public:
  virtual KIVINT left() const { return 0; }
  virtual KIVINT top() const { return 0; }
  virtual KIVINT width() const = 0;
  virtual KIVINT height() const = 0;
};

// Forms (code 23) and controls (code 22): a property table and a rectangle.
class kivPropertyObject : public kivVisualObject {
 public:
  virtual Value getProperty(const Value& key) = 0;
  virtual void setProperty(const Value& key, const Value& value) = 0;
  virtual void removeProperty(const Value& key) = 0;
  virtual bool containsProperty(const Value& key) = 0;
  // The value in slot i of the table that kivGet by position reads (the property table of a
  // control, the loaded resource table of a form); nil when there is none.
  virtual Value slotValue(KIVINT i) = 0;
};

// Sounds (code 19) and movies (code 20).
class kivMediaObject : public kivVisualObject {
 public:
  virtual bool play(KIVINT from, KIVINT to) = 0;
  virtual bool preroll(KIVINT n) = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() = 0;
  virtual void move(KIVINT x, KIVINT y) {}
  // The length of a movie; sounds answer their duration.
  virtual KIVINT length() = 0;
  KIVINT width() const override { return 0; }
  KIVINT height() const override { return 0; }
};

// Archives (code 24): numbered items.
class kivItemArchive : public kivObject {
 public:
  virtual KIVINT itemCount() const = 0;
  virtual Value getItem(KIVINT n) = 0;
  virtual void putItem(KIVINT n, const Value& value) = 0;
  virtual void addItem(const Value& value) = 0;
};

// Keyword indexes (code 25): an ordered key store.
class kivKeyIndex : public kivObject {
 public:
  virtual KIVINT keyCount() = 0;
  virtual Value lookup(const Value& key) = 0;
  virtual void store(const Value& key, const Value& value) = 0;
  virtual bool containsKey(const Value& key) = 0;
};
