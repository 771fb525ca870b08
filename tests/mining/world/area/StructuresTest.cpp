// The structure list of an area: placing over other structures (replacement,
// merged storage), removal and its announcements, and the queries that find
// structures by rank, tile, id and class.

#include <string>
#include <utility>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::structure::Storehouse;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;
using Rect = platform::geom::Rectangle;

namespace {

// Logs the hooks the area calls and may offer a tooltip.
class Logged : public Structure {
 public:
  RT_CLASS(Logged)
  Logged(rt::Ref<mining::structure::StructureInfo> i, int32_t x, int32_t y, std::vector<std::string>* l)
      : Structure(std::move(i), x, y), log(l) {}
  explicit Logged(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  // Borrowed from the fixture and not owned. It stays null in an instance built through the
  // EmptyTag constructor, and both upgradeFrom and removeBy use it unchecked, so a structure that
  // gets placed or replaced has to come from the fixture's logged().
  std::vector<std::string>* log = nullptr;
  rt::Dynamic tooltip;
  // Logs before calling the base, so the entry comes ahead of whatever the base upgrade does. The
  // id logged is that of the replaced structure, not of this one.
  void upgradeFrom(const rt::Ref<Structure>& old) override {
    log->push_back("upgradeFrom " + old->infoId().std());
    Structure::upgradeFrom(old);
  }
  // Only logs and does not call the base, so nothing the base class does on removal takes place in
  // these tests.
  void removeBy(const rt::Ref<rt::Object>&) override { log->push_back("removeBy " + infoId().std()); }
  rt::Dynamic getTooltip(const rt::Ref<rt::Object>&) override { return tooltip; }
};

// Gives each test a fresh non-looping area, a set of structure definitions and one log. Hooks of
// Logged structures and events caught through listen() go into that same log, which lets a test
// compare their relative order.
class AreaStructuresTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    area = rt::make<Area>(rt::String(), -1);
    hut = structureInfo(R"(<structure id="hut" width="32" height="32"/>)");
    fixed = structureInfo(R"(<structure id="fixed" width="32" height="32" remove="false"/>)");
    wall = structureInfo(R"(<structure id="wall" width="32" height="32" back="true"/>)");
    // A chest fills one 16-pixel tile and a silo two side by side, so a silo at x -32 covers
    // chests at -32 and -16 exactly.
    chest = structureInfo(R"(<structure id="chest" storehouse="true" width="16" height="16"/>)");
    silo = structureInfo(R"(<structure id="silo" width="32" storehouse="true" height="16"/>)");
  }
  // With its top-left tile at (x, y); a structure stands on its bottom row.
  rt::Ref<Logged> logged(const rt::Ref<mining::structure::StructureInfo>& info, int32_t x, int32_t y) {
    // The y passed on is the top of the bottom tile row. For a hut 32 high at tile row -2 it is
    // -32 + 32 - 16 = -16, so the hut spans -32 to 0. For a height of 16 the correction is zero.
    return rt::make<Logged>(info, x * 16, y * 16 + info->height - 16, &log);
  }
  void listen(const rt::Ref<rt::EventDispatcher>& d, const char* who, std::initializer_list<const char*> types) {
    for (const char* t : types) {
      std::string tag = std::string(t) + "@" + who;
      // The tag is captured by value because it is a local of the loop body, while the listener
      // runs later. The fixture is captured by pointer and must outlive any dispatch.
      d->addEventListener(rt::Atom(t), rt::fn([this, tag](rt::Ref<rt::Event>) { log.push_back(tag); }));
    }
  }
  static rt::Ref<Rect> rect(double x, double y, double w, double h) { return rt::make<Rect>(x, y, w, h); }
  static rt::Ref<mining::item::ItemInfo> item(const char* id) {
    return rt::make<mining::item::ItemInfo>(rt::String(id));
  }

  rt::Ref<Area> area;
  rt::Ref<mining::structure::StructureInfo> hut, fixed, wall, chest, silo;
  std::vector<std::string> log;
};

TEST_F(AreaStructuresTest, PlacingOverAFrontStructureReplacesItBeforeTheNewOneIsAdded) {
  auto old = logged(hut, -4, -2);
  area->addStructure(old, nullptr);
  // Listening starts only after the first hut is placed, so its own add_structure stays out of the
  // log.
  listen(area, "area", {"rem_structure", "add_structure"});
  listen(old, "old", {"rem_structure"});
  auto bushInfo = objects_test::thingInfo(R"(<object id="bush"/>)");
  auto bush = objects_test::thing(bushInfo, -40, -16, 16, 16, 1);
  area->addObject(bush);
  auto by = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  // The huts share just one column: the old one covers tiles -4 and -3, the new one -3 and -2. A
  // partial overlap is enough to replace.
  auto fresh = logged(hut, -3, -2);
  EXPECT_EQ(area->addStructure(fresh, by).get(), fresh.get());
  // The order is the contract here: the area announces the removal before the structure does, then
  // come the two hooks, and the addition is announced last.
  EXPECT_EQ(log, (std::vector<std::string>{"rem_structure@area", "rem_structure@old", "removeBy hut",
                                           "upgradeFrom hut", "add_structure@area"}));
  EXPECT_FALSE(bush->getArea());
  EXPECT_FALSE(old->get_area());
  EXPECT_EQ(fresh->get_area().get(), area.get());
  EXPECT_EQ(area->structures->objectList->length(), 1);
}

TEST_F(AreaStructuresTest, BackAndFixedStructuresNeitherReplaceNorAreReplaced) {
  struct Case {
    const char* name;
    rt::Ref<mining::structure::StructureInfo> under, over;
  } cases[] = {{"fixed under", fixed, hut}, {"fixed over", hut, fixed}, {"back under", wall, hut},
               {"back over", hut, wall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new area for each case, so the count of 2 below cannot include structures of the case
    // before.
    area = rt::make<Area>(rt::String(), -1);
    area->addStructure(logged(c.under, 0, 0), nullptr);
    auto bush = objects_test::thing(objects_test::thingInfo(R"(<object id="bush"/>)"), 0, 16, 16, 16, 1);
    area->addObject(bush);
    area->addStructure(logged(c.over, 0, 0), nullptr);
    EXPECT_EQ(area->structures->objectList->length(), 2);
    EXPECT_FALSE(bush->getArea());  // the bushes under it go all the same
  }
}

TEST_F(AreaStructuresTest, PlacingOverSeveralStoresMergesTheirItems) {
  auto a = rt::make<Storehouse>(chest, -32, 0);
  auto b = rt::make<Storehouse>(chest, -16, 0);
  // The counts differ, so the sum of 7 can only come from both stores; taking over just one
  // inventory would give 3 or 4.
  a->inventory->addItems(item("ore"), 3);
  b->inventory->addItems(item("ore"), 4);
  area->addStructure(a, nullptr);
  area->addStructure(b, nullptr);
  auto big = rt::make<Storehouse>(silo, -32, 0);
  ASSERT_TRUE(area->addStructure(big, nullptr));
  // The cast must succeed before the count is read, hence the ASSERT on the next line.
  auto inv = big->accessInventory().as<mining::item::BaseInventory>();
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->getItemCount(item("ore")), 7);
  // The new one gathered the items; the old ones gave them up.
  EXPECT_EQ(a->inventory->getItemCount(item("ore")), 0);
  EXPECT_EQ(b->inventory->getItemCount(item("ore")), 0);
  EXPECT_EQ(area->structures->objectList->length(), 1);
}

TEST_F(AreaStructuresTest, StoresSharingOneInventoryKeepItsItems) {
  auto a = rt::make<Storehouse>(chest, -32, 0);
  auto b = rt::make<Storehouse>(chest, -16, 0);
  // Both stores now point at one inventory object, so a merge meets it twice. Moving it into
  // itself could lose the items, and counting it twice would give 6; the expected result is 3.
  b->inventory = a->inventory;
  a->inventory->addItems(item("ore"), 3);
  area->addStructure(a, nullptr);
  area->addStructure(b, nullptr);
  auto big = rt::make<Storehouse>(silo, -32, 0);
  ASSERT_TRUE(area->addStructure(big, nullptr));
  EXPECT_EQ(big->accessInventory().as<mining::item::BaseInventory>()->getItemCount(item("ore")), 3);
}

TEST_F(AreaStructuresTest, WhatTheMergedStoreCannotHoldGoesToThePlacerElseThePlacementIsRefused) {
  auto ore = item("ore");
  auto setUp = [&](rt::Ref<Storehouse>& a, rt::Ref<Storehouse>& b) {
    // Replacing the area also drops the stores and listeners of the previous round.
    area = rt::make<Area>(rt::String(), -1);
    // Two small stores of 3 and 4 items with room for 5 each: whichever
    // one the new store takes over, 2 items are left over.
    a = rt::make<Storehouse>(chest, -32, 0);
    b = rt::make<Storehouse>(chest, -16, 0);
    int32_t n = 3;
    // The braces copy the references, not the stores, so setting s->inventory still changes the
    // stores that a and b point to. The counter gives a 3 items and b 4.
    for (auto& s : {a, b}) {
      auto small = rt::make<objects_test::SmallInventory>();
      small->room = 5;
      small->addItems(ore, n++);
      s->inventory = small;
    }
    area->addStructure(a, nullptr);
    area->addStructure(b, nullptr);
  };
  rt::Ref<Storehouse> a, b;
  setUp(a, b);
  auto placer = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  auto big = rt::make<Storehouse>(silo, -32, 0);
  ASSERT_TRUE(area->addStructure(big, placer));
  // Of the 3 + 4 = 7 items, 5 fit into the inventory taken over, and the other 2 show up with the
  // placer.
  EXPECT_EQ(big->accessInventory().as<mining::item::BaseInventory>()->getItemCount(ore), 5);
  EXPECT_EQ(placer->inventory->getItemCount(ore), 2);

  setUp(a, b);
  auto full = rt::make<objects_test::SmallInventory>();  // nowhere to put the rest
  full->room = 0;
  auto nobody = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  nobody->inventory = full;
  std::vector<std::string> seen;
  area->addEventListener(rt::Atom("rem_structure"), rt::fn([&](rt::Ref<rt::Event>) { seen.push_back("rem"); }));
  // Two ways to have nowhere for the 2 leftover items: a placer whose inventory has no room, and
  // no placer at all.
  EXPECT_FALSE(area->addStructure(rt::make<Storehouse>(silo, -32, 0), nobody));
  EXPECT_FALSE(area->addStructure(rt::make<Storehouse>(silo, -32, 0), nullptr));
  // A refusal must leave everything as it was: no removal announced, both stores still listed, and
  // each with its own count rather than a half-finished merge.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(area->structures->objectList->length(), 2);
  EXPECT_EQ(a->inventory->getItemCount(ore), 3);
  EXPECT_EQ(b->inventory->getItemCount(ore), 4);
  EXPECT_TRUE(traced("Placement refused"));
}

TEST_F(AreaStructuresTest, RemovingAStructureNotInTheListDoesNothing) {
  auto s = logged(hut, 0, 0);
  listen(area, "area", {"rem_structure"});
  // A player is passed as the remover, so a wrongly accepted removal would also log "removeBy
  // hut".
  area->removeStructure(s, rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic()));
  // A rectangle of zero width, asked while the list is still empty.
  area->removeStructures(rect(0, 0, 0, 16));
  EXPECT_TRUE(log.empty());
  // This call puts the structure in the index without giving it its area, yet removal by rectangle
  // below still finds and announces it.
  area->_addStructure(s);
  EXPECT_EQ(s->get___reshapeArea().get(), area.get());
  EXPECT_FALSE(s->get_area());  // indexed only
  area->removeStructures(rect(-8, -8, 16, 16));
  // No "removeBy hut" follows the event, since removeStructures was given no remover.
  EXPECT_EQ(log, std::vector<std::string>{"rem_structure@area"});
}

TEST_F(AreaStructuresTest, ThePickGoesByRankThenByOverlap) {
  auto low = structureInfo(R"(<structure id="low" width="32" height="32" priority="1" playerY="1" fullHeight="true"/>)");
  auto high = structureInfo(R"(<structure id="high" width="32" height="32" priority="5" playerY="1" fullHeight="true"/>)");
  // The query used below spans x -8 to 16. This one ends at 0 and shares 8 pixels of width with
  // it, while the next starts at -16 and shares all 24.
  auto a = logged(low, -2, -2);
  auto b = logged(low, -1, -2);
  area->__addStructure(a, true);
  area->__addStructure(b, true);
  // Equal rank: the larger overlap.
  EXPECT_EQ(area->getStructure(rect(-8, -24, 24, 8), false).get(), b.get());
  // Stands exactly where the first one does, so it has the smaller overlap and can win only by its
  // priority of 5 against 1.
  auto c = logged(high, -2, -2);
  area->__addStructure(c, true);
  EXPECT_EQ(area->getStructure(rect(-8, -24, 24, 8), false).get(), c.get());
  // A filter can veto.
  EXPECT_EQ(area->getStructure(rect(-8, -24, 24, 8), false,
                               rt::Dynamic(rt::fn([&](rt::Ref<Structure> s) { return s.get() != c.get(); })))
                .get(),
            b.get());
  // Touching edges only: nothing.
  EXPECT_FALSE(area->getStructureInTile(-3, -2));
  EXPECT_TRUE(area->getStructureInTile(-2, -2));
}

TEST_F(AreaStructuresTest, BelowTheHitBoundsOnlyWhereTheDefinitionAllowsIt) {
  auto plain = logged(hut, 0, 0);
  area->__addStructure(plain, true);
  auto deep = rect(8, 24, 8, 16);  // bottom at 40, the hut's at 32
  // With the flag set, a rectangle reaching below the structure finds nothing even though the two
  // overlap from y 24 to 32; with it clear, the overlap is enough.
  EXPECT_FALSE(area->getStructure(deep, true));
  EXPECT_EQ(area->getStructure(deep, false).get(), plain.get());
  auto under = structureInfo(R"(<structure id="under" width="32" height="32" allowUnder="true"/>)");
  area = rt::make<Area>(rt::String(), -1);
  auto open = logged(under, 0, 0);
  area->__addStructure(open, true);
  EXPECT_EQ(area->getStructure(deep, true).get(), open.get());
}

TEST_F(AreaStructuresTest, WithoutALocalPlayerTheRankIsThePriority) {
  auto plain = structureInfo(R"(<structure id="plain" width="32" height="32" priority="50000" fullHeight="true"/>)");
  auto shy = structureInfo(R"(<structure id="shy" width="32" height="32"/>)");
  auto a = logged(plain, 0, 0);
  auto b = logged(shy, 0, 0);
  // Both structures cover the query completely, so overlap cannot decide, and without a local
  // player the tooltip does not lift this one above the other's priority.
  b->tooltip = rt::Dynamic(rt::String("open"));
  area->__addStructure(a, true);
  area->__addStructure(b, true);
  EXPECT_EQ(area->getStructure(rect(0, 0, 16, 16), false).get(), a.get());
}

// The standing offset of a cell is the playerY of the structure the ranking
// picks there, also where a raised structure sits beside, under or across the
// seam from one that raises nothing, and where that one outranks it.
TEST_F(AreaStructuresTest, TheStandingOffsetIsThePlayerYOfThePick) {
  auto ledge = structureInfo(R"(<structure id="ledge" width="16" height="16" playerY="-3"/>)");
  auto shelf = structureInfo(R"(<structure id="shelf" width="32" height="16" playerY="-5" priority="1"/>)");
  auto crate = structureInfo(R"(<structure id="crate" width="16" height="16" priority="9"/>)");
  // The loop width is in tiles: -1 for none, and 8 for a seam at x 128, right behind the ledge in
  // column 7.
  for (int32_t loop : {-1, 8}) {
    area = rt::make<Area>(rt::String(), loop);
    for (auto [info, x] : std::vector<std::pair<rt::Ref<mining::structure::StructureInfo>, int32_t>>{
             {ledge, 0}, {crate, 1}, {shelf, 3}, {crate, 4}, {ledge, 7}})
      area->__addStructure(logged(info, x, 0), true);
    // Columns -2, -1, 8 and 9 lie outside a loop of 8, so the comparison also covers cells reached
    // across either side of the seam.
    for (int32_t y = -1; y <= 1; ++y)
      for (int32_t x = -2; x <= 9; ++x)
        for (double inset : {0.0, 4.0}) {
          // With an inset of 4 the cell is 12 pixels wide and keeps off its left and top edges;
          // with 0 it touches the neighbours on all sides.
          auto cell = rect(x * 16 + inset, y * 16 + inset, 16 - inset, 16 - inset);
          rt::Ref<Structure> pick = area->getStructure(cell);
          const int32_t expected = pick && pick->info ? pick->info->playerY : 0;
          EXPECT_EQ(area->getStandingOffset(cell), expected) << "loop " << loop << ", cell " << x << ", " << y;
        }
    EXPECT_EQ(area->getStandingOffset(rect(0, 0, 16, 16)), -3);
    EXPECT_EQ(area->getStandingOffset(rect(48, 0, 16, 16)), -5);
    EXPECT_EQ(area->getStandingOffset(rect(64, 0, 16, 16)), 0);  // the crate outranks the shelf
    // Column -1 is column 7 in a loop of 8, as -16 + 128 = 112 = 7 * 16.
    EXPECT_EQ(area->getStandingOffset(rect(-16, 0, 16, 16)), loop > 0 ? -3 : 0);  // the far ledge, across the seam
  }
  EXPECT_EQ(area->getStandingOffset(nullptr), 0);
}

TEST_F(AreaStructuresTest, OverlapTestsAndLookups) {
  auto w = logged(wall, -4, 0);
  auto f = logged(fixed, -2, 0);
  auto h = logged(hut, 2, 0);
  for (auto& s : {w, f, h}) area->__addStructure(s, true);
  EXPECT_FALSE(area->overlapsStructure(-4, 0, 4, 2));  // a back wall and a fixed one only
  EXPECT_TRUE(area->overlapsStructure(1, 1, 2, 1));
  // Tile column 1 ends at x 32, just where the hut begins, and a shared edge is no overlap.
  EXPECT_FALSE(area->overlapsStructure(1, 1));
  EXPECT_EQ(area->getStructureById(rt::String("hut")).get(), h.get());
  EXPECT_FALSE(area->getStructureById(rt::String("none")));
  EXPECT_EQ(area->getStructuresById(rt::String("fixed"))->length(), 1);
  // Unlike overlapsStructure, this query counts the back wall and the fixed structure too.
  EXPECT_EQ(area->getStructuresInBounds(rect(-64, 0, 128, 8))->length(), 3);
  // All three are of this class, and the one added first is returned.
  EXPECT_EQ(area->getStructureByClass(rt::Dynamic(rt::ClassInfo::byName("tests.objects.Logged")->value())).get(),
            w.get());
  EXPECT_FALSE(area->getStructureByClass(
      rt::Dynamic(rt::ClassInfo::byName("com.tamsinvoll.mining.structure.Storehouse")->value())));
  rt::Ref<Rect> r = Area::getTileRect(-2, 3, 2, 1);
  // The result is one shared rectangle, not a new one, so its values have to be read before
  // anything else writes to it.
  EXPECT_EQ(r.get(), mining::world::BaseObject::rectangle.get());
  EXPECT_EQ(r->x, -32);
  EXPECT_EQ(r->y, 48);
  EXPECT_EQ(r->width, 32);
  EXPECT_FALSE(Area::isSleep(h));
  EXPECT_TRUE(Area::isSleep(logged(structureInfo(R"(<structure id="bed" sleep="true" width="16" height="16"/>)"), 0, 0)));
}

}  // namespace

// The name given here is the one OverlapTestsAndLookups passes to ClassInfo::byName, so the two
// must be changed together.
RT_REGISTER(Logged, "tests.objects.Logged", mining::structure::Structure)
void Logged::__reflect(rt::ClassBuilder<Logged>&) {}
