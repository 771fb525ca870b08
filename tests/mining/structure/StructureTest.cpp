// The structure base: construction from the definition, ids, naming, area
// membership (ticks, lights, power handler), upgrades and the footprint.

#include "mining/structure/Structure.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/Client.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace model_test;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

// Puts structures built from inline XML through their life: getting an id, joining and leaving an
// area, changing definition, being upgraded and answering questions about the tiles they cover.
// Each test gets its own area and an id counter set back to the start; make parses a definition
// and creates one structure from it, and ticks tells how many listeners wait for the area's tick.
// Many tests check a state both before and after the structure enters the area, since tick scripts
// and lights are attached on entry and detached on removal. Events are counted through listeners,
// which shows that a call without effect stays silent.
class StructureTest : public ModelFixture {
 protected:
  // The base fixture goes first, and the ids are reset after it. Tests rely on that reset: the
  // first id handed out is expected to be 0.
  void SetUp() override {
    ModelFixture::SetUp();
    Structure::resetIds();
    area = rt::make<Area>(rt::String(), -1);
  }
  // Clears the client here as well, so that a test ending early cannot leave later ones in a
  // joined game, where tick scripts do not run. The area is let go before the base fixture is torn
  // down.
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    area = nullptr;
    ModelFixture::TearDown();
  }
  // The position is in pixels, with tiles of 16, so x 32 is tile column 2.
  rt::Ref<Structure> make(const std::string& xml, int32_t x = 0, int32_t y = 0) {
    return structureInfo(xml)->create(x, y);
  }
  int32_t ticks() const { return area->listenerCount(rt::Atom("tick")); }
  rt::Ref<Area> area;
};

TEST_F(StructureTest, IdsAreHandedOutOnceAndLoadedIdsReplaceTheOldEntry) {
  auto a = make(R"(<structure id="a" width="16" height="16"/>)");
  auto b = make(R"(<structure id="b" width="16" height="16"/>)");
  std::vector<std::string> seen;
  // A dispatcher of this test's own (the fixture's reset puts the shared one
  // back): the listeners below hold `seen` by reference and must not outlive
  // the test, or a later test's structures would write into a dead frame.
  Structure::__structure_ids = rt::make<rt::EventDispatcher>();
  // Both listeners write to one list, which therefore shows the order of events as well as their
  // number.
  Structure::__structure_ids->addEventListener(rt::Atom("add_structure"), rt::fn([&](rt::Ref<rt::Event>) {
    seen.push_back("add");
  }));
  Structure::__structure_ids->addEventListener(rt::Atom("rem_structure"), rt::fn([&](rt::Ref<rt::Event>) {
    seen.push_back("rem");
  }));
  // Creating a structure gives it no id; -1 means none.
  EXPECT_EQ(a->__id, -1);
  a->__assignId();
  a->__assignId();  // keeps its id, says nothing
  EXPECT_EQ(a->__id, 0);
  // The counter holds the next id to hand out, so it is 1 after id 0.
  EXPECT_EQ(Structure::__current_id, 1);
  EXPECT_EQ(seen, std::vector<std::string>({"add"}));

  // A loaded id above the counter leaves the counter; the old id is freed.
  a->__loadId(40);
  EXPECT_EQ(Structure::__current_id, 1);
  EXPECT_EQ(Structure::getById(0), nullptr);
  EXPECT_EQ(Structure::getById(40), a);

  // b takes over 40; a recycling its stale id must not drop b's entry.
  b->__loadId(40);
  a->__recycleId();
  EXPECT_EQ(a->__id, -1);
  EXPECT_EQ(Structure::getById(40), b);
  // The second argument is what comes back for an id nobody holds.
  EXPECT_EQ(Structure::getById(7, b), b);
}

TEST_F(StructureTest, TheNameSetterSpeaksOnlyOnAChange) {
  auto s = make(R"(<structure id="a" width="16" height="16"/>)");
  int32_t said = 0;
  s->addEventListener(Structure::UPDATE_NAME, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  s->set_name(rt::String());
  s->set_name(rt::String("Mill"));
  s->set_name(rt::String("Mill"));
  s->set_name(rt::String(""));
  // Null to null and Mill to Mill are no change. Null to Mill and Mill to the empty string are,
  // which makes 2.
  EXPECT_EQ(said, 2);
}

TEST_F(StructureTest, OnlyATickScriptListensAndSetInfoKeepsOneListener) {
  auto plain = structureInfo(R"(<structure id="plain" width="16" height="16"/>)");
  // The script reads the frame count of the tick event, so a tick of 2 names the structure t2.
  auto ticking = structureInfo(R"(<structure id="tick" width="16" height="16"><onTick>this.name = "t" + frames</onTick></structure>)");
  auto broken = structureInfo(R"(<structure id="broken" width="16" height="16"><onTick>(</onTick></structure>)");
  auto s = plain->create(0, 0);
  area->addStructure(s, nullptr);
  EXPECT_EQ(ticks(), 0);
  // The structure is already in the area, so the new definition's script has to start listening at
  // once, without a second addStructure.
  s->setInfo(ticking);
  EXPECT_EQ(ticks(), 1);
  s->setInfo(ticking);
  // Setting the same definition again must not add a second listener, or the script would run
  // twice per tick.
  EXPECT_EQ(ticks(), 1);
  area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 2));
  EXPECT_EQ(s->name.std(), "t2");

  // A joined game runs no tick scripts.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  // Had the script run, this tick of 1 would have changed the name to t1.
  area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1));
  EXPECT_EQ(s->name.std(), "t2");
  mining::network::Client::instance = nullptr;

  s->setInfo(broken);  // does not parse: no script, no listener
  EXPECT_FALSE(s->onTick);
  EXPECT_EQ(ticks(), 0);
  // Brings the listener back, so that the removal below has one to take away.
  s->setInfo(ticking);
  area->removeStructure(s);
  EXPECT_EQ(ticks(), 0);
}

TEST_F(StructureTest, AFailingTickScriptIsWrittenOnceNamingTheStructureAndItsRepeatsCounted) {
  // The script parses, so it does get a listener, but it calls a function that does not exist and
  // fails on each tick.
  auto mill = structureInfo(R"(<structure id="mill" width="16" height="16"><onTick>missing(frames)</onTick></structure>)");
  auto a = mill->create(0, 0);
  auto b = mill->create(32, 0);
  // Fixed ids, because the expected messages name them.
  a->__loadId(7);
  b->__loadId(9);
  area->addStructure(a, nullptr);
  area->addStructure(b, nullptr);
  traces().clear();
  // Collects the traces that mention onTick afresh on each call, so a list taken earlier keeps the
  // older state for comparison.
  auto failures = [] {
    std::vector<std::string> out;
    for (const std::string& l : traces())
      if (l.find("onTick") != std::string::npos) out.push_back(l);
    return out;
  };
  for (int i = 0; i < 50; ++i) area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1));
  // One line per structure, naming its definition and id.
  std::vector<std::string> lines = failures();
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 matches only at the start of the line, which makes it a prefix test; the
  // error text after the prefix is left open.
  EXPECT_EQ(lines[0].rfind("structure 'mill' (id 7), onTick: script failed: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("structure 'mill' (id 9), onTick: script failed: ", 0), 0u) << lines[1];

  // Leaving the area tells how often it failed, with the console's count.
  area->removeStructure(a);
  lines = failures();
  ASSERT_EQ(lines.size(), 3u);
  // The closing line repeats the first message with the total, and that total includes the failure
  // already written.
  EXPECT_EQ(lines[2], lines[0] + " (x50)");
  // Back in an area, a new failure is written again.
  area->addStructure(a, nullptr);
  area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1));
  // Two first failures, the closing line of a and its new failure make 4. The structure b fails in
  // this tick too, but that only raises its count.
  EXPECT_EQ(failures().size(), 4u);
  // An area that stops ticking with the other still in it (stopped, or
  // dropped whole) tells that one's count as well.
  area->init();
  area->destroy();
  lines = failures();
  // Only b adds a line here. The structure a has failed just once since it came back, and a single
  // failure gets no closing count.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], lines[1] + " (x51)");  // its 50 and the one tick since
}

TEST_F(StructureTest, SetInfoMakesOrDropsTheInventory) {
  auto bare = structureInfo(R"(<structure id="bare" width="16" height="16"/>)");
  auto box = structureInfo(R"(<structure id="box" width="16" height="16" includeInventory="true"/>)");
  auto s = bare->create(0, 0);
  EXPECT_FALSE(s->inventory);
  // The inventory follows includeInventory of the current definition, so changing the definition
  // can create one or take it away.
  s->setInfo(box);
  ASSERT_TRUE(s->inventory);
  s->setInfo(bare);
  EXPECT_FALSE(s->inventory);
}

TEST_F(StructureTest, AHarvestClaimHoldsItsClaimantWeaklyAndOtherValuesAsTheyAre) {
  auto farm = make(R"(<structure id="barn" width="32" height="32"/>)");
  // The claim is reached by property name through Reflect, and get_toHarvest has to show the same
  // value.
  const rt::Dynamic self(farm);
  const rt::Atom key("toHarvest");
  EXPECT_TRUE(rt::Reflect::getProperty(self, key).isNull());
  {
    // The claimant reads back by name while it lives, and is not kept alive.
    auto hand = rt::make<rt::Object>();
    rt::Reflect::setProperty(self, key, rt::Dynamic(hand));
    EXPECT_EQ(rt::Reflect::getProperty(self, key).object(), hand.get());
    EXPECT_EQ(farm->get_toHarvest().object(), hand.get());
  }
  // The block held the last strong reference to hand. If the claim kept it alive, it would still
  // be read back here.
  EXPECT_TRUE(rt::Reflect::getProperty(self, key).isNull());
  // A value that is no object stays as set; null clears the claim.
  rt::Reflect::setProperty(self, key, rt::Dynamic(true));
  EXPECT_EQ(rt::Reflect::getProperty(self, key), rt::Dynamic(true));
  rt::Reflect::setProperty(self, key, rt::Dynamic(rt::String("ann")));
  EXPECT_EQ(rt::Reflect::getProperty(self, key), rt::Dynamic(rt::String("ann")));
  rt::Reflect::setProperty(self, key, rt::Dynamic());
  EXPECT_TRUE(farm->get_toHarvest().isNull());
}

TEST_F(StructureTest, SendToBackNeedsAnArea) {
  auto s = make(R"(<structure id="a" width="16" height="16"/>)");
  int32_t said = 0;
  s->addEventListener(Structure::SEND_TO_BACK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  // Outside an area there is no draw order to change: the call returns false and sends no event.
  EXPECT_FALSE(s->sendToBack());
  auto other = make(R"(<structure id="b" width="16" height="16"/>)", 64, 0);
  // Added first, so other stands at the front of the list and s has to move past it to reach index
  // 0.
  area->addStructure(other, nullptr);
  area->addStructure(s, nullptr);
  EXPECT_TRUE(s->sendToBack());
  EXPECT_EQ(area->structures->objectList->get(0).get(), s.get());
  EXPECT_EQ(said, 1);
}

TEST_F(StructureTest, APoweredStructureKeepsItsLightsOutAndGetsAHandler) {
  // The light with ifAnim depends on the animation and is kept in check_lights, apart from the
  // plain one, so each list has one entry.
  auto lit = structureInfo(
      R"(<structure id="lamp" width="16" height="16"><light tile="glow"/><light tile="glow" ifAnim="on"/></structure>)");
  auto powered = structureInfo(R"(<structure id="plamp" width="16" height="16" powered="true"><light tile="glow"/></structure>)");
  auto s = lit->create(32, 0);
  ASSERT_TRUE(s->lights);
  EXPECT_EQ(s->lights->length(), 1);
  ASSERT_TRUE(s->check_lights);
  EXPECT_EQ(s->check_lights->length(), 1);
  EXPECT_FALSE(s->powerHandler);
  area->addStructure(s, nullptr);
  EXPECT_EQ(s->lights->get(0)->get_area(), area);
  area->removeStructure(s);
  EXPECT_FALSE(s->lights->get(0)->get_area());

  auto p = powered->create(0, 0);
  // The handler is there as soon as the structure is created, before it has an area.
  EXPECT_TRUE(p->powerHandler);
  area->addStructure(p, nullptr);
  // The structure is in the area but its light is not, unlike the lamp's light above, which joined
  // together with its structure.
  EXPECT_FALSE(p->lights->get(0)->get_area());
}

TEST_F(StructureTest, AnUpgradeTakesTheItemsTheNameAndTheExits) {
  auto store = structureInfo(R"(<structure id="store" width="16" height="16" includeInventory="true"/>)");
  auto hall = structureInfo(R"(<structure id="hall" width="16" height="16" room="true" includeInventory="true"/>)");
  auto old = store->create(0, 0);
  auto ore = rt::make<mining::item::ItemInfo>(view("<item id='ore'/>"));
  old->inventory->addItems(ore, 5);
  old->name = rt::String("Old");
  // Exits are a flat list of x, y pairs, so 1 and 2 are one exit at tile 1, 2. The old structure
  // is no room, and addExit does nothing on those, so the list is filled by hand.
  old->exits = rt::make<rt::Array<int32_t>>();
  old->exits->push(1);
  old->exits->push(2);
  // The new definition has an inventory and is a room, so it has a place for both the items and
  // the exits.
  auto next = hall->create(0, 0);
  next->upgradeFrom(old);
  EXPECT_EQ(next->inventory->getItemCount(ore), 5);
  EXPECT_EQ(old->inventory->getItemCount(ore), 0);  // moved, not copied
  EXPECT_EQ(next->name.std(), "Old");
  EXPECT_TRUE(next->hasExit(1, 2));
}

// The y position is the top of the lowest tile row, and the image rises from there: the bottom
// edge is 160 + 16 = 176 and the top 176 - 80 = 96. The inner bounds are only the lower part, from
// 144 to the same bottom edge at 176.
TEST_F(StructureTest, TheFootprintFollowsThePixelPosition) {
  auto s = make(R"(<structure id="tall" width="64" height="80"/>)", 32, 160);
  auto full = s->getInnerBounds(true);
  EXPECT_EQ(std::vector<double>({full->x, full->y, full->width, full->height}), std::vector<double>({32, 96, 64, 80}));
  auto inner = s->getInnerBounds(false);
  EXPECT_EQ(std::vector<double>({inner->x, inner->y, inner->width, inner->height}),
            std::vector<double>({32, 144, 64, 32}));
  EXPECT_EQ(s->getTileWidth(), 4);
  auto low = make(R"(<structure id="low" width="16" height="32"/>)", 24, 0);
  EXPECT_EQ(low->getInnerBounds(false)->height, 16);
  // 24 / 16 = 1.5 gives column 2, not 1.
  EXPECT_EQ(low->get_tile_x(), 2);
  EXPECT_DOUBLE_EQ(s->getCenterX(), 64);
  // The centre is that of the full bounds: 96 + 80 / 2 = 136.
  EXPECT_DOUBLE_EQ(s->getCenterY(), 136);

  struct Case {
    double x, w;
    bool meets;
  } cases[] = {{0, 8, true}, {0, 4, false}, {-20, 8, false}};
  auto big = make(R"(<structure id="big" width="64" height="64"/>)", 0, 48);
  for (const Case& c : cases) {
    // For an x of 0, w is the overlap wanted at the right edge: w 8 puts the 16 wide rectangle at
    // 56, half of it inside, which just meets the share of 0.5. With w 4 it starts at 60 and only
    // a quarter is inside. The row with -20 ends at -4, left of the structure.
    auto r = rt::make<platform::geom::Rectangle>(c.x + (c.x < 0 ? 0 : 64 - c.w), 16, 16, 16);
    EXPECT_EQ(big->intersects(r, 0.5), c.meets) << c.x << "," << c.w;
  }
}

// The hut covers columns 2 to 4, so tile 2, 4 is inside and 5, 4 is the first one past its right
// side. Adding the same exit twice keeps one pair, hence length 2. A structure that is no room
// takes no exits and does not restrict movement.
TEST_F(StructureTest, ARoomIsLeftOnlyThroughItsExits) {
  auto room = make(R"(<structure id="hut" room="true" width="48" height="32"/>)", 32, 64);
  EXPECT_TRUE(room->canEnterTile(2, 4));
  EXPECT_FALSE(room->canEnterTile(5, 4));
  room->addExit(5, 4);
  room->addExit(5, 4);
  EXPECT_EQ(room->exits->length(), 2);
  EXPECT_TRUE(room->canEnterTile(5, 4));
  auto shed = make(R"(<structure id="shed" width="48" height="32"/>)", 32, 64);
  shed->addExit(1, 1);
  EXPECT_FALSE(shed->exits);
  EXPECT_TRUE(shed->canEnterTile(9, 9));
}

TEST_F(StructureTest, ClearInvisibleBlocksClearsOnlyThatMarkUnderIt) {
  auto s = make(R"(<structure id="hut" width="32" height="32"/>)", 0, 16);
  // Flags are stored as a tile id one below their bit value, so 1 is taken off when writing and
  // added back when reading.
  area->setTile(0, 0, Area::FLAG_LAYER, (Area::FLAG_INVIS_BLOCK | Area::FLAG_WATER) - 1);
  // The hut covers columns 0 and 1. This tile is just right of it and must keep its mark.
  area->setTile(2, 1, Area::FLAG_LAYER, Area::FLAG_INVIS_BLOCK - 1);
  area->addStructure(s, nullptr);
  s->clearInvisibleBlocks();
  EXPECT_EQ(area->getTileId(0, 0, Area::FLAG_LAYER) + 1, Area::FLAG_WATER);
  EXPECT_EQ(area->getTileId(2, 1, Area::FLAG_LAYER) + 1, Area::FLAG_INVIS_BLOCK);
}

TEST_F(StructureTest, TheIdleStateFollowsPowerAndAnEventWithoutElementStillCompletes) {
  auto plain = make(R"(<structure id="mill" width="16" height="16"/>)");
  EXPECT_EQ(plain->getIdle().std(), "mill.idle");
  EXPECT_TRUE(plain->isIdle());  // never drawn
  auto powered = make(R"(<structure id="pump" width="16" height="16" powered="true" off_anim="pump.dark"/>)");
  // Nothing supplies the pump, so its idle state comes from off_anim.
  EXPECT_FALSE(powered->isPowered());
  EXPECT_EQ(powered->getIdle().std(), "pump.dark");
  auto self = make(R"(<structure id="gen" width="16" height="16" powered="true" generatePower="true"/>)");
  // A structure that generates power counts as powered without any other source.
  EXPECT_TRUE(self->isPowered());
  EXPECT_EQ(self->getIdle().std(), "gen.idle");  // no "on" animation: the fallback

  int32_t done = 0;
  // The callback has to run even when no event of that name exists, and exactly once, or a caller
  // waiting for it would never go on.
  plain->runEvent(rt::String("nothing_here"), nullptr, rt::nativeFunction([&](rt::Args) {
                    ++done;
                    return rt::Dynamic();
                  }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(plain->getVars(nullptr)->get(rt::String("this")).as<Structure>(), plain);
}

}  // namespace
