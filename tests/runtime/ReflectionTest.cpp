// Reflection round trips: fields, properties, methods, statics, creation by
// name, blank creation, class tests, field lists and write conversions.
#include <gtest/gtest.h>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using namespace rt;

namespace testns {

// Creature names this class in implements() but does not derive from it in C++, so an isInstance
// match against it rests on the registration alone.
class Role : public Object {  // an interface-like class
 public:
  RT_CLASS(Role)
};

class Creature : public Object {
 public:
  Creature() = default;
  // Only this constructor sets constructed. The default and EmptyTag ones leave it false, so the
  // flag tells a test which way an object was made.
  Creature(int hp, String name) : hp(hp), name(std::move(name)) { constructed = true; }
  explicit Creature(EmptyTag) {}

  int hp = 10;
  String name;
  bool alive = true;
  double speed = 1.5;
  bool constructed = false;
  Ref<Creature> friend_;
  int vehicle = 0;
  int mounts = 0;

  int get_vehicle() const { return vehicle; }
  void set_vehicle(int v) {
    vehicle = v;
    ++mounts;  // the setter has a side effect plain access skips
  }
  // Changes hp for good and returns the new total, so repeated calls on one object build on each
  // other.
  int heal(int amount, int bonus) { return hp += amount + bonus; }
  virtual String describe() { return "creature " + name; }
  static int COUNT;
  static String greet(String who) { return "hello " + who; }
  RT_CLASS(Creature)
};
int Creature::COUNT = 3;

class Dragon : public Creature {
 public:
  Dragon() = default;
  int fire = 99;
  // A Dragon therefore holds two hp values: lookup by name on a Dragon finds this one, while
  // Creature::heal still works on the base member that starts at 10.
  int hp = 500;  // shadows Creature::hp
  String describe() override { return "dragon"; }
  RT_CLASS(Dragon)
};

}  // namespace testns

using testns::Creature;
using testns::Dragon;
using testns::Role;

RT_REGISTER(testns::Role, "com.tamsinvoll.test.Role", rt::Object)
void Role::__reflect(ClassBuilder<Role>&) {}

RT_REGISTER(testns::Creature, "com.tamsinvoll.test.Creature", rt::Object)
void Creature::__reflect(ClassBuilder<Creature>& b) {
  // create() takes its arguments in this order, hp then name. Further down, opt(5) supplies bonus
  // when a caller of heal leaves it out or passes null, and "health" becomes a second name for
  // "hp" rather than a field of its own.
  b.ctor<int, String>()
      .field("hp", &Creature::hp)
      .field("name", &Creature::name)
      .field("alive", &Creature::alive)
      .field("speed", &Creature::speed)
      .field("friend", &Creature::friend_)
      .property("vehicle", &Creature::vehicle, &Creature::get_vehicle, &Creature::set_vehicle)
      .method("heal", &Creature::heal, opt(5))
      .method("describe", &Creature::describe)
      .staticField("COUNT", &Creature::COUNT)
      .staticMethod("greet", &Creature::greet)
      .alias("health", "hp")
      .implements(Role::__staticClass());
}

// Only Dragon's own two fields are registered here; describe, name and the rest are found through
// the Creature base named in this line.
RT_REGISTER(testns::Dragon, "com.tamsinvoll.test.Dragon", testns::Creature)
void Dragon::__reflect(ClassBuilder<Dragon>& b) { b.ctor<>().field("fire", &Dragon::fire).field("hp", &Dragon::hp); }

namespace {
// Builds through the registry rather than with make<Creature>(), so the tests that use it also
// depend on the class name and the registered constructor.
Dynamic makeCreature(int hp, const char* name) {
  Dynamic args[] = {Dynamic(hp), Dynamic(name)};
  return Dynamic(ClassInfo::byName("com.tamsinvoll.test.Creature")->create(args));
}
}  // namespace

TEST(Reflection, CreationByNameRunsTheConstructor) {
  Dynamic c = makeCreature(7, "bob");
  auto* p = c.as<Creature>().get();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->constructed);
  EXPECT_EQ(Reflect::field(c, "hp"), Dynamic(7));
  EXPECT_EQ(Reflect::field(c, "name"), Dynamic("bob"));
  // Reading an unknown name gives null, whereas writing one throws, as UnknownFieldWriteThrows
  // shows.
  EXPECT_TRUE(Reflect::field(c, "nothing").isNull());
}

TEST(Reflection, BlankCreationSkipsTheConstructor) {
  // Blank creation still yields a usable object: hp has its initialiser's 10 and name is a null
  // String, but nothing from the two-argument constructor has happened.
  Ref<Object> o = ClassInfo::byName("com.tamsinvoll.test.Creature")->createEmpty();
  auto c = cast<Creature>(o);
  EXPECT_FALSE(c->constructed);
  EXPECT_EQ(c->hp, 10);  // member initialisers still ran
  EXPECT_TRUE(c->name.isNull());
}

TEST(Reflection, PropertyAccessUsesAccessorsPlainAccessDoesNot) {
  Dynamic c = makeCreature(1, "a");
  auto* p = c.as<Creature>().get();
  // mounts counts setter calls. setProperty goes through set_vehicle and raises it to 1; setField
  // then stores 5 straight into the member, so the count stays at 1 while the getter returns 5.
  Reflect::setProperty(c, "vehicle", Dynamic(4));
  EXPECT_EQ(p->mounts, 1);
  Reflect::setField(c, "vehicle", Dynamic(5));
  EXPECT_EQ(p->mounts, 1);
  EXPECT_EQ(Reflect::getProperty(c, "vehicle"), Dynamic(5));
}

TEST(Reflection, WritesConvertToTheDeclaredType) {
  struct Case {
    const char* field;
    Dynamic written;
    Dynamic read;
  };
  Ref<Creature> other = make<Creature>();
  Ref<Anon> notACreature = anon();
  // Floats are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Text is not parsed: "12" becomes
  // 0 in an Int field and "true" becomes false in a Bool one. Null turns into 0 or false but stays
  // null in a String field, and an object of the wrong class is stored as null.
  const Case cases[] = {
      {"hp", Dynamic(2.9), Dynamic(2)},         {"hp", Dynamic(-2.9), Dynamic(-2)},
      {"hp", Dynamic("12"), Dynamic(0)},        {"hp", Dynamic(true), Dynamic(1)},
      {"hp", Dynamic(), Dynamic(0)},            {"alive", Dynamic(2), Dynamic(true)},
      {"alive", Dynamic("true"), Dynamic(false)}, {"alive", Dynamic(), Dynamic(false)},
      {"speed", Dynamic(3), Dynamic(3.0)},      {"name", Dynamic(12), Dynamic("12")},
      {"name", Dynamic(), Dynamic()},           {"friend", Dynamic(other), Dynamic(other)},
      {"friend", Dynamic(notACreature), Dynamic()},
  };
  Dynamic c = makeCreature(1, "a");
  for (const Case& k : cases) {
    Reflect::setField(c, k.field, k.written);
    EXPECT_EQ(Reflect::field(c, k.field), k.read) << k.field << " <- " << k.written.toString().std();
    // The kind is compared apart from the value, so Int 3 written to speed has to come back as a
    // Float, not just as an equal number.
    EXPECT_EQ(Reflect::field(c, k.field).kind(), k.read.kind()) << k.field;
  }
}

TEST(Reflection, UnknownFieldWriteThrows) {
  Dynamic c = makeCreature(1, "a");
  try {
    Reflect::setField(c, "wings", Dynamic(2));
    // Reached only if setField returned without throwing.
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Invalid field:wings");
  }
}

TEST(Reflection, MethodsByNameWithDefaultsAndDroppedExtras) {
  Dynamic c = makeCreature(10, "a");
  // The three calls share one creature, so hp runs 10+1+5=16, then 16+1+5=22, then 22+1+0=23 with
  // the extra 9 dropped.
  EXPECT_EQ(Reflect::callField(c, "heal", {Dynamic(1)}), Dynamic(16));             // bonus defaults to 5
  EXPECT_EQ(Reflect::callField(c, "heal", {Dynamic(1), Dynamic()}), Dynamic(22));  // null takes the default
  EXPECT_EQ(Reflect::callField(c, "heal", {Dynamic(1), Dynamic(0), Dynamic(9)}), Dynamic(23));
  // Starts as true so that the false checked below must have been written by callField.
  bool found = true;
  EXPECT_TRUE(Reflect::callField(c, "fly", {}, &found).isNull());
  EXPECT_FALSE(found);
}

TEST(Reflection, MethodReadsAreFreshButEqualBindings) {
  Dynamic a = makeCreature(1, "a"), b = makeCreature(1, "b");
  Dynamic m1 = Reflect::field(a, "heal"), m2 = Reflect::field(a, "heal");
  EXPECT_TRUE(m1.isFunction());
  // Each read makes a new function object, yet two reads compare equal when both the receiver and
  // the method match.
  EXPECT_NE(m1.object(), m2.object());
  EXPECT_EQ(m1, m2);
  EXPECT_NE(m1, Reflect::field(b, "heal"));
  EXPECT_NE(m1, Reflect::field(a, "describe"));
  // With both amounts 0, heal just returns hp, which shows that the binding carries its receiver.
  EXPECT_EQ(callFunction(m1, {Dynamic(0), Dynamic(0)}), Dynamic(1));
}

TEST(Reflection, SubclassShadowsAndInheritsAndDispatchesVirtually) {
  Dynamic d(ClassInfo::byName("com.tamsinvoll.test.Dragon")->create({}));
  EXPECT_EQ(Reflect::field(d, "hp"), Dynamic(500));
  EXPECT_EQ(Reflect::field(d, "fire"), Dynamic(99));
  EXPECT_EQ(Reflect::callField(d, "describe", {}), Dynamic("dragon"));
  std::vector<String> names = Reflect::fields(d);
  std::vector<std::string> got;
  for (auto& n : names) got.push_back(n.std());
  // The class's own fields come first, then inherited ones, with the shadowed hp listed once.
  // Methods, the static COUNT and the alias "health" do not appear, but the property "vehicle"
  // does.
  EXPECT_EQ(got, (std::vector<std::string>{"fire", "hp", "name", "alive", "speed", "friend", "vehicle"}));
}

TEST(Reflection, InstanceOfFollowsBasesAndInterfaces) {
  Dynamic d(make<Dragon>());
  EXPECT_TRUE(Reflect::isInstance(d, &Creature::__staticClass()));
  // Dragon does not list Role itself; it gets it from Creature.
  EXPECT_TRUE(Reflect::isInstance(d, &Role::__staticClass()));
  EXPECT_TRUE(Reflect::isInstance(d, &Object::__staticClass()));
  EXPECT_FALSE(Reflect::isInstance(makeCreature(1, "a"), &Dragon::__staticClass()));
  EXPECT_FALSE(Reflect::isInstance(Dynamic(), &Object::__staticClass()));
}

TEST(Reflection, StaticsThroughTheClassValue) {
  Dynamic cls(Creature::__staticClass().value());
  EXPECT_EQ(Reflect::field(cls, "COUNT"), Dynamic(3));
  // Static writes convert like instance writes, so 4.8 is stored as 4.
  Reflect::setField(cls, "COUNT", Dynamic(4.8));
  EXPECT_EQ(Creature::COUNT, 4);
  EXPECT_EQ(Reflect::callField(cls, "greet", {Dynamic("you")}), Dynamic("hello you"));
  EXPECT_EQ(cls.toString(), "com.tamsinvoll.test.Creature");
  EXPECT_EQ(Creature::__staticClass().shortName(), "Creature");
  // COUNT outlives the test, and the first check above needs it to be 3 if the test runs again in
  // the same process.
  Creature::COUNT = 3;
}

TEST(Reflection, AliasNamesTheSameField) {
  Dynamic c = makeCreature(7, "a");
  EXPECT_EQ(Reflect::field(c, "health"), Dynamic(7));
  Reflect::setField(c, "health", Dynamic(8));
  EXPECT_EQ(c.as<Creature>()->hp, 8);
}

TEST(Reflection, RecordsArraysAndStringsAnswerByName) {
  Dynamic rec(anon({{"a", 1}}));
  Reflect::setField(rec, "b", Dynamic("x"));
  EXPECT_EQ(Reflect::field(rec, "b"), Dynamic("x"));
  EXPECT_TRUE(Reflect::className(rec).isNull());
  Dynamic arr(makeArray<Dynamic>({Dynamic(1), Dynamic(2)}));
  EXPECT_EQ(Reflect::field(arr, "length"), Dynamic(2));
  Dynamic s("héllo");
  // Length and charAt count characters, not bytes: the é takes two bytes in UTF-8 but is one of
  // five characters.
  EXPECT_EQ(Reflect::field(s, "length"), Dynamic(5));
  EXPECT_EQ(Reflect::callField(s, "charAt", {Dynamic(1)}), Dynamic("é"));
  EXPECT_EQ(Reflect::className(s), "String");
  EXPECT_EQ(Reflect::className(makeCreature(1, "a")), "com.tamsinvoll.test.Creature");
}

TEST(Reflection, RecordHoldingItselfPrintsWithoutRecursing) {
  Ref<Anon> a = anon({{"n", 1}});
  a->set("self", Dynamic(a));
  // The inner {...} marks the place where the record meets itself again.
  EXPECT_EQ(Dynamic(a).toString(), "{n: 1, self: {...}}");
  a->remove("self");  // break the cycle
}
