// The power network of an area: sources, cables, linked structures, and the
// area-wide power condition.
#include <gtest/gtest.h>

#include <set>

#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"

using mining::structure::PowerHandler;
using mining::structure::Structure;
using mining::world::Area;

namespace {

class AreaPowerTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // "cable" is powered by its item; "copper" only by its ore definition;
    // "stone" by neither.
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(areatest::xml(R"(<item id="cable" powered="true"/>)"), rt::String()));
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(areatest::xml(R"(<item id="copper"/>)"), rt::String()));
    Area::setOre(model_test::view(R"(<ore id="cable" powered="false"/>)"));
    Area::setOre(model_test::view(R"(<ore id="copper" powered="true"/>)"));
    Area::setOre(model_test::view(R"(<ore id="stone"/>)"));
    generator = objects_test::structureInfo(R"(<structure id="generator" powered="true" generatePower="true" width="16" height="16"/>)");
    machine = objects_test::structureInfo(R"(<structure id="machine" width="32" height="16"/>)");
  }
  rt::Ref<Area> area(int32_t loop = -1) { return rt::make<Area>(rt::String(), loop); }
  // Lays `tile` on the ore layer of each cell.
  static void lay(const rt::Ref<Area>& a, const char* tile, std::initializer_list<std::pair<int32_t, int32_t>> cells) {
    const int32_t index = a->addTileIndex(rt::String(tile));
    for (auto [x, y] : cells) a->setTile(x, y, Area::ORE_LAYER, index);
  }
  // A generating structure at tile (tx, ty) placed in the area; its handler.
  rt::Ref<PowerHandler> source(const rt::Ref<Area>& a, int32_t tx, int32_t ty) {
    auto s = rt::make<Structure>(generator, tx * 16, ty * 16);
    s->_updateInfo();
    a->addStructure(s, nullptr);
    return rt::cast<PowerHandler>(s->powerHandler);
  }
  // A 2 x 1 machine at tile (tx, ty) placed in the area.
  rt::Ref<Structure> user(const rt::Ref<Area>& a, int32_t tx, int32_t ty, bool usePower = true) {
    auto s = rt::make<Structure>(machine, tx * 16, ty * 16);
    s->usePower = usePower;
    a->addStructure(s, nullptr);
    return s;
  }
  static std::set<Structure*> linked(const rt::Ref<PowerHandler>& h) {
    std::set<Structure*> out;
    for (const auto& s : h->connected->items()) out.insert(s.get());
    return out;
  }
  // How many times the structure holds the source among its links.
  static int links(const rt::Ref<Structure>& s, const rt::Ref<rt::Object>& source) {
    int n = 0;
    if (s->connected)
      for (const rt::Dynamic& c : s->connected->items()) n += c.as<rt::Object>().get() == source.get();
    return n;
  }

  rt::Ref<mining::structure::StructureInfo> generator, machine;
};

TEST_F(AreaPowerTest, ACellIsACableByItsItemElseByItsOreDefinition) {
  auto a = area();
  rt::Ref<PowerHandler> h = source(a, -20, -20);
  lay(a, "cable", {{-3, -1}});
  lay(a, "copper", {{-2, -1}});
  lay(a, "stone", {{-1, -1}});
  lay(a, "dirt", {{0, -1}});
  EXPECT_TRUE(h->isCable(-3, -1));       // item says so, the ore definition's "false" does not count
  EXPECT_TRUE(h->isCable(-2, -1));       // the item is silent, the ore definition says so
  EXPECT_FALSE(h->isCable(-1, -1));      // neither
  EXPECT_FALSE(h->isCable(0, -1));       // no item, no ore definition
  EXPECT_FALSE(h->isCable(-4, -1));      // nothing on the ore layer
  EXPECT_FALSE(h->isCable(-500, -500));  // no chunk
}

TEST_F(AreaPowerTest, ACableLinksTheStructuresItReachesThroughSideNeighboursOnly) {
  auto a = area();
  // Cable from (-6, -2) to (-1, -2); (0, -1) touches its end only at a corner.
  lay(a, "cable", {{-6, -2}, {-5, -2}, {-4, -2}, {-3, -2}, {-2, -2}, {-1, -2}, {0, -1}});
  rt::Ref<Structure> far = user(a, -2, -2);          // over two cable cells
  rt::Ref<Structure> idle = user(a, -4, -2, false);  // takes no power
  rt::Ref<Structure> corner = user(a, 0, -1);        // on the corner-touching cell only
  rt::Ref<Structure> away = user(a, -10, -8);        // no cable
  rt::Ref<PowerHandler> h = source(a, -6, -2);
  rt::Ref<rt::Object> gen = h->get_p();

  EXPECT_EQ(linked(h), (std::set<Structure*>{rt::cast<Structure>(gen).get(), far.get(), idle.get()}));
  EXPECT_EQ(links(far, gen), 1);
  EXPECT_FALSE(idle->connected);  // listed by the handler, but not linked
  EXPECT_EQ(links(corner, gen), 0);
  EXPECT_EQ(links(away, gen), 0);

  h->update();  // a second run leaves every link as it was
  EXPECT_EQ(links(far, gen), 1);
  EXPECT_EQ(h->connected->length(), 3);
}

TEST_F(AreaPowerTest, TheNetworkFollowsCableChangesAndRemovedStructures) {
  auto a = area();
  lay(a, "cable", {{-6, -2}, {-5, -2}, {-4, -2}, {-3, -2}, {-2, -2}});
  rt::Ref<PowerHandler> h = source(a, -6, -2);
  rt::Ref<rt::Object> gen = h->get_p();
  rt::Ref<Structure> near = user(a, -4, -2);  // added later: "add_structure" links it
  rt::Ref<Structure> far = user(a, -2, -2);
  EXPECT_EQ(links(near, gen), 1);
  EXPECT_EQ(links(far, gen), 1);

  a->setTile(-3, -2, Area::ORE_LAYER, -1);  // cut: "update_cables" rebuilds
  EXPECT_EQ(links(far, gen), 0);
  EXPECT_EQ(links(near, gen), 1);

  a->removeStructure(near);  // a removed structure loses its link at once
  EXPECT_EQ(links(near, gen), 0);
  EXPECT_EQ(linked(h), (std::set<Structure*>{rt::cast<Structure>(gen).get()}));

  lay(a, "cable", {{-3, -2}});
  EXPECT_EQ(links(far, gen), 1);
  a->removeStructure(rt::cast<Structure>(gen));  // the source leaves: its links stay, it listens no more
  EXPECT_EQ(links(far, gen), 1);
  a->setTile(-3, -2, Area::ORE_LAYER, -1);
  rt::Ref<Structure> late = user(a, -6, -2);
  EXPECT_EQ(links(far, gen), 1);
  EXPECT_EQ(links(late, gen), 0);
}

TEST_F(AreaPowerTest, APowerPlantPowersOverACableOfOreWhileItStandsInTheArea) {
  auto a = area();
  // The plant's box is tile (-4, 1); an ore-only cable runs down to (-4, 3).
  lay(a, "copper", {{-4, 1}, {-4, 2}, {-4, 3}});
  rt::Ref<Structure> next = user(a, -5, 1);  // overlaps the plant's own box
  rt::Ref<Structure> end = user(a, -4, 3);
  // A plant without capacity: powered whenever it is on.
  auto item = rt::make<mining::item::ItemInfo>(model_test::view(R"(<item id="plant" object="powerplant"/>)"));
  auto plant = rt::create<mining::world::PowerplantObject>(
      rt::make<mining::world::ItemObjectInfo>(item, rt::String(), rt::String()), -64, 16);
  ASSERT_TRUE(plant->powerHandler);
  EXPECT_EQ(plant->powerHandler->get_p().get(), plant.get());
  a->addObject(plant);
  EXPECT_EQ(links(next, plant), 1);
  EXPECT_EQ(links(end, plant), 1);
  rt::Ref<Structure> later = user(a, -4, 5);  // not reached yet
  EXPECT_EQ(links(later, plant), 0);
  lay(a, "copper", {{-4, 4}, {-4, 5}});  // a cable by its ore definition announces itself too
  EXPECT_EQ(links(later, plant), 1);

  a->removeObject(plant);  // links stay, the handler listens no more
  a->setTile(-4, 2, Area::ORE_LAYER, -1);
  user(a, -10, 5);
  EXPECT_EQ(links(end, plant), 1);
}

TEST_F(AreaPowerTest, TheWalkFollowsCablesAcrossTheSeamOfALoopingArea) {
  auto a = area(64);
  // The source stands at the last real column; the cable goes on into the
  // copy of column 0 beyond the right end, where a machine stands at column 0.
  lay(a, "cable", {{63, -3}, {0, -3}});
  rt::Ref<Structure> m = user(a, 0, -3);
  rt::Ref<PowerHandler> h = source(a, 63, -3);
  EXPECT_EQ(links(m, h->get_p()), 1);
}

TEST_F(AreaPowerTest, ThePowerConditionIsTrueOnlyForTheBooleanTrue) {
  struct Case {
    const char* id;
    const char* xml;
    bool powered;
  };
  const Case cases[] = {
      {"unpowered", R"(<area id="unpowered"/>)", false},
      {"lab", R"(<area id="lab" powered="true"/>)", true},
      {"own", R"(<area id="own" powered="this.id == 'own'"/>)", true},
      {"counted", R"(<area id="counted" powered="1 + 1"/>)", false},
      {"text", R"(<area id="text" powered="'true'"/>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    defineArea(c.xml);
    rt::Ref<Area> a = makeArea(c.id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->isPowered(), c.powered);
  }
  EXPECT_FALSE(loggedPrefix("Script Error: "));
}

TEST_F(AreaPowerTest, AFailingConditionOrAMissingDefinitionGivesFalse) {
  defineArea(R"x(<area id="broken" powered="nothing.here()"/>)x");
  rt::Ref<Area> a = makeArea("broken");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->isPowered());
  EXPECT_TRUE(loggedPrefix("Script Error: "));

  a->id = rt::String("gone");
  EXPECT_FALSE(a->isPowered());
  EXPECT_TRUE(logged("No Area found: gone"));
}

}  // namespace
