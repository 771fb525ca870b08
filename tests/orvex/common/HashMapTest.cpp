// HashMap: keys that define their own identity (hashCode/equals by name),
// buckets, reverse lookup, clones, iteration, the error texts, and keys that
// are plain values.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "orvex/common/HashMap.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace rt;
using orvex::common::Entry;
using orvex::common::HashMap;

namespace hashmaptest {

// A key class as the game writes them: equal by id, hash code given freely
// so that tests can make keys collide.
class Key : public Object {
 public:
  Key() = default;
  Key(int32_t id, int32_t hash) : id(id), hash(hash) {}
  int32_t id = 0;
  int32_t hash = 0;
  int32_t hashCode() { return hash; }
  bool equals(Dynamic other) {
    calls.push_back({this, other.object()});
    auto o = other.as<Key>();
    return o && o->id == id;
  }
  // (receiver, argument) of every equals call.
  static inline std::vector<std::pair<Object*, Object*>> calls;
  RT_CLASS(Key)
};

// Has a hash code but no equals.
class HashOnly : public Object {
 public:
  int32_t hashCode() { return 1; }
  RT_CLASS(HashOnly)
};

}  // namespace hashmaptest

RT_REGISTER(hashmaptest::Key, "test.hashmap.Key", rt::Object)
void hashmaptest::Key::__reflect(rt::ClassBuilder<Key>& b) {
  b.method("hashCode", &Key::hashCode).method("equals", &Key::equals);
}
RT_REGISTER(hashmaptest::HashOnly, "test.hashmap.HashOnly", rt::Object)
void hashmaptest::HashOnly::__reflect(rt::ClassBuilder<HashOnly>& b) { b.method("hashCode", &HashOnly::hashCode); }

using hashmaptest::Key;

namespace {

Ref<Key> key(int32_t id, int32_t hash) { return make<Key>(id, hash); }

// The text of the value thrown by f, or "" when nothing is thrown.
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

std::vector<Ref<Entry>> entries(const Ref<HashMap>& m) {
  std::vector<Ref<Entry>> out;
  auto it = m->iterator();
  while (it->hasNext()) out.push_back(it->next());
  return out;
}

}  // namespace

TEST(HashMapTest, MissingKeysGiveNull) {
  auto m = make<HashMap>();
  EXPECT_TRUE(m->get(key(1, 5)).isNull());
  m->set(key(1, 5), "a");
  EXPECT_TRUE(m->get(key(2, 6)).isNull());  // no bucket under 6
  EXPECT_TRUE(m->get(key(2, 5)).isNull());  // bucket 5 holds only unequal keys
  EXPECT_EQ(m->get(key(1, 5)), Dynamic("a"));
}

TEST(HashMapTest, EqualKeyReplacesValueAndKeepsFirstKeyObject) {
  auto m = make<HashMap>();
  auto first = key(1, 5), second = key(1, 5);
  m->set(first, "a");
  Key::calls.clear();
  m->set(second, "b");
  // equals is asked on the key passed in, with the stored key as argument.
  ASSERT_EQ(Key::calls.size(), 1u);
  EXPECT_EQ(Key::calls[0].first, second.get());
  EXPECT_EQ(Key::calls[0].second, first.get());

  EXPECT_EQ(m->get(first), Dynamic("b"));
  EXPECT_EQ(m->getKey("b").object(), first.get());
  auto es = entries(m);
  ASSERT_EQ(es.size(), 1u);
  EXPECT_EQ(es[0]->key.object(), first.get());
  EXPECT_EQ(es[0]->value, Dynamic("b"));
}

TEST(HashMapTest, CollidingKeysShareOneBucketUntilBothAreRemoved) {
  auto m = make<HashMap>();
  auto a = key(1, 7), b = key(2, 7);
  m->set(a, 10);
  m->set(b, 20);
  EXPECT_EQ(m->map->size(), 1);
  EXPECT_EQ(m->map->get(7)->keys->length(), 2);

  m->remove(key(1, 7));
  EXPECT_TRUE(m->get(a).isNull());
  EXPECT_EQ(m->get(b), Dynamic(20));
  EXPECT_EQ(m->map->size(), 1);

  m->remove(key(3, 7));  // not stored: nothing changes
  m->remove(key(2, 8));
  EXPECT_EQ(m->get(b), Dynamic(20));

  m->remove(b);
  EXPECT_EQ(m->map->size(), 0);  // the empty bucket is dropped
}

TEST(HashMapTest, GetKeyFindsTheFirstEqualValue) {
  auto m = make<HashMap>();
  auto a = key(1, 1), b = key(2, 2), c = key(3, 2);
  m->set(a, 1);
  m->set(b, Dynamic());
  m->set(c, Dynamic());
  EXPECT_TRUE(m->getKey(99).isNull());
  EXPECT_EQ(m->getKey(1.0).object(), a.get());  // general equality: 1 == 1.0
  EXPECT_EQ(m->getKey(Dynamic()).object(), b.get());
}

TEST(HashMapTest, CloneIsIndependent) {
  auto m = make<HashMap>();
  auto a = key(1, 3), b = key(2, 3);
  m->set(a, "a");
  auto c = m->clone();
  m->set(b, "b");
  EXPECT_TRUE(c->get(b).isNull());
  c->remove(a);
  EXPECT_EQ(m->get(a), Dynamic("a"));
  EXPECT_EQ(m->get(b), Dynamic("b"));
  EXPECT_TRUE(c->get(a).isNull());
}

TEST(HashMapTest, IterationYieldsEveryKeyOnce) {
  auto m = make<HashMap>();
  std::vector<Ref<Key>> keys;
  for (int32_t i = 0; i < 50; ++i) {
    keys.push_back(key(i, i % 7));
    m->set(keys.back(), i * 10);
  }
  m->set(key(5, 5), 55);  // replaces, adds no entry
  std::set<Object*> seen;
  auto es = entries(m);
  EXPECT_EQ(es.size(), 50u);
  for (const auto& e : es) {
    seen.insert(e->key.object());
    auto k = e->key.as<Key>();
    EXPECT_EQ(e->value.toInt(), k->id == 5 ? 55 : k->id * 10);
  }
  EXPECT_EQ(seen.size(), 50u);

  size_t walked = 0;
  m->forEach([&](const Dynamic&, const Dynamic&) { ++walked; });
  EXPECT_EQ(walked, 50u);

  // Past the end, next fails with the null-reference error.
  auto it = m->iterator();
  while (it->hasNext()) it->next();
  EXPECT_EQ(thrown([&] { it->next(); }), "Null Object Reference");
}

TEST(HashMapTest, ErrorTexts) {
  auto m = make<HashMap>();
  m->set(key(1, 1), "x");
  auto throwing = anon({{"hashCode", nativeFunction([](Args) -> Dynamic { throwString("boom"); })}});
  struct Case {
    const char* what;
    std::function<void()> f;
    const char* error;
  };
  const Case cases[] = {
      {"null key set", [&] { m->set(Dynamic(), 1); }, "Null Object Reference"},
      {"null key get", [&] { m->get(Dynamic()); }, "Null Object Reference"},
      {"null key remove", [&] { m->remove(Dynamic()); }, "Null Object Reference"},
      {"no hashCode", [&] { m->set(anon(), 1); }, "Null Function Pointer"},
      {"array key", [&] { m->get(make<Array<Dynamic>>()); }, "Null Function Pointer"},
      {"no equals, bucket in use", [&] { m->set(make<hashmaptest::HashOnly>(), 1); }, "Null Function Pointer"},
      {"hashCode throws", [&] { m->get(throwing); }, "boom"},
  };
  for (const Case& c : cases) EXPECT_EQ(thrown(c.f), c.error) << c.what;
  EXPECT_EQ(entries(m).size(), 1u);

  // Without a stored key to compare with, equals is never needed.
  auto fresh = make<HashMap>();
  fresh->set(make<hashmaptest::HashOnly>(), 1);
  EXPECT_EQ(entries(fresh).size(), 1u);
}

TEST(HashMapTest, ScriptRecordKeysAndNullAnswers) {
  // A record answering hashCode and equals by name serves as a key; an
  // equals answering null counts as false.
  auto record = [](int32_t id, bool answersNull) {
    auto r = anon({{"id", id}});
    r->set("hashCode", nativeFunction([](Args) -> Dynamic { return 4; }));
    r->set("equals", nativeFunction([id, answersNull](Args a) -> Dynamic {
             if (answersNull) return Dynamic();
             return Reflect::field(arg(a, 0), "id") == Dynamic(id);
           }));
    return r;
  };
  auto m = make<HashMap>();
  m->set(record(1, false), "one");
  EXPECT_EQ(m->get(record(1, false)), Dynamic("one"));
  EXPECT_TRUE(m->get(record(2, false)).isNull());
  EXPECT_TRUE(m->get(record(1, true)).isNull());  // equals answers null: no match
  m->set(record(1, true), "two");                  // so this is a second entry
  EXPECT_EQ(m->map->get(4)->keys->length(), 2);
}

TEST(HashMapTest, PlainValueKeysUseTheGeneralEquality) {
  auto m = make<HashMap>();
  m->set(String(std::string("tile")), "s");
  m->set(1, "int");
  m->set(true, "bool");
  m->set(2.5, "float");
  m->set(Dynamic::int64(int64_t{1} << 40), "big");
  struct Case {
    Dynamic key;
    Dynamic expect;
  };
  const Case cases[] = {
      {String(std::string("ti") + "le"), "s"},  // another string of the same text
      {1.0, "int"},                              // 1 == 1.0
      {Dynamic::int64(1), "int"},
      {true, "bool"},
      {2.5, "float"},
      {static_cast<double>(int64_t{1} << 40), "big"},
      {"1", Dynamic()},  // a string is not a number
      {false, Dynamic()},
      {-0.0, Dynamic()},
  };
  for (const Case& c : cases) EXPECT_EQ(m->get(c.key), c.expect) << c.key.toString().std();
  m->set(1.0, "float one");
  EXPECT_EQ(m->get(1), Dynamic("float one"));
  m->remove("tile");
  EXPECT_TRUE(m->get("tile").isNull());
  EXPECT_EQ(entries(m).size(), 4u);
}

TEST(HashMapTest, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.HashMap");
  ASSERT_NE(ci, nullptr);
  Dynamic m = ci->create(Args());
  Reflect::callField(m, "set", {key(1, 2), "v"});
  EXPECT_EQ(Reflect::callField(m, "get", {key(1, 2)}), Dynamic("v"));
  Dynamic it = Reflect::callField(m, "iterator", {});
  ASSERT_TRUE(Reflect::callField(it, "hasNext", {}).toBool());
  Dynamic e = Reflect::callField(it, "next", {});
  EXPECT_EQ(Reflect::className(e).std(), "com.tamsinvoll.orvex.common.Entry");
  EXPECT_EQ(Reflect::field(e, "value"), Dynamic("v"));
  EXPECT_FALSE(Reflect::callField(it, "hasNext", {}).toBool());
  Dynamic bucket = Reflect::callField(Reflect::field(m, "map"), "get", {2});
  EXPECT_EQ(Reflect::className(bucket).std(), "com.tamsinvoll.orvex.common.Values");
  EXPECT_EQ(Reflect::field(Reflect::field(bucket, "keys"), "length"), Dynamic(1));
}

TEST(HashMapTest, NothingLeaks) {
  int64_t before = Object::liveCount();
  {
    auto m = make<HashMap>();
    for (int32_t i = 0; i < 100; ++i) m->set(key(i, i % 5), make<Array<Dynamic>>());
    auto c = m->clone();
    entries(c);
    for (int32_t i = 0; i < 100; i += 2) m->remove(key(i, i % 5));
  }
  EXPECT_EQ(Object::liveCount(), before);
}
