// Who is in an area and what can be reached from a place in it: the object a
// player acts on, the nearest player, presence and the active copy of the
// game, enemies and NPCs, usable inventories and the main storehouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/network/Client.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::Player;
using mining::world::Area;
using objects_test::Thing;
using objects_test::thing;
using objects_test::thingInfo;
using Rect = platform::geom::Rectangle;

namespace {

// Sets up a game with one live area, "camp", and helpers that place people and usable objects by
// hand. Tests reach players through app->player and app->remotePlayers, so a person who is in
// neither and was not added as an object goes unseen by the area. Much of the state behind these
// queries is static, such as the client session and the definitions, which is why set-up and
// tear-down run in a fixed order.
class AreaPeopleTest : public ModelFixture {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    ModelFixture::SetUp();
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    // The cache is filled by hand before Main is made, so the font is found there under this name.
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    app = rt::make<mining::Main>();
    // The named areas made in the tests all use one of these ids, and the definitions must be in
    // place before an area is made from them.
    for (const char* id : {"camp", "mine", "yard", "a", "b", "c"}) define(std::string("<area id=\"") + id + "\"/>");
    area = rt::make<Area>(rt::String("camp"), -1);
    lever = thingInfo(R"(<object id="lever"/>)");
  }
  void TearDown() override {
    // The session is static and would carry over into the next test, where isActivePlayer answers
    // by its absence.
    mining::network::Client::instance = nullptr;
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    ModelFixture::TearDown();
    platform::Lib::reset();
  }
  // A second definition with the same id takes over from the first, which the wandering test
  // relies on.
  static void define(const std::string& xml) {
    auto v = view(xml);
    mining::world::Generate::set(v);
  }
  // Sets the area reference directly and does not add the player to the object index. Queries over
  // indexed objects therefore miss this person unless the test also calls addObject.
  static rt::Ref<Player> person(const rt::Ref<Area>& in, double x, double y) {
    auto p = rt::make<Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
    p->paused->set(rt::Dynamic(false));  // a new player starts paused; these are in play
    p->xPos = x;
    p->yTile = y;
    if (in) p->area = rt::Ref<rt::Object>(in);
    return p;
  }
  // The action is what makes the object offer something to a player. It is added to the area at
  // once, 16 x 16 pixels with its top at -16.
  rt::Ref<Thing> usable(double x, int32_t layer) {
    auto t = thing(lever, x, -16, 16, 16, layer);
    t->action = rt::Dynamic(rt::String("pull"));
    area->addObject(t);
    return t;
  }
  static rt::Ref<Rect> rect(double x, double y, double w, double h) { return rt::make<Rect>(x, y, w, h); }

  rt::Ref<mining::Main> app;
  rt::Ref<Area> area;
  rt::Ref<objects_test::ThingInfo> lever;
};

TEST_F(AreaPeopleTest, TheActionObjectGoesByLayerThenByDrawingOrder) {
  auto me = person(area, -64, -16);
  // Nothing is indexed yet: the answer is null, and the player is not in the index either.
  EXPECT_FALSE(area->getActionObject(rect(-64, -16, 64, 16), me, rt::Dynamic()));
  auto quiet = thing(lever, -48, -16, 16, 16, 3);  // offers nothing: no priority
  area->addObject(quiet);
  auto loud = usable(-32, 0);
  // Without a player the one met on the higher layer wins, action or not.
  EXPECT_EQ(area->getActionObject(rect(-64, -16, 64, 16), nullptr, rt::Dynamic()).get(), quiet.get());
  // With a player, an object that offers nothing is never picked.
  EXPECT_EQ(area->getActionObject(rect(-64, -16, 64, 16), me, rt::Dynamic()).get(), loud.get());

  // Equal layers: the sprite drawn later wins; one not shown loses.
  auto a = usable(-16, 2), b = usable(-8, 2);
  auto layerSprite = rt::make<lerps::LerpSprite>();
  a->renderer = rt::make<lerps::LerpSprite>();
  b->renderer = rt::make<lerps::LerpSprite>();
  // b goes in first, which draws a above it; the order of creation is the reverse, so it cannot
  // explain the result.
  layerSprite->addChild(b->renderer);
  layerSprite->addChild(a->renderer);
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, rt::Dynamic(), 0).get(), a.get());
  // Takes the sprite off the display but leaves the object in the area. a now loses to b, yet it
  // can still be chosen once b is vetoed.
  layerSprite->removeChild(a->renderer);
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, rt::Dynamic(), 0).get(), b.get());
  // A filter vetoes.
  auto notB = rt::fn([&](rt::Ref<Thing> t, int32_t) { return t.get() != b.get(); });
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, rt::Dynamic(notB), 0).get(), a.get());
  // A native veto chooses the same way and sees the same candidates and
  // layers as a script filter; a null one keeps everything.
  std::vector<int32_t> scriptLayers;
  // Keeps everything and notes the layer it is given, as the record to compare with the native
  // veto.
  auto seeAll = rt::fn([&](rt::Ref<Thing>, int32_t layer) {
    scriptLayers.push_back(layer);
    return true;
  });
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, rt::Dynamic(seeAll), 0).get(), b.get());
  // The native veto is a plain function pointer with a separate self pointer, so its state travels
  // through self and keep has to be static.
  struct Veto {
    const mining::world::Object* banned;
    std::vector<int32_t> layers;
    static bool keep(void* self, const rt::Ref<mining::world::Object>& o, int32_t layer) {
      auto* v = static_cast<Veto*>(self);
      v->layers.push_back(layer);
      return o.get() != v->banned;
    }
  } veto{b.get(), {}};
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, &Veto::keep, &veto, 0).get(), a.get());
  // Equal lists mean that both forms are called equally often and in the same order, not just that
  // they agree on the winner.
  EXPECT_EQ(veto.layers, scriptLayers);
  // Without this, two filters that were never called would also compare equal.
  EXPECT_FALSE(scriptLayers.empty());
  // With a banned b wins again, so the veto follows its state and not a fixed choice.
  veto.banned = a.get();
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, &Veto::keep, &veto, 0).get(), b.get());
  EXPECT_EQ(area->getActionObject(rect(-16, -16, 16, 16), me, nullptr, nullptr, 0).get(), b.get());
}

TEST_F(AreaPeopleTest, WithoutTalkQuestALackOfPriorityCostsTheLayer) {
  // Always refuses priority, whatever player asks, while still offering an action.
  struct Subject : Thing {
    bool hasPriority(const rt::Ref<rt::Object>&, bool) override { return false; }
  };
  auto me = person(area, -64, -16);
  // Filled in field by field because thing() makes a plain Thing. It shares its place with the
  // lever below and differs in its layer, 3 against 0.
  auto npcLike = rt::make<Subject>();
  npcLike->info = lever;
  npcLike->xPos = -32;
  npcLike->yTile = -16;
  npcLike->_width = npcLike->_height = 16;
  npcLike->layer = 3;
  npcLike->action = rt::Dynamic(rt::String("talk"));
  area->addObject(npcLike);
  auto floor = usable(-32, 0);
  // With the flag off, the refused priority makes layer 3 worthless and the lever on layer 0 wins.
  // With it on, the layer counts again.
  Player::TALK_QUEST = false;
  EXPECT_EQ(area->getActionObject(rect(-32, -16, 16, 16), me, rt::Dynamic(), 0).get(), floor.get());
  Player::TALK_QUEST = true;
  EXPECT_EQ(area->getActionObject(rect(-32, -16, 16, 16), me, rt::Dynamic(), 0).get(), npcLike.get());
}

TEST_F(AreaPeopleTest, ThePlayerAndItsVehicleAreNeverItsActionObject) {
  auto me = person(area, -32, -16);
  // A size is needed here: without an overlap the query would return null for the wrong reason.
  me->_width = me->_height = 16;
  area->addObject(me);
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  car->xPos = -32;
  car->yTile = -16;
  car->_width = car->_height = 16;
  area->addObject(car);
  // Linking the two makes the car part of the player, so the area holds two objects under the
  // rectangle and neither may be picked.
  me->set_vehicle(car);
  EXPECT_FALSE(area->getActionObject(rect(-32, -16, 16, 16), me, rt::Dynamic(), 0));
}

TEST_F(AreaPeopleTest, TheClosestPlayerSkipsPausedOnesAndCountsRidersByTheirVehicle) {
  auto elsewhere = rt::make<Area>(rt::String("mine"), -1);
  // The distances to (0, 0) are 100 for me, 10 for the rider and 5 for the walker. Distance alone
  // would pick the walker.
  auto me = person(area, -100, 0);
  app->player = me;
  auto rider = person(elsewhere, -10, 0);  // on foot elsewhere, but riding in this area
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  car->area = rt::Ref<rt::Object>(area);
  rider->set_vehicle(car);
  auto walker = person(area, -5, 0);  // here, but its vehicle is in another area
  auto bike = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  bike->area = rt::Ref<rt::Object>(elsewhere);
  walker->set_vehicle(bike);
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("rider"), rt::Dynamic(rider));
  app->remotePlayers->set(rt::String("walker"), rt::Dynamic(walker));
  // The walker is dropped because its vehicle is in another area, and the rider counts because its
  // vehicle is in this one. The area of the vehicle replaces that of the person.
  EXPECT_EQ(area->getClosestPlayer(0, 0).get(), rider.get());
  rider->paused = rt::make<orvex::common::mutables::Static>(rt::Dynamic(true));
  EXPECT_EQ(area->getClosestPlayer(0, 0).get(), me.get());
  me->paused = rt::make<orvex::common::mutables::Static>(rt::Dynamic(true));
  // With two players paused, the walker is still in play but remains excluded by its vehicle, so
  // nobody is left.
  EXPECT_FALSE(area->getClosestPlayer(0, 0));
}

TEST_F(AreaPeopleTest, PresenceCountsDronesRemoteLocationsAndPlayersInsideVehicles) {
  EXPECT_FALSE(area->hasPlayer());
  // A count is enough, with no player object behind it, and it satisfies both checks.
  area->dronePlayers = 1;
  EXPECT_TRUE(area->hasPlayer());
  EXPECT_TRUE(area->hasActivePlayer());
  area->dronePlayers = 0;

  auto bob = person(nullptr, 0, 0);
  // Bob has no area reference; the match is between his location and the name of this area.
  bob->location = rt::String("camp");
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  EXPECT_TRUE(area->hasPlayer());
  EXPECT_FALSE(area->hasActivePlayer());  // by location only
  // Cleared so that the next checks can succeed through the vehicle alone.
  app->remotePlayers = nullptr;

  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto inside = rt::make<Area>(rt::String(), -1);
  car->interior = inside;
  area->addObject(car);
  // An empty vehicle does not count as presence.
  EXPECT_FALSE(area->hasPlayer());
  // Added to the interior, not to the outer area. hasPlayer has to look through the car to find
  // this person, and hasActivePlayer does not accept that.
  inside->addObject(person(nullptr, 0, 0));
  EXPECT_TRUE(area->objectHasPlayer(car));
  EXPECT_TRUE(area->hasPlayer());
  EXPECT_FALSE(area->hasActivePlayer());
  EXPECT_FALSE(inside->objectHasPlayer(car));  // its own interior is no vehicle standing in it
}

TEST_F(AreaPeopleTest, TheActivePlayerIsTheFirstOfTheSessionInTheArea) {
  EXPECT_TRUE(area->isActivePlayer());  // no session: always
  mining::network::Client::instance = rt::make<mining::network::Client>();
  mining::network::Client::localName = rt::String("me");
  mining::network::Client::playerNames = rt::make<rt::Array<rt::String>>();
  // The order of the names is the order of precedence: the host comes before the local player.
  for (const char* n : {"host", "me"}) mining::network::Client::playerNames->push(rt::String(n));
  auto me = person(area, 0, 0);
  app->player = me;
  auto host = person(rt::make<Area>(rt::String("mine"), -1), 0, 0);
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("host"), rt::Dynamic(host));
  EXPECT_TRUE(area->isActivePlayer());  // the host is elsewhere
  host->area = rt::Ref<rt::Object>(area);
  // The host is now in the area too and stands earlier in the list, so this copy is no longer the
  // active one.
  EXPECT_FALSE(area->isActivePlayer());
  me->area = nullptr;
  // The local player has left and the host is still here, so this copy stays inactive.
  EXPECT_FALSE(area->isActivePlayer());
}

TEST_F(AreaPeopleTest, EnemiesAndCharacters) {
  auto wolfInfo = thingInfo(R"(<object id="wolf"/>)");
  auto wolf = rt::make<mining::enemy::Enemy>(wolfInfo, 0, 0);
  // Hostility is set directly, so the outcome does not hang on the definition.
  wolf->_hostile = false;
  area->addObject(wolf);
  EXPECT_FALSE(area->hasHostile());
  wolf->_hostile = true;
  EXPECT_TRUE(area->hasHostile());

  auto sage = rt::make<mining::npc::NPC>(thingInfo(R"(<object id="sage"/>)"), 0, 0);
  area->addObject(sage);
  // A plain Thing, not an NPC, used to tell a lookup by id from a check of the class.
  area->addObject(thing(thingInfo(R"(<object id="statue"/>)"), 0, 0));
  EXPECT_TRUE(area->canGetNPC(rt::String("sage")));
  // An NPC that is talking to a player is taken and cannot be had by another.
  sage->talking->set(rt::Dynamic(person(area, 0, 0)));
  EXPECT_FALSE(area->canGetNPC(rt::String("sage")));
  EXPECT_FALSE(area->canGetNPC(rt::String("statue")));
  EXPECT_FALSE(area->canGetNPC(rt::String("nobody")));
  // getNPC matches on the id alone and returns the statue that canGetNPC refuses.
  EXPECT_EQ(area->getNPC(rt::String("statue"))->infoId().std(), "statue");

  EXPECT_FALSE(area->forceNPCWander());
  // The comparison is exact, so "True" does not count. The same area object gives a new answer
  // after each define, which shows that the definition is read at the call and not kept.
  define(R"(<area id="camp" forceNPCWander="True"/>)");
  EXPECT_FALSE(area->forceNPCWander());
  define(R"(<area id="camp" forceNPCWander="true"/>)");
  EXPECT_TRUE(area->forceNPCWander());
  mining::world::Generate::reset();  // the definition gone: reported, false
  EXPECT_FALSE(area->forceNPCWander());
  EXPECT_TRUE(traced("No Area found: camp"));
}

TEST_F(AreaPeopleTest, UsableInventoriesAreOneOrACompound) {
  auto own = rt::make<mining::item::Inventory>();
  // With nothing usable nearby, the given inventory comes back itself, not wrapped.
  EXPECT_EQ(area->getInventory(rect(-16, -16, 16, 16), own).get(), own.get());
  auto none = rt::cast<mining::item::CompoundInventory>(area->getInventory(rect(-16, -16, 16, 16), nullptr));
  // Without a given inventory the answer is an empty compound, so callers get an object and not
  // null.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->inventories->length(), 0);

  auto crate = rt::make<mining::world::StorehouseObject>(thingInfo(R"(<object id="crate"/>)"), -16, -16);
  crate->_width = crate->_height = 16;
  area->addObject(crate);
  auto chest = rt::make<mining::structure::Storehouse>(
      objects_test::structureInfo(R"(<structure id="chest" storehouse="true" width="16" height="16"/>)"), -16, -16);
  area->addStructure(chest, nullptr);
  auto extra = rt::make<mining::item::Inventory>();
  // own is listed twice to show that a given compound is unpacked and its duplicates dropped: own,
  // extra, own becomes own, extra.
  auto given = rt::make<mining::item::CompoundInventory>(
      rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>(
          std::initializer_list<rt::Ref<mining::item::BaseInventory>>{own, extra, own}));
  auto all = rt::cast<mining::item::CompoundInventory>(area->getInventory(rect(-16, -16, 16, 16), given));
  ASSERT_TRUE(all);
  // Two from the given compound, one from the crate and one from the chest. The order checked
  // below is given first, then objects, then structures.
  ASSERT_EQ(all->inventories->length(), 4);
  EXPECT_EQ(all->inventories->get(0).get(), own.get());
  EXPECT_EQ(all->inventories->get(1).get(), extra.get());
  EXPECT_EQ(all->inventories->get(2).get(), crate->inventory.get());
  EXPECT_EQ(all->inventories->get(3).get(), chest->accessInventory().as<mining::item::BaseInventory>().get());
}

TEST_F(AreaPeopleTest, AVehicleInteriorReachesTheVehicleAndTheStorehouseOutside) {
  auto yard = rt::make<Area>(rt::String("yard"), -1);
  // Stands at (160, 160), outside the 16 x 16 rectangle asked for in the interior, so it has to be
  // reached through the car.
  auto depot = rt::make<mining::structure::Storehouse>(
      objects_test::structureInfo(R"(<structure id="depot" storehouse="true" width="16" height="16"/>)"), 160, 160);
  yard->addStructure(depot, nullptr);
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  yard->addObject(car);
  // The car stands on the ground, within reach of the storehouse.
  ascii_area::AsciiArea ground;
  ground.rows = {"#"};
  ground.at(0, 1).paint(*yard);
  auto inside = rt::make<Area>(rt::String(), -1);
  // The lookup goes from the interior to its vehicle; car->interior is not set here and is not
  // needed.
  inside->vehicle = car;
  auto all = rt::cast<mining::item::CompoundInventory>(inside->getInventory(rect(0, 0, 16, 16), nullptr));
  ASSERT_TRUE(all);
  ASSERT_EQ(all->inventories->length(), 2);
  // The vehicle's own inventory comes before what is found around it outside.
  EXPECT_EQ(all->inventories->get(0).get(), car->inventory.get());
  EXPECT_EQ(all->inventories->get(1).get(), depot->accessInventory().as<mining::item::BaseInventory>().get());
}

TEST_F(AreaPeopleTest, TheMainStorehouse) {
  auto plain = objects_test::structureInfo(R"(<structure id="store" storehouse="true" width="16" height="16"/>)");
  auto mainOne = objects_test::structureInfo(R"(<structure id="main" storehouse="true" main="true" width="16" height="16"/>)");
  auto apart = objects_test::structureInfo(
      R"(<structure id="apart" storehouse="true" main="true" includeMain="true" width="16" height="16"/>)");
  EXPECT_FALSE(area->getMainStorehouse());
  // Marked main and added first, but includeMain takes it out of the choice, so the plain
  // storehouse after it is returned.
  auto hidden = rt::make<mining::structure::Storehouse>(apart, -144, 0);
  auto first = rt::make<mining::structure::Storehouse>(plain, -96, 0);
  auto second = rt::make<mining::structure::Storehouse>(plain, -48, 0);
  for (auto& s : {hidden, first, second}) area->addStructure(s, nullptr);
  EXPECT_EQ(area->getMainStorehouse().get(), first.get());
  auto chief = rt::make<mining::structure::Storehouse>(mainOne, 0, 0);
  area->addStructure(chief, nullptr);
  // The main one wins although it was added last.
  EXPECT_EQ(area->getMainStorehouse().get(), chief.get());

  // Following the external area, only while it is live, at most `depth` steps.
  auto me = person(nullptr, 0, 0);
  // The live areas are found through the local player, so both links have to be set before an
  // external area can be followed.
  auto areas = rt::make<mining::world::Areas>();
  me->areas = areas;
  app->player = me;
  auto a = rt::make<Area>(rt::String("a"), -1);
  a->external = rt::String("b");
  EXPECT_FALSE(a->getMainStorehouse(true));  // "b" is not live: nothing is made
  EXPECT_FALSE(areas->exists(rt::String("b")));
  // get() makes "b" live, whereas the failed search above must not have done so.
  rt::Ref<Area> b = areas->get(rt::String("b"));
  b->external = rt::String("c");
  rt::Ref<Area> c = areas->get(rt::String("c"));
  auto far = rt::make<mining::structure::Storehouse>(plain, 0, 0);
  c->addStructure(far, nullptr);
  // From a to b is one step and from b to c the second. Only c has a storehouse, so a depth of 1
  // stops too early.
  EXPECT_EQ(a->getMainStorehouse(true, 2).get(), far.get());
  EXPECT_FALSE(a->getMainStorehouse(true, 1));
  // Without the first argument the external area is not followed, whatever the depth.
  EXPECT_FALSE(a->getMainStorehouse(false, 2));
}

TEST_F(AreaPeopleTest, AStructureWithATooltipForTheLocalPlayerBeatsAHigherOneWithout) {
  // Returns a fixed tooltip, so that the tooltip and the priority can be varied independently.
  struct Sign : mining::structure::Structure {
    Sign(rt::Ref<mining::structure::StructureInfo> i, rt::Dynamic t) : Structure(std::move(i), 0, 0), tip(t) {}
    rt::Dynamic tip;
    rt::Dynamic getTooltip(const rt::Ref<rt::Object>&) override { return tip; }
  };
  // The three signs have the same place and size, so the rectangle meets each of them and the rank
  // alone decides.
  auto loud = rt::make<Sign>(objects_test::structureInfo(R"(<structure id="loud" width="32" priority="50000" height="16"/>)"),
                             rt::Dynamic());
  auto shy = rt::make<Sign>(objects_test::structureInfo(R"(<structure id="shy" width="32" height="16"/>)"),
                            rt::Dynamic(rt::String("open")));
  auto pinned = rt::make<Sign>(
      objects_test::structureInfo(R"(<structure id="pinned" width="32" priority="9" playerY="4" height="16"/>)"), rt::Dynamic());
  area->__addStructure(loud, true);
  area->__addStructure(shy, true);
  app->player = person(area, 0, 0);
  // The tooltip lifts shy above loud in spite of loud's priority of 50000.
  EXPECT_EQ(area->getStructure(rect(0, 0, 16, 16), false).get(), shy.get());
  // Its priority of 9 is far below loud's, so it is not the number that puts it first here: loud
  // is set back for lacking a tooltip and pinned is not.
  area->__addStructure(pinned, true);  // keeps its rank without a tooltip
  EXPECT_EQ(area->getStructure(rect(0, 0, 16, 16), false).get(), pinned.get());
  rt::as<Player>(app->player)->area = nullptr;  // a player in no area: no tooltips count
  area->removeStructure(pinned);
  // With pinned gone and tooltips ignored, shy loses its advantage and the priority of 50000
  // decides.
  EXPECT_EQ(area->getStructure(rect(0, 0, 16, 16), false).get(), loud.get());
}

}  // namespace
