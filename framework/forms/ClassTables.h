// What a form or control class declares once, in tables: the commands it answers (a name, such
// as a control's "Identifier" or an action, to a member handler) and the property keys it reads
// (a key, and for the keys it computes instead of keeping them in its table, how it reads them).
// Each class's table names its base class's table, so a lookup walks the chain from the most
// derived class up, and the base classes do the dispatch. A name defined twice along one chain
// would be shadowed without a word; registration refuses such a class (see RegisterClass.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

// One command of class Owner: the handler is a member without arguments, a member taking the
// command's data, or a function of the object and the data (for a line or two of work).
template <class Owner>
struct Command {
  using Run = std::function<Value(Owner&, const Value&)>;

  Command(std::string_view name, void (Owner::*handler)())
      : name(name), run([handler](Owner& owner, const Value&) {
          (owner.*handler)();
          return kivNil;
        }) {}
  Command(std::string_view name, Value (Owner::*handler)(const Value&))
      : name(name), run([handler](Owner& owner, const Value& data) { return (owner.*handler)(data); }) {}
  Command(std::string_view name, Value (*handler)(Owner&, const Value&)) : name(name), run(handler) {}

  // This class takes over, on purpose, the command of the same name a base class declares (a
  // screen's own meaning of a shared button); without the mark registration refuses the name.
  Command replacing() && {
    replaces = true;
    return std::move(*this);
  }

  std::string_view name;
  Run run;
  bool replaces = false;
};

// One property key of class Owner; with a reader, the key is computed by the object rather
// than read from its table; with a writer, a put of the key runs it instead of the plain store
// (a writer that keeps the value stores it itself).
template <class Owner>
struct Property {
  using Read = Value (*)(Owner&);
  using Write = void (*)(Owner&, const Value&);

  Property(std::string_view name, Read read = nullptr, Write write = nullptr) : name(name), read(read), write(write) {}

  std::string_view name;
  Read read;
  Write write;
};

namespace classtables {

// One name as a class of a chain declares it; `replaces`: it takes over a base class's entry.
struct Declared {
  std::string_view name;
  std::string_view owner;
  bool replaces = false;
};

// "\"NAME\" of OWNER is already declared by OTHER" for each name two classes of the chain
// (or one class twice) declare, except the one base entry a name marked `replaces` takes over;
// "... replaces nothing" for a mark without such an entry. `names` lists the declarations from
// the most derived class up.
std::vector<std::string> conflicts(const std::vector<Declared>& names, std::string_view what);

}  // namespace classtables

// A chain of command tables over the dispatching base class Base.
template <class Base>
class CommandTable {
 public:
  struct Entry {
    std::string_view name;
    std::function<Value(Base&, const Value&)> run;
    bool replaces = false;
  };

  // The table of class Owner, named `owner`, over its base class's table (null at the root).
  template <class Owner>
  static CommandTable of(std::string_view owner, const CommandTable* base, std::initializer_list<Command<Owner>> own) {
    CommandTable table(owner, base);
    table.entries_.reserve(own.size());
    for (const Command<Owner>& command : own) {
      table.entries_.push_back({command.name,
                                [run = command.run](Base& object, const Value& data) {
                                  return run(static_cast<Owner&>(object), data);
                                },
                                command.replaces});
    }
    return table;
  }

  // The entry of `name`, the most derived class's first; null when no class of the chain has it.
  const Entry* find(std::string_view name) const {
    for (const CommandTable* table = this; table; table = table->base_) {
      for (const Entry& entry : table->entries_)
        if (entry.name == name) return &entry;
    }
    return nullptr;
  }

  // Whether this class itself, rather than a base, declares `name`.
  bool declaresItself(std::string_view name) const {
    for (const Entry& entry : entries_)
      if (entry.name == name) return true;
    return false;
  }

  // Runs the command `name` on `object`; false when the chain has none.
  bool run(Base& object, std::string_view name, const Value& data, Value* result = nullptr) const {
    const Entry* entry = find(name);
    if (!entry) return false;
    Value answer = entry->run(object, data);
    if (result) *result = answer;
    return true;
  }

  // The names defined twice along the chain, each with the two classes.
  std::vector<std::string> conflicts() const {
    std::vector<classtables::Declared> names;
    for (const CommandTable* table = this; table; table = table->base_)
      for (const Entry& entry : table->entries_) names.push_back({entry.name, table->owner_, entry.replaces});
    return classtables::conflicts(names, "command");
  }

  std::string_view owner() const { return owner_; }
  const CommandTable* base() const { return base_; }

 private:
  CommandTable(std::string_view owner, const CommandTable* base) : owner_(owner), base_(base) {}

  std::string_view owner_;
  const CommandTable* base_;
  std::vector<Entry> entries_;
};

// A chain of property tables over the base class Base. Each key is made once as a value, so a
// lookup with it does not hash the text again.
template <class Base>
class PropertyTable {
 public:
  struct Entry {
    std::string_view name;
    Value key;
    std::function<Value(Base&)> read;
    std::function<void(Base&, const Value&)> write;
  };

  template <class Owner>
  static PropertyTable of(std::string_view owner, const PropertyTable* base, std::initializer_list<Property<Owner>> own) {
    PropertyTable table(owner, base);
    table.entries_.reserve(own.size());
    for (const Property<Owner>& property : own) {
      Entry entry{property.name, makeKey(property.name), nullptr, nullptr};
      if (property.read) {
        entry.read = [read = property.read](Base& object) { return read(static_cast<Owner&>(object)); };
      }
      if (property.write) {
        entry.write = [write = property.write](Base& object, const Value& value) {
          write(static_cast<Owner&>(object), value);
        };
      }
      table.entries_.push_back(std::move(entry));
    }
    return table;
  }

  const Entry* find(std::string_view name) const {
    for (const PropertyTable* table = this; table; table = table->base_) {
      for (const Entry& entry : table->entries_)
        if (entry.name == name) return &entry;
    }
    return nullptr;
  }

  // The key made once for a declared name; a key made now for any other (the table's owner
  // reads a key it did not declare: a slip the tests catch by the name they see).
  Value key(std::string_view name) const {
    const Entry* entry = find(name);
    return entry ? entry->key : makeKey(name);
  }

  // Every declared name, the most derived class's first.
  std::vector<std::string_view> names() const {
    std::vector<std::string_view> all;
    for (const PropertyTable* table = this; table; table = table->base_)
      for (const Entry& entry : table->entries_) all.push_back(entry.name);
    return all;
  }

  std::vector<std::string> conflicts() const {
    std::vector<classtables::Declared> names;
    for (const PropertyTable* table = this; table; table = table->base_)
      for (const Entry& entry : table->entries_) names.push_back({entry.name, table->owner_});
    return classtables::conflicts(names, "property");
  }

  std::string_view owner() const { return owner_; }

 private:
  PropertyTable(std::string_view owner, const PropertyTable* base) : owner_(owner), base_(base) {}
  static Value makeKey(std::string_view name);

  std::string_view owner_;
  const PropertyTable* base_;
  std::vector<Entry> entries_;
};

namespace classtables {
Value makeKey(std::string_view name);
}

template <class Base>
Value PropertyTable<Base>::makeKey(std::string_view name) {
  return classtables::makeKey(name);
}

// The name a class was registered under and how to make another object of it. The registry's
// objects carry it, so className and newInstance are written once, in the base classes.
struct ClassIdentity {
  Value name;
  Value (*make)(const Value& data, const Value& name) = nullptr;
};
