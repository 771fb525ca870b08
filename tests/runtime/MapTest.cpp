#include <gtest/gtest.h>

#include <string>

#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumMap.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/OrderedMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

using namespace rt;

namespace {

Dynamic call(const Dynamic& m, const char* name, std::initializer_list<Dynamic> args = {}) {
  return Reflect::callField(m, Atom(name), args);
}

// Walks a script iterator (hasNext/next) into a text list.
std::string walk(const Dynamic& it) {
  std::string s;
  while (call(it, "hasNext").toBool()) {
    if (!s.empty()) s += ",";
    s += call(it, "next").toString().std();
  }
  return s;
}

struct IntHash {
  size_t operator()(int32_t k) const { return static_cast<uint32_t>(k); }
};
struct IntEq {
  bool operator()(int32_t a, int32_t b) const { return a == b; }
};

}  // namespace

TEST(MapTest, OverwriteKeepsInsertionPosition) {
  auto m = make<StringMap<int32_t>>();
  m->set("b", 1);
  m->set("a", 2);
  m->set("c", 3);
  m->set("b", 4);
  EXPECT_EQ(m->toString().std(), "{b => 4, a => 2, c => 3}");
  m->remove("a");
  m->set("a", 5);
  EXPECT_EQ(m->toString().std(), "{b => 4, c => 3, a => 5}");
}

TEST(MapTest, OrderSurvivesRemovalAndCompaction) {
  OrderedMap<int32_t, int32_t, IntHash, IntEq> t;
  for (int32_t i = 0; i < 1000; ++i) t.set(i * 7, i);
  for (int32_t i = 0; i < 1000; ++i)
    if (i % 4 != 0) t.remove(i * 7);
  EXPECT_EQ(t.size(), 250u);
  EXPECT_LT(t.storedEntries(), 1000u);  // dead entries were dropped
  int32_t expect = 0;
  for (const auto& e : t) {
    EXPECT_EQ(e.value, expect);
    EXPECT_EQ(e.key, expect * 7);
    expect += 4;
  }
  for (int32_t i = 0; i < 1000; ++i) EXPECT_EQ(t.contains(i * 7), i % 4 == 0) << i;
  // Removing and re-adding many keys reuses the table without growing it
  // without bound (tombstones are cleared).
  for (int round = 0; round < 50; ++round) {
    t.set(-1, round);
    t.remove(-1);
  }
  EXPECT_LT(t.storedEntries(), 300u);
}

// A map whose index is at half load, where one key leaves and another comes
// each round: the first new key grows the index once, and the rounds after it
// neither rebuild it again nor let dead entries pile up.
TEST(MapTest, KeysComingAndGoingAtAFullIndexGrowItOnce) {
  OrderedMap<int32_t, int32_t, IntHash, IntEq> t;
  for (int32_t i = 0; i < 16; ++i) t.set(i, i);
  const size_t full = t.indexBytes();
  for (int32_t i = 16; i < 216; ++i) {
    t.remove(i - 16);
    t.set(i, i);
    ASSERT_EQ(t.indexBytes(), 2 * full) << "round " << i;
  }
  EXPECT_EQ(t.size(), 16u);
  EXPECT_LE(t.storedEntries(), 32u);
  int32_t expect = 200;
  for (const auto& e : t) EXPECT_EQ(e.key, expect++);
}

// Small maps where one key leaves and another comes each round, at sizes
// just under a power of two: compacting the entries must leave room for a run
// of new keys, not for one, so the entries are not moved together every other
// round. A compaction shows as the stored entries falling back to the size;
// each moves the live keys, so at most one per `keys` rounds keeps the work
// per round constant.
TEST(MapTest, KeysComingAndGoingJustUnderAPowerOfTwoCompactRarely) {
  for (int32_t keys : {3, 7, 15, 31}) {
    OrderedMap<int32_t, int32_t, IntHash, IntEq> t;
    for (int32_t i = 0; i < keys; ++i) t.set(i, i);
    int compactions = 0;
    size_t stored = t.storedEntries();
    const int32_t rounds = 400;
    for (int32_t i = keys; i < keys + rounds; ++i) {
      t.remove(i - keys);
      t.set(i, i);
      if (t.storedEntries() < stored) ++compactions;
      stored = t.storedEntries();
    }
    EXPECT_EQ(t.size(), static_cast<size_t>(keys));
    EXPECT_LE(compactions, (rounds + keys) / keys) << keys << " keys";
    int32_t expect = rounds;
    for (const auto& e : t) EXPECT_EQ(e.key, expect++);
  }
}

TEST(MapTest, RemovingWhileWalkingKeys) {
  auto m = make<IntMap<Dynamic>>();
  for (int32_t i = 0; i < 10; ++i) m->set(i, i * i);
  Dynamic it = call(Dynamic(m), "keys");
  std::string seen;
  while (call(it, "hasNext").toBool()) {
    Dynamic k = call(it, "next");
    seen += k.toString().std();
    EXPECT_TRUE(call(Dynamic(m), "remove", {k}).toBool());
  }
  EXPECT_EQ(seen, "0123456789");
  EXPECT_EQ(m->size(), 0);
}

TEST(MapTest, AbsentIsNotHoldingNull) {
  auto m = make<StringMap<Dynamic>>();
  m->set("n", Dynamic());
  EXPECT_TRUE(m->exists("n"));
  EXPECT_FALSE(m->exists("x"));
  EXPECT_TRUE(m->getDyn("n").isNull());
  EXPECT_TRUE(m->getDyn("x").isNull());
  EXPECT_TRUE(m->remove("n"));
  EXPECT_FALSE(m->remove("n"));
  EXPECT_EQ(make<IntMap<int32_t>>()->get(3), 0);
}

TEST(MapTest, DynamicKeysConvertPerKind) {
  auto im = make<IntMap<Dynamic>>();
  im->setDyn(2.9, "two");
  EXPECT_EQ(im->get(2).toString().std(), "two");
  EXPECT_TRUE(im->existsDyn(2));
  EXPECT_EQ(im->keysDyn()[0].kind(), Kind::Int);

  auto sm = make<StringMap<Dynamic>>();
  sm->setDyn(1, "one");
  EXPECT_TRUE(sm->exists("1"));
  sm->setDyn(Dynamic(), "nil");  // null is its own key, not "null"
  EXPECT_FALSE(sm->exists("null"));
  EXPECT_EQ(sm->getDyn(Dynamic()).toString().std(), "nil");
}

TEST(MapTest, ObjectMapKeysByIdentity) {
  auto m = make<ObjectMap<Dynamic>>();
  Ref<Anon> a = anon({{"x", 1}});
  Ref<Anon> b = anon({{"x", 1}});
  m->set(Dynamic(a), "A");
  m->set(Dynamic(b), "B");
  EXPECT_EQ(m->size(), 2);
  EXPECT_EQ(m->get(Dynamic(a)).toString().std(), "A");

  // Strings are values here: equal text is one key. Numbers by value.
  m->set(Dynamic(String(std::string("k"))), 1);
  m->set(Dynamic(String(std::string("k"))), 2);
  m->set(Dynamic(1), "int");
  m->set(Dynamic(1.0), "float");
  EXPECT_EQ(m->size(), 4);
  EXPECT_EQ(m->get(Dynamic("k")).toInt(), 2);
  EXPECT_EQ(m->get(Dynamic(1)).toString().std(), "float");

  // The map holds its keys.
  WeakRef<Anon> weak(a);
  a = nullptr;
  EXPECT_NE(weak.lock(), nullptr);
  m->clear();
  EXPECT_EQ(weak.lock(), nullptr);
}

TEST(MapTest, EnumMapKeysStructurally) {
  static EnumInfo& E = EnumInfo::define("test.map.Key", {{"A", 0}, {"B", 1}});
  auto m = make<EnumMap<int32_t>>();
  m->set(E.make("B", {Dynamic("x")}), 1);
  m->set(E.make("B", {Dynamic("y")}), 2);
  m->set(E.make("A"), 3);
  m->set(E.make("B", {Dynamic("x")}), 4);
  EXPECT_EQ(m->size(), 3);
  EXPECT_EQ(m->get(E.make("B", {Dynamic("x")})), 4);
  EXPECT_EQ(m->toString().std(), "{B(x) => 4, B(y) => 2, A => 3}");
  EXPECT_FALSE(m->existsDyn(Dynamic("A")));
  EXPECT_THROW(m->setDyn(Dynamic("A"), 1), Throw);
}

TEST(MapTest, ScriptFace) {
  struct Kind {
    const char* className;
    Dynamic key1, key2;
  };
  static EnumInfo& E = EnumInfo::define("test.map.Face", {{"P", 0}, {"Q", 0}});
  const Kind kinds[] = {
      {"StringMap", "a", "b"},
      {"IntMap", 1, 2},
      {"ObjectMap", Dynamic(anon()), Dynamic(anon())},
      {"EnumValueMap", Dynamic(E.make("P")), Dynamic(E.make("Q"))},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.className);
    const ClassInfo* ci = ClassInfo::byName(k.className);
    ASSERT_NE(ci, nullptr);
    Dynamic m = Dynamic(ci->create({}));
    ASSERT_TRUE(m.isMap());
    EXPECT_EQ(Reflect::className(m).std(), k.className);
    call(m, "set", {k.key1, 10});
    call(m, "set", {k.key2, 20});
    EXPECT_EQ(call(m, "get", {k.key2}).toInt(), 20);
    EXPECT_TRUE(call(m, "exists", {k.key1}).toBool());
    EXPECT_EQ(Reflect::field(m, "size").toInt(), 2);
    EXPECT_EQ(call(m, "count").toInt(), 2);
    EXPECT_EQ(walk(call(m, "iterator")), "10,20");
    Dynamic kv = call(call(m, "keyValueIterator"), "next");
    EXPECT_EQ(Reflect::field(kv, "value").toInt(), 10);
    EXPECT_TRUE(Reflect::field(kv, "key") == k.key1);
    Dynamic c = call(m, "copy");
    call(m, "clear");
    EXPECT_EQ(Reflect::field(m, "size").toInt(), 0);
    EXPECT_EQ(Reflect::field(c, "size").toInt(), 2);
    EXPECT_EQ(Reflect::className(c).std(), k.className);
  }
  // Typed maps report the same class and convert values.
  auto typed = make<StringMap<int32_t>>();
  EXPECT_EQ(Reflect::className(Dynamic(typed)).std(), "StringMap");
  call(Dynamic(typed), "set", {"x", 2.5});
  EXPECT_EQ(typed->get("x"), 2);
  EXPECT_EQ(walk(call(Dynamic(typed), "keys")), "x");
}

TEST(MapTest, ConvertsToTypedMaps) {
  auto src = make<StringMap<Dynamic>>();
  src->set("a", 1.5);
  src->set("b", "7");
  auto typed = Convert<Ref<StringMap<int32_t>>>::from(Dynamic(src));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->toString().std(), "{a => 1, b => 0}");
  EXPECT_EQ(Convert<Ref<StringMap<Dynamic>>>::from(Dynamic(src)), src);
  EXPECT_EQ(Convert<Ref<StringMap<int32_t>>>::from(Dynamic(make<IntMap<int32_t>>())), nullptr);
}

namespace {

// What a map reads, in its order, as "key=value" texts.
std::string readOf(const DynStringMap& m) {
  std::string s;
  for (const auto& [k, v] : m.entriesDyn()) s += k.toString().std() + "=" + v.toString().std() + " ";
  return s + "#" + std::to_string(m.size());
}

}  // namespace

// A map over a shared layer answers every step as a copy of the shared map
// given the same steps would, and neither the shared map nor a second map
// over it sees what the first one sets.
TEST(MapTest, AMapOverASharedLayerReadsAsACopy) {
  auto shared = make<DynStringMap>();
  for (const char* k : {"a", "b", "c", "d"}) shared->set(k, Dynamic(String(k).toUpperCase()));
  const std::string before = readOf(*shared);
  auto layered = DynStringMap::over(shared);
  auto sibling = DynStringMap::over(shared);
  auto copy = shared->copy();
  EXPECT_TRUE(layered->layered());
  enum class Op { Set, SetDyn, Remove, WriteThroughFind };
  struct Step {
    Op op;
    const char* key;
    int value;
  };
  const Step steps[] = {
      {Op::Set, "b", 1},               // a shared key is set: it keeps its place
      {Op::Set, "x", 2},               // a new key follows the shared ones
      {Op::SetDyn, "a", 3},
      {Op::SetDyn, "y", 4},
      {Op::WriteThroughFind, "c", 5},  // a value written in place is the map's own
      {Op::Remove, "y", 0},            // a key of its own goes; the layer stays
      {Op::Set, "y", 6},
      {Op::Remove, "d", 0},            // a shared key goes: the map takes the layer in
      {Op::Set, "d", 7},               // and it comes back at the end, as in a copy
      {Op::Set, "b", 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    for (DynStringMap* m : {layered.get(), copy.get()}) {
      const String key(s.key);
      switch (s.op) {
        case Op::Set: m->set(key, Dynamic(s.value)); break;
        case Op::SetDyn: m->setDyn(Dynamic(key), Dynamic(s.value)); break;
        case Op::Remove: EXPECT_TRUE(m->remove(key)); break;
        case Op::WriteThroughFind: *m->find(key) = Dynamic(s.value); break;
      }
    }
    EXPECT_EQ(readOf(*layered), readOf(*copy));
    // Written and read back (as a save or a setting holds a map) alike.
    const String written = Serializer::serialize(Dynamic(layered));
    EXPECT_EQ(written.std(), Serializer::serialize(Dynamic(copy)).std());
    EXPECT_EQ(readOf(*Serializer::unserialize(written).as<DynStringMap>()), readOf(*copy));
    EXPECT_EQ(layered->toString().std(), copy->toString().std());
    for (const char* k : {"a", "b", "c", "d", "x", "y", "z"}) {
      EXPECT_EQ(layered->get(k), copy->get(k)) << k;
      EXPECT_EQ(layered->exists(k), copy->exists(k)) << k;
      EXPECT_EQ(layered->existsDyn(Dynamic(String(k))), copy->exists(k)) << k;
    }
    EXPECT_EQ(readOf(*sibling), before);
    EXPECT_EQ(readOf(*shared), before);
  }
  EXPECT_FALSE(layered->layered());
  EXPECT_TRUE(sibling->layered());
  // A copy of a layered map is layered as well and as independent.
  auto second = sibling->copy();
  second->set("a", Dynamic(9));
  EXPECT_EQ(readOf(*second), "a=9 b=B c=C d=D #4");
  EXPECT_EQ(readOf(*sibling), before);
  // Walking the entries in place reads the same.
  std::string walked;
  for (const auto& e : *second) walked += e.key.std() + "=" + e.value.toString().std() + " ";
  EXPECT_EQ(walked + "#4", "a=9 b=B c=C d=D #4");
}

// The slot of a shared entry reads it until the map sets that key: then the
// old slot reads nothing and the key's slot is the map's own entry.
TEST(MapTest, ASharedSlotReadsNothingOnceTheMapSetsItsKey) {
  auto shared = make<DynStringMap>();
  shared->set("k", Dynamic(1));
  auto m = DynStringMap::over(shared);
  const int32_t slot = m->slotOf("k");
  EXPECT_LE(slot, -2);
  ASSERT_NE(m->entryAt(slot), nullptr);
  EXPECT_EQ(m->entryAt(slot)->value, Dynamic(1));
  EXPECT_EQ(m->slotOf("absent"), -1);
  EXPECT_EQ(m->entryAt(-1), nullptr);
  m->set("k", Dynamic(2));
  EXPECT_EQ(m->entryAt(slot), nullptr);
  const int32_t own = m->slotOf("k");
  ASSERT_GE(own, 0);
  EXPECT_EQ(m->entryAt(own)->value, Dynamic(2));
  EXPECT_EQ(DynStringMap::over(shared)->entryAt(slot)->value, Dynamic(1));
}

// A layered map in a cycle is collected; the shared layer it held lives on
// with its other holders, its entries untouched.
TEST(MapTest, ALayeredMapInACycleIsCollected) {
  collectCycles();
  auto shared = make<DynStringMap>();
  shared->set("v", Dynamic(1));
  WeakRef<DynStringMap> gone;
  {
    auto m = DynStringMap::over(shared);
    m->set("self", Dynamic(m));
    gone = WeakRef<DynStringMap>(m);
  }
  ASSERT_TRUE(gone.lock());
  collectCycles();
  EXPECT_FALSE(gone.lock());
  EXPECT_EQ(readOf(*shared), "v=1 #1");
}
