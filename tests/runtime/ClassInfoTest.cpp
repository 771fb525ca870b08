// Binding tables reject mistakes with a message naming the class, creation
// takes rt::opt defaults, and registered statics go back to their start-up
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;

namespace bindtest {

struct NoConversion {
  int x = 0;
};

class Gadget : public Object {
 public:
  Gadget(String name, int32_t size, bool shiny) : name(std::move(name)), size(size), shiny(shiny) {}
  String name;
  int32_t size = 0;
  bool shiny = false;
  void poke() {}
  static int32_t LEVEL;
  static String LABEL;
  static Ref<Object> SHARED;
  static NoConversion OPAQUE;
  RT_CLASS(Gadget)
};
int32_t Gadget::LEVEL = 7;
String Gadget::LABEL("start");
Ref<Object> Gadget::SHARED = make<Object>();
NoConversion Gadget::OPAQUE;

}  // namespace bindtest

using bindtest::Gadget;

RT_REGISTER(bindtest::Gadget, "test.bind.Gadget", rt::Object)
void bindtest::Gadget::__reflect(ClassBuilder<Gadget>& b) {
  b.ctor<String, int32_t, bool>(opt(3), opt(true))
      .field("name", &Gadget::name)
      .field("size", &Gadget::size)
      .method("poke", &Gadget::poke)
      .alias("length", "size")
      .staticField("LEVEL", &Gadget::LEVEL)
      .staticField("LABEL", &Gadget::LABEL)
      .staticField("SHARED", &Gadget::SHARED);
}

namespace {

// A table written as a plain function, run into a class record (a subclass
// of Gadget) that is never registered, so each case can hold one mistake.
using Table = void (*)(ClassInfo&);

std::vector<std::string> errorsOf(Table t) {
  ClassInfo ci("test.bind.Broken", &Gadget::__staticClass, t);
  return ci.tableErrors();
}

TEST(ClassInfoTest, TableMistakesAreReportedNamingTheClass) {
  struct Case {
    Table table;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).field("size", &Gadget::size).method("poke", &Gadget::poke); }, {}},
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).field("size", &Gadget::size).field("size", &Gadget::shiny); },
       {"Class test.bind.Broken: member \"size\" is bound twice"}},
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).field("name", &Gadget::name).alias("name", "name"); },
       {"Class test.bind.Broken: member \"name\" is bound twice"}},
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).alias("length", "sise"); },
       {"Class test.bind.Broken: alias \"length\" names no member \"sise\""}},
      // An own member may shadow the base's; an alias may name an inherited member.
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).field("name", &Gadget::name).alias("len", "length"); }, {}},
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).staticField("LEVEL", &Gadget::LEVEL).staticValue("LEVEL", 1); },
       {"Class test.bind.Broken: static \"LEVEL\" is bound twice"}},
      {[](ClassInfo& c) { ClassBuilder<Gadget>(c).staticField("OPAQUE", &Gadget::OPAQUE); },
       {"Class test.bind.Broken: static field \"OPAQUE\" has a type with no conversion to a value"}},
  };
  for (const Case& c : cases) EXPECT_EQ(errorsOf(c.table), c.expect);
}

TEST(ClassInfoTest, ASecondClassOfATakenNameIsRefused) {
  ClassInfo twin("test.bind.Gadget", &Object::__staticClass, nullptr);
  EXPECT_EQ(ClassInfo::registrationError(twin), "Class test.bind.Gadget is registered twice");
  EXPECT_EQ(ClassInfo::registrationError(Gadget::__staticClass()), "");
  ClassInfo fresh("test.bind.Unused", &Object::__staticClass, nullptr);
  EXPECT_EQ(ClassInfo::registrationError(fresh), "");
}

TEST(ClassInfoDeathTest, MistakesStopTheProgramLoudly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ClassInfo::registerClass(*new ClassInfo("test.bind.Gadget", &Object::__staticClass, nullptr)),
               "Class test.bind.Gadget is registered twice");
  EXPECT_DEATH(
      {
        ClassInfo ci("test.bind.Broken", &Object::__staticClass,
                     [](ClassInfo& c) { ClassBuilder<Gadget>(c).alias("length", "sise"); });
        ci.find(Atom("length"));
      },
      "Binding table error: Class test.bind.Broken: alias \"length\" names no member \"sise\"");
}

TEST(ClassInfoTest, CreationTakesTheDefaultsForMissingOrNullArguments) {
  const ClassInfo* ci = ClassInfo::byName("test.bind.Gadget");
  ASSERT_TRUE(ci);
  auto make = [&](std::vector<Dynamic> args) { return cast<Gadget>(ci->create(Args(args.data(), args.size()))); };
  Ref<Gadget> g = make({"a"});
  EXPECT_EQ(g->name, "a");
  EXPECT_EQ(g->size, 3);
  EXPECT_TRUE(g->shiny);
  g = make({"b", Dynamic(), false});
  EXPECT_EQ(g->size, 3);
  EXPECT_FALSE(g->shiny);
  g = make({Dynamic(), 9});
  EXPECT_TRUE(g->name.isNull());  // no default: null stays null
  EXPECT_EQ(g->size, 9);
  EXPECT_EQ(Reflect::field(Dynamic(g), "length"), Dynamic(9));
}

TEST(ClassInfoTest, ResetAllStaticsRestoresTheStartUpValues) {
  Ref<Object> initialShared = Gadget::SHARED;
  Gadget::LEVEL = 99;
  Gadget::LABEL = String("changed");
  Reflect::setField(Dynamic(Gadget::__staticClass().value()), "SHARED", Dynamic(make<Object>()));
  ASSERT_NE(Gadget::SHARED, initialShared);
  ClassInfo::resetAllStatics();
  EXPECT_EQ(Gadget::LEVEL, 7);
  EXPECT_EQ(Gadget::LABEL, "start");
  EXPECT_EQ(Gadget::SHARED, initialShared);  // the very same object
}

}  // namespace

namespace {

// Every registered class: its table builds (and passes the checks), and a
// blank instance of every class that has one comes and goes leaving nothing
// alive behind.
TEST(ClassInfoTest, EveryClassBuildsAndItsBlankInstanceLeavesNothingBehind) {
  std::vector<const ClassInfo*> classes = ClassInfo::all();
  ASSERT_FALSE(classes.empty());
  for (const ClassInfo* c : classes) {
    EXPECT_TRUE(c->tableErrors().empty()) << c->name().std();
    c->fieldNames();  // builds it
  }
  if (!Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // Classes whose blank creation needs the running program: the document
  // class's only constructor opens the application (stage, fonts from
  // data/); a blank platform application opens the process's stage, which
  // Lib keeps; a Block's only constructor joins the running application's
  // transition layer.
  const std::vector<std::string> skipped = {"com.tamsinvoll.DocumentClass", "com.tamsinvoll.mining.Main", "platform.Application",
                                            "com.tamsinvoll.orvexfl.transition.Block"};
  const auto measured = [&](const ClassInfo* c) {
    return c->canCreateEmpty() && std::find(skipped.begin(), skipped.end(), c->name().std()) == skipped.end();
  };
  // A class's first instance may make what all its instances share for the
  // rest of the process (a sprite's stage hooks are one function for every
  // sprite): one blank instance of each is made and dropped first, so that
  // what is counted below is what an instance itself leaves.
  for (const ClassInfo* c : classes) {
    if (!measured(c)) continue;
    try {
      c->createEmpty();
    } catch (...) {
    }
  }
  const int64_t live = Object::liveCount();
  for (const ClassInfo* c : classes) {
    if (!measured(c)) continue;
    SCOPED_TRACE(c->name().std());
    const int64_t before = Object::liveCount();
    try {
      Ref<Object> o = c->createEmpty();
      ASSERT_TRUE(o);
      EXPECT_EQ(o->__class(), c);
    } catch (...) {
      ADD_FAILURE() << c->name().std() << ": " << currentExceptionValue().toString().std();
    }
    EXPECT_EQ(Object::liveCount(), before) << c->name().std() << " left objects alive";
  }
  EXPECT_EQ(Object::liveCount(), live);
}

}  // namespace
