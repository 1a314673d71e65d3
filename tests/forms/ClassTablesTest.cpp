// Commands and properties declared in tables: the base classes dispatch on them, a name declared
// twice along a class's chain is refused at registration, and one class can serve under
// several registered names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/forms/RegisterClass.h"
#include "framework/object/Error.h"
#include "framework/object/Notation.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "tests/runtime/RuntimeFixture.h"

namespace {

class Base : public kivFormObject {
 public:
  using kivFormObject::kivFormObject;
  const FormCommands* commands() const override {
    static const FormCommands table =
        FormCommands::of<Base>("Base", kivFormObject::commands(), {{"Back", &Base::back}, {"Help", &Base::help}});
    return &table;
  }
  void back() { ran.push_back("Base::back"); }
  void help() { ran.push_back("Base::help"); }
  std::vector<std::string> ran;
};

// Adds a command of its own.
class Derived : public Base {
 public:
  using Base::Base;
  const FormCommands* commands() const override {
    static const FormCommands table = FormCommands::of<Derived>(
        "Derived", Base::commands(),
        {{"Next", &Derived::next}, {"Echo", [](Derived&, const Value& data) -> Value { return data; }}});
    return &table;
  }
  void next() { ran.push_back("Derived::next"); }
};

// Declares "Help" again: the base's handler would be shadowed without a word.
class Shadowing : public Base {
 public:
  using Base::Base;
  const FormCommands* commands() const override {
    static const FormCommands table =
        FormCommands::of<Shadowing>("Shadowing", Base::commands(), {{"Help", &Shadowing::ownHelp}});
    return &table;
  }
  void ownHelp() {}
};

// Takes over the base's "Help" on purpose, marked so.
class Replacing : public Base {
 public:
  using Base::Base;
  const FormCommands* commands() const override {
    static const FormCommands table = FormCommands::of<Replacing>(
        "Replacing", Base::commands(), {Command<Replacing>{"Help", &Replacing::ownHelp}.replacing()});
    return &table;
  }
  void ownHelp() { ran.push_back("Replacing::help"); }
};

// Marks a name no base class declares: the mark would hide a misspelt name.
class ReplacingNothing : public Base {
 public:
  using Base::Base;
  const FormCommands* commands() const override {
    static const FormCommands table = FormCommands::of<ReplacingNothing>(
        "ReplacingNothing", Base::commands(), {Command<ReplacingNothing>{"Hepl", &ReplacingNothing::ownHelp}.replacing()});
    return &table;
  }
  void ownHelp() {}
};

// A control whose own key repeats one every control declares.
class RepeatingControl : public kivControlObject {
 public:
  using kivControlObject::kivControlObject;
  const ControlProperties& properties() const override {
    static const ControlProperties table = ControlProperties::of<RepeatingControl>(
        "RepeatingControl", &kivControlObject::properties(),
        {{"Count", [](RepeatingControl&) { return makeInt(3); }}, {"Hidden"}});
    return table;
  }
};

class Counter : public kivControlObject {
 public:
  using kivControlObject::kivControlObject;
  // "Count" is computed and set through its writer; "Step" is kept in the table as given.
  const ControlProperties& properties() const override {
    static const ControlProperties table = ControlProperties::of<Counter>(
        "Counter", &kivControlObject::properties(),
        {{"Count", [](Counter& c) { return makeInt(c.count); }, [](Counter& c, const Value& v) { c.count = v.asInt(); }},
         {"Step"}});
    return table;
  }
  const ControlCommands& commands() const override {
    static const ControlCommands table = ControlCommands::of<Counter>(
        "Counter", &kivControlObject::commands(), {{"Add", [](Counter& c, const Value& data) -> Value {
                                                      c.count += data.asInt();
                                                      return makeInt(c.count);
                                                    }}});
    return table;
  }
  KIVINT count = 0;
};

class ClassTables : public RuntimeFixture {
 protected:
  void SetUp() override { install(app_); }
  const kivTableObject* registry() { return asTable(asTable(app_.resources)->get("Classes")); }
  kivApplication app_;
};

TEST_F(ClassTables, AForeignNameDeclaredTwiceAlongTheChainIsRefused) {
  std::vector<std::string> errors;
  ScopedErrorHandler capture([&](const char* message) {
    errors.emplace_back(message);
    return 0;
  });
  EXPECT_TRUE(registerClassAs<Derived>("Derived"));
  EXPECT_FALSE(registerClassAs<Shadowing>("Shadowing"));
  EXPECT_FALSE(registerClassAs<RepeatingControl>("RepeatingControl"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "The command \"Help\" of Shadowing is already declared by Base");
  EXPECT_EQ(errors[1], "The property \"Hidden\" of RepeatingControl is already declared by kivControlObject");
  ASSERT_NE(registry(), nullptr);
  EXPECT_TRUE(registry()->contains(makeString("Derived")));
  EXPECT_FALSE(registry()->contains(makeString("Shadowing")));
  EXPECT_FALSE(registry()->contains(makeString("RepeatingControl")));
}

TEST_F(ClassTables, AMarkedReplacementTakesOverTheBasesCommandAndAnUnmatchedMarkIsRefused) {
  std::vector<std::string> errors;
  ScopedErrorHandler capture([&](const char* message) {
    errors.emplace_back(message);
    return 0;
  });
  EXPECT_TRUE(registerClassAs<Replacing>("Replacing"));
  EXPECT_FALSE(registerClassAs<ReplacingNothing>("ReplacingNothing"));
  EXPECT_EQ(errors, std::vector<std::string>{"The command \"Hepl\" of ReplacingNothing replaces nothing: no base class declares it"});
  Replacing form(makeTable());
  EXPECT_TRUE(form.commands()->run(form, "Help", kivNil));
  EXPECT_TRUE(form.commands()->run(form, "Back", kivNil));
  EXPECT_EQ(form.ran, (std::vector<std::string>{"Replacing::help", "Base::back"}));
}

TEST_F(ClassTables, TheBaseDispatchesAlongTheChain) {
  Derived form(makeTable());
  const FormCommands* table = form.commands();
  for (const char* name : {"Next", "Back", "Help"}) EXPECT_TRUE(table->run(form, name, kivNil)) << name;
  EXPECT_FALSE(table->run(form, "Unknown", kivNil));
  EXPECT_EQ(form.ran, (std::vector<std::string>{"Derived::next", "Base::back", "Base::help"}));
  Value echoed;
  EXPECT_TRUE(table->run(form, "Echo", makeInt(7), &echoed));
  EXPECT_EQ(echoed.asInt(), 7);
  EXPECT_TRUE(table->declaresItself("Next"));
  EXPECT_FALSE(table->declaresItself("Back"));
}

TEST_F(ClassTables, ControlsPerformAndReadThroughTheirTables) {
  Value made = classtables::makeRegistered<Counter>(makeTable(), makeString("Counter"));
  kivControlObject* counter = asControl(made);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->perform(makeString("Add"), makeInt(2)).asInt(), 2);
  EXPECT_EQ(counter->perform(makeString("Add"), makeInt(3)).asInt(), 5);
  // Unknown actions apply nothing; the framework's own are still there.
  EXPECT_TRUE(counter->perform(makeString("Subtract"), makeInt(1)).isNil());
  counter->perform(makeString("Activate"), kivNil);
  EXPECT_TRUE(counter->isActive());
  // A key with a reader is computed, and present without a table entry.
  EXPECT_EQ(counter->getProperty(makeString("Count")).asInt(), 5);
  EXPECT_TRUE(counter->hasProperty(makeString("Count")));
  EXPECT_FALSE(counter->hasProperty(makeString("Step")));
  // A put of a key with a writer runs it instead of keeping the value; any other key is kept.
  counter->putProperty(makeString("Count"), makeInt(9));
  EXPECT_EQ(counter->getProperty(makeString("Count")).asInt(), 9);
  EXPECT_TRUE(counter->property("Count").isNil());
  counter->putProperty(makeString("Step"), makeInt(2));
  EXPECT_EQ(counter->property("Step").asInt(), 2);
  // The plain store bypasses the writer.
  counter->storeProperty(makeString("Count"), makeInt(1));
  EXPECT_EQ(counter->getProperty(makeString("Count")).asInt(), 9);
  // The declared names reach the kit: the class's own, then the common ones.
  const auto names = counter->properties().names();
  EXPECT_EQ(names.front(), "Count");
  EXPECT_NE(std::find(names.begin(), names.end(), "Identifier"), names.end());
}

TEST_F(ClassTables, OneClassUnderSeveralNamesKeepsEachName) {
  ASSERT_TRUE(registerClassAs<Derived>("FirstName"));
  ASSERT_TRUE(registerClassAs<Derived>("SecondName"));
  for (const char* name : {"FirstName", "SecondName"}) {
    Value form = makeForm(decodeText(std::string("(table (\"Class\" \"") + name + "\"))"));
    auto* made = dynamic_cast<Derived*>(asFormObject(form));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(stringView(made->className()), name);
    // Another object of the class keeps the name it was made under.
    Value again = made->newInstance(makeTable());
    EXPECT_EQ(stringView(asFormObject(again)->className()), name);
  }
}

TEST_F(ClassTables, ControlIdentifierReadsOnlyAStringOfAControl) {
  Value named = Value::wrap(KIV_CONTROL_TYPE, new kivControlObject(decodeText(R"((table ("Identifier" "Go")))")));
  Value numbered = Value::wrap(KIV_CONTROL_TYPE, new kivControlObject(decodeText(R"((table ("Identifier" 4)))")));
  EXPECT_EQ(stringView(controlIdentifier(named)), "Go");
  EXPECT_TRUE(controlIdentifier(numbered).isNil());
  EXPECT_TRUE(controlIdentifier(makeString("Go")).isNil());
}

}  // namespace
