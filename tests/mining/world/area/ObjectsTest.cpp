// The object layer of an area: live counts, entering and leaving areas,
// removal and its announcements, queries by rectangle, tile and layer, and
// projectiles.

#include <string>
#include <vector>

#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace model_test;
using mining::world::Area;
using mining::world::ObjectLayer;
using objects_test::Thing;
using objects_test::thing;
using objects_test::thingInfo;
using Rect = platform::geom::Rectangle;

namespace {

// Records the hooks an object's area calls.
class Watched : public Thing {
 public:
  // Goes with the RT_REGISTER line and the empty __reflect at the end of the file.
  RT_CLASS(Watched)
  std::vector<std::string>* log = nullptr;
  // The log belongs to the test and is used unchecked, so it must be set before the object enters
  // an area.
  void addedToArea() override { log->push_back("addedToArea"); }
  // Writes down whether an area was passed, so the expected "removedFromArea" also proves that the
  // hook was given one.
  void removedFromArea(const rt::Ref<rt::Object>& a) override {
    log->push_back(a ? "removedFromArea" : "removedFromArea(null)");
  }
};

// A projectile that logs its hooks and its script events in one list, so their relative order can
// be compared.
class Flying : public mining::world::Projectile {
 public:
  RT_CLASS(Flying)
  std::vector<std::string> log;
  void addedToArea() override { log.push_back("added"); }
  void removedFromArea(const rt::Ref<rt::Object>&) override { log.push_back("removedFromArea"); }
  // Logs the event name in place of running a script. The suffix shows that the shared
  // TouchAdapter flag was true at the moment of the call, which is how a test sees that the
  // projectile's own flag was in force.
  void __runEvent(const rt::String& n, const rt::Ref<rt::Function>&, const rt::String&, const rt::Dynamic&) override {
    log.push_back(n.std() + (orvexfl::TouchAdapter::__is_action_key ? " (own flag)" : ""));
  }
};

// Gives each test a fresh area that does not loop and three definitions. The layer of a placed
// object is passed to thing() separately, so tests repeat the layer of the definition there when a
// query depends on it.
class AreaObjectsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    area = rt::make<Area>(rt::String(), -1);
    bush = thingInfo(R"(<object id="bush" layer="1"/>)");
    // The one definition that removal by rectangle or by layer has to spare.
    rock = thingInfo(R"(<object id="rock" layer="1" removable="false"/>)");
    coin = thingInfo(R"(<object id="coin" layer="2"/>)");
  }
  // Every event of `types` on `d`, as "<type>@<who>".
  void listen(const rt::Ref<rt::EventDispatcher>& d, const char* who, std::initializer_list<const char*> types) {
    for (const char* t : types) {
      // The tag is built per type and captured by value, since the handler runs long after this
      // loop. Handlers of different dispatchers append to the same list, which makes the order
      // between an object and its layer visible.
      std::string tag = std::string(t) + "@" + who;
      d->addEventListener(rt::Atom(t), rt::fn([this, tag](rt::Ref<rt::Event>) { events.push_back(tag); }));
    }
  }
  static rt::Ref<Rect> rect(double x, double y, double w, double h) { return rt::make<Rect>(x, y, w, h); }

  rt::Ref<Area> area;
  rt::Ref<objects_test::ThingInfo> bush, rock, coin;
  std::vector<std::string> events;
};

TEST_F(AreaObjectsTest, LiveCountsFollowTheObjectsOfEachDefinition) {
  auto a = thing(bush, -32, -16, 16, 16, 1);
  auto b = thing(bush, -16, -16, 16, 16, 1);
  // Has no definition, so there is no id to count it under; adding it must still work.
  auto nameless = thing(nullptr, 0, 0);
  area->addObject(a);
  area->addObject(b);
  area->addObject(nameless);
  EXPECT_EQ(area->getLiveCount(rt::String("bush")), 2);
  area->removeObject(a);
  EXPECT_EQ(area->getLiveCount(rt::String("bush")), 1);
  area->removeObject(b);
  EXPECT_EQ(area->getLiveCount(rt::String("bush")), 0);
  // The entry goes away with the last object instead of staying at 0. The size of 0 below also
  // shows that the nameless object, still in the area, never made an entry.
  EXPECT_FALSE(area->objects->counts->exists(rt::String("bush")));
  EXPECT_EQ(area->objects->counts->size(), 0);
}

TEST_F(AreaObjectsTest, EnteringAndLeavingCallTheHooksAndAnnounceInOrder) {
  std::vector<std::string> hooks;
  auto o = rt::make<Watched>();
  o->info = coin;
  o->_width = o->_height = 16;
  o->log = &hooks;
  listen(o, "object", {"add_to_area", "removed_from_area", "rem_object"});
  listen(area->objects, "layer", {"add_object", "rem_object"});
  rt::Ref<mining::world::RemoveEvent> removal;
  // A second listener on the same event keeps the event itself, because listen() records just a
  // tag.
  area->objects->addEventListener(rt::Atom("rem_object"),
                                  rt::fn([&](rt::Ref<mining::world::RemoveEvent> e) { removal = e; }));
  area->addObject(o);
  EXPECT_EQ(o->getArea().get(), area.get());
  // Never added to the area: a killer is carried along in the event and need not be indexed.
  auto killer = thing(bush, 0, 0);
  area->removeObject(o, killer, nullptr);
  // On the way in and on the way out the object hears first and the layer after it. On the way out
  // the object gets two events, leaving the area and then being removed.
  EXPECT_EQ(events, (std::vector<std::string>{"add_to_area@object", "add_object@layer", "removed_from_area@object",
                                              "rem_object@object", "rem_object@layer"}));
  // The hooks go to a list of their own, so this fixes their number and order but not their place
  // among the events.
  EXPECT_EQ(hooks, (std::vector<std::string>{"addedToArea", "removedFromArea"}));
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->data.as<Watched>().get(), o.get());
  EXPECT_EQ(removal->killer.get(), killer.get());
  EXPECT_EQ(removal->area.get(), area.get());
  // Scripts read the removal by name.
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(removal), rt::Atom("killer")).as<Thing>().get(), killer.get());
  // Scripts find the removed object under "value"; it is the same one that C++ code reads from
  // data.
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(removal), rt::Atom("value")).as<Watched>().get(), o.get());
  EXPECT_FALSE(o->getArea());

  events.clear();
  area->removeObject(o);  // a second time: its area is gone, nothing happens
  EXPECT_TRUE(events.empty());
  // An object without an area is ignored silently. The error is traced for one that names this
  // area but is missing from its index.
  EXPECT_FALSE(traced("Destroy Object Error"));
}

TEST_F(AreaObjectsTest, AnObjectCarryingTheAreaAlreadyIsCountedButNotMovedIn) {
  std::vector<std::string> hooks;
  auto o = rt::make<Watched>();
  o->info = coin;
  o->log = &hooks;
  // Set by hand before the add, so the layer takes the object as already moved in: the hook and
  // add_to_area are skipped, while the count and add_object still happen.
  o->area = rt::Ref<rt::Object>(area);
  listen(o, "object", {"add_to_area"});
  listen(area->objects, "layer", {"add_object"});
  area->objects->add(o);
  EXPECT_EQ(events, std::vector<std::string>{"add_object@layer"});
  EXPECT_TRUE(hooks.empty());
  EXPECT_EQ(area->getLiveCount(rt::String("coin")), 1);
}

TEST_F(AreaObjectsTest, AnObjectIndexedInAnotherAreaLeavesItFirst) {
  auto other = rt::make<Area>(rt::String(), -1);
  // The position -48 is tile -3, the column asked for below.
  auto o = thing(coin, -48, 0);
  other->addObject(o);
  listen(other->objects, "other", {"rem_object"});
  area->addObject(o);
  // Joining the new area is enough to leave the old one; the caller does not remove it first. The
  // old index, live count and tile are all cleared, so the object is never counted in two areas.
  EXPECT_EQ(events, std::vector<std::string>{"rem_object@other"});
  EXPECT_EQ(other->objects->objectList->length(), 0);
  EXPECT_EQ(other->getLiveCount(rt::String("coin")), 0);
  EXPECT_FALSE(other->hasObjectInTile(-3, 0));
  EXPECT_TRUE(area->hasObjectInTile(-3, 0));
  EXPECT_EQ(o->getArea().get(), area.get());
  // Added again where it is: nothing doubles.
  area->addObject(o);
  EXPECT_EQ(area->objects->objectList->length(), 1);
  EXPECT_EQ(area->getLiveCount(rt::String("coin")), 1);
}

TEST_F(AreaObjectsTest, ObjectsOfOtherAreasAndUnindexedOnesAreLeftAlone) {
  auto o = thing(coin, 0, 0);
  area->removeObject(o);  // in no area: ignored
  EXPECT_FALSE(traced("Destroy Object Error"));
  o->area = rt::Ref<rt::Object>(area);  // claims the area but is not indexed
  listen(area->objects, "layer", {"rem_object"});
  area->removeObject(o);
  EXPECT_TRUE(traced("Destroy Object Error"));
  EXPECT_TRUE(events.empty());
  // A failed removal leaves the object as it was, with its area still set and no event sent.
  EXPECT_EQ(o->getArea().get(), area.get());
}

TEST_F(AreaObjectsTest, RemovalByRectangleOrLayerSparesPlayersAndUnremovables) {
  auto b = thing(bush, -16, -16, 16, 16, 1);
  auto r = thing(rock, -16, -16, 16, 16, 1);
  auto c = thing(coin, -16, -16, 16, 16, 2);
  auto p = thing(bush, -16, -16, 16, 16, 1);
  // Same definition, layer and place as b, so the player flag alone decides that it stays.
  p->player = true;
  for (auto& o : {b, r, c, p}) area->addObject(o);
  // The rectangle spans -20 to -12 and overlaps the objects by 4 x 4 pixels. That is enough to
  // remove, unlike hasObject, which asks for half. The layer argument keeps the coin.
  area->removeObjects(rect(-20, -20, 8, 8), 1);
  EXPECT_FALSE(b->getArea());
  EXPECT_TRUE(r->getArea());
  EXPECT_TRUE(c->getArea());
  EXPECT_TRUE(p->getArea());
  // Here -1 stands for every layer. The coin goes, and the rock and the player are the two left.
  area->removeObjectsInLayer(-1);
  EXPECT_FALSE(c->getArea());
  EXPECT_EQ(area->objects->objectList->length(), 2);
}

TEST_F(AreaObjectsTest, TileQueriesByLayerAndExceptedObject) {
  auto b = thing(bush, -32, -32, 16, 16, 1);
  auto c = thing(coin, -32, -32, 16, 16, 2);
  area->addObject(b);
  EXPECT_TRUE(area->hasObjectInTile(-2, -2));
  // The tile is taken, but by an object of layer 1.
  EXPECT_FALSE(area->hasObjectInTile(-2, -2, 2));
  EXPECT_FALSE(area->hasObjectInTile(-1, -2));  // touching only
  // Any layer with an excepted object: every other object counts.
  EXPECT_FALSE(area->hasObjectInTile(-2, -2, -1, b));
  area->addObject(c);
  EXPECT_TRUE(area->hasObjectInTile(-2, -2, -1, b));
  EXPECT_TRUE(area->hasObjectInTile(-2, -2, 2));
  // The coin is the sole object of layer 2, so excepting it leaves the layer empty.
  EXPECT_FALSE(area->hasObjectInTile(-2, -2, 2, c));
  EXPECT_TRUE(area->hasObjectIdInTile(rt::String("coin"), -2, -2));
  EXPECT_FALSE(area->hasObjectIdInTile(rt::String("rock"), -2, -2));
  // Half an overlap is needed: 12 x 12 of 16 x 16 is enough, 8 x 8 is not.
  EXPECT_TRUE(area->hasObject(-36, -36, 16, 16, 1));
  EXPECT_FALSE(area->hasObject(-40, -40, 16, 16, 1));
  // The rectangle that matched on layer 1 fails here on the layer alone.
  EXPECT_FALSE(area->hasObject(-36, -36, 16, 16, 3));
  EXPECT_TRUE(area->hasObjectInLayer(2));
  EXPECT_FALSE(area->hasObjectInLayer(5));
}

TEST_F(AreaObjectsTest, RectangleQueriesTakeHalfAnOverlapUnlessToldOtherwise) {
  auto c = thing(coin, -16, 0, 16, 16, 2);
  area->addObject(c);
  auto edge = rect(-4, 0, 16, 16);  // overlaps a quarter of the width
  int met = 0;
  // Returning false asks for the next match; returning true ends the query and becomes its result.
  auto count = rt::fn([&](rt::Dynamic, rt::Dynamic) {
    ++met;
    return false;
  });
  // The overlap is 4 x 16 = 64 pixels of 256, under the default half, so the callback is never
  // reached.
  EXPECT_FALSE(area->getObjects(edge, rt::Dynamic(count)));
  EXPECT_EQ(met, 0);
  // This query has no half rule by default and finds the coin at the same edge.
  EXPECT_EQ(area->getObjectsInBounds(edge)->length(), 1);
  // A fraction of 0 lets the same edge count, and the callback's true comes back as the result.
  EXPECT_TRUE(area->getObjects(edge, rt::Dynamic(rt::fn([](rt::Dynamic, rt::Dynamic) { return true; })),
                               rt::Dynamic(), 0));
  // The tile pass can end a query as well.
  std::vector<int> tiles;
  // Covers the tiles -2 and -1 of row 0. The object callback is left null, so the result can come
  // from the tile pass alone.
  EXPECT_TRUE(area->getObjects(rect(-32, 0, 32, 16), rt::Dynamic(),
                               rt::Dynamic(rt::fn([&](int x, int) {
                                 tiles.push_back(x);
                                 return x == -1;
                               }))));
  EXPECT_EQ(tiles, (std::vector<int>{-2, -1}));
  EXPECT_EQ(area->getObject(rt::String("coin")).get(), c.get());
  EXPECT_EQ(area->getObjectsById(rt::String("coin"))->length(), 1);
  EXPECT_FALSE(area->getObject(rt::String("rock")));
}

TEST_F(AreaObjectsTest, MovingAnObjectMovesItsIndexEntry) {
  auto c = thing(coin, -16, 0);
  area->addObject(c);
  // The index is told the target while the object still has its old position; the object's own
  // coordinates follow. From (-160, -64) the tile is (-10, -4).
  area->moveObject(c, -160, -64);
  c->setPosition(-160, -64, false);
  EXPECT_FALSE(area->hasObjectInTile(-1, 0));
  EXPECT_TRUE(area->hasObjectInTile(-10, -4));
}

TEST_F(AreaObjectsTest, ProjectilesJoinAndLeaveWithTheirOwnFlag) {
  auto p = rt::make<Flying>();
  p->__is_action_key = true;
  listen(area, "area", {"add_projectile", "rem_projectile"});
  area->addProjectile(p);
  // A second add puts the projectile in the array again and announces it again, but addedToArea
  // ran for the first add only.
  area->addProjectile(p);
  EXPECT_EQ(area->projectiles->length(), 2);
  EXPECT_EQ(p->log, std::vector<std::string>{"added"});
  // Set to the opposite of the projectile's own flag, so that both the switch during the script
  // event and the return to the old value afterwards can be seen.
  orvexfl::TouchAdapter::__is_action_key = false;
  area->removeProjectile(p);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_EQ(area->projectiles->length(), 1);
  // The script event comes before the hook, so a script still runs ahead of the projectile's own
  // clean-up.
  EXPECT_EQ(p->log, (std::vector<std::string>{"added", "removed (own flag)", "removedFromArea"}));
  EXPECT_EQ(events, (std::vector<std::string>{"add_projectile@area", "add_projectile@area", "rem_projectile@area"}));
  area->removeProjectile(p);  // left in the array, but its area is gone: no script event
  area->removeProjectile(p);  // not in the array: nothing
  // The second removal still announces rem_projectile, which makes four events; the third finds no
  // entry and adds none. Neither reaches the log.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(p->log.size(), 3u);
}

}  // namespace

// Gives the class a runtime name and its base. The empty __reflect adds no members of its own that
// could be reached by name.
RT_REGISTER(Watched, "tests.objects.Watched", objects_test::Thing)
void Watched::__reflect(rt::ClassBuilder<Watched>&) {}
// Registered the same way, with Projectile as its base.
RT_REGISTER(Flying, "tests.objects.Flying", mining::world::Projectile)
void Flying::__reflect(rt::ClassBuilder<Flying>&) {}
