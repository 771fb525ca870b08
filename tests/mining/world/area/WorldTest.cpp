// The tile world end to end: an area built from its XML definition, mined
// under a lake while it runs, its water followed one flow step at a time, a
// structure powered over a cable, and the registry holding it saved and read
// back to the same bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/support/WaterGrid.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::structure::PowerHandler;
using mining::structure::Structure;
using mining::world::Area;
using Rows = std::vector<std::string>;

class AreaWorldTest : public areatest::AreaFixture {};

std::vector<uint8_t> saved(const rt::Ref<mining::world::Areas>& areas) {
  auto out = rt::make<rt::io::BytesOutput>();
  areas->write(out);
  return out->data();
}

TEST_F(AreaWorldTest, MinedUnderALakeTheWaterFallsAndSpreadsAPoweredStructureAndTheSaveReadsBackTheSame) {
  // (The lit flags of generation are not part of the water picture.)
  // Ground of dirt from x -9 to -1 and y -6 to -1 (back walls everywhere), a
  // basin two cells deep in its top (x -7 to -3, y -6 and -5) and a chamber
  // below it (x -8 to -2, y -3 and -2) behind one row of rock.
  defineArea(R"(<area id="lakeside">
      <tile x="-9" y="-6" w="9" h="6" tile="dirt"/>
      <tile x="-9" y="-6" w="9" h="6" layer="back" tile="dirt"/>
      <tile x="-7" y="-6" w="5" h="2"/>
      <tile x="-8" y="-3" w="7" h="2"/>
    </area>)");
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(areatest::xml(R"(<item id="cable" powered="true"/>)"), rt::String()));
  Area::setOre(model_test::view(R"(<ore id="cable"/>)"));
  auto generator = objects_test::structureInfo(R"(<structure id="generator" powered="true" generatePower="true" width="16" height="16"/>)");
  auto machine = objects_test::structureInfo(R"(<structure id="machine" width="16" height="16"/>)");

  rt::Ref<Area> lake = makeArea("lakeside");
  ASSERT_TRUE(lake);
  auto areas = rt::make<mining::world::Areas>();
  areas->set(rt::String("lakeside"), lake);
  lake->__assignId();
  lake->init();
  for (int32_t x = -7; x <= -3; ++x)
    for (int32_t y = -6; y <= -5; ++y) lake->setWater(x, y);
  const Rows before = water_grid::show(*lake, -9, -6, 9, 6, Area::FLAG_LIT);
  EXPECT_EQ(before, (Rows{"##WWWWW##", "##WWWWW##", "#########", "#.......#", "#.......#", "#########"}));

  // Mining the rock under the lake's middle opens it to the chamber.
  lake->mine(-5, -4, lake->getTileId(-5, -4, Area::BASE_LAYER), 0, nullptr);
  // Step by step: the lake's bottom cell drains into the hole, the water falls
  // one row per step, the lake refills from its own cells (which drain in
  // turn), and on the chamber's floor it spreads to both sides.
  const std::vector<Rows> expected = {
      {"##WWWWW##", "##WWWWd##", "####W####", "#.......#", "#.......#", "#########"},
      {"##WWWdW##", "##WWWWW##", "####d####", "#...W...#", "#.......#", "#########"},
      {"##WWd.d##", "##WWWWW##", "####W####", "#...d...#", "#...W...#", "#########"},
      {"##WdW..##", "##WWWWW##", "####d####", "#...W...#", "#..WdW..#", "#########"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    lake->flood();
    EXPECT_EQ(water_grid::show(*lake, -9, -6, 9, 6, Area::FLAG_LIT), expected[i]);
  }
  EXPECT_FALSE(lake->isWater(-8, -2));  // not there yet

  // A generator powers a machine four cells away over a cable in the ore layer.
  const int32_t cable = lake->addTileIndex(rt::String("cable"));
  for (int32_t x = -9; x <= -5; ++x) lake->setTile(x, -1, Area::ORE_LAYER, cable);
  auto user = rt::make<Structure>(machine, -5 * 16, -16);
  user->usePower = true;
  lake->addStructure(user, nullptr);
  auto source = rt::make<Structure>(generator, -9 * 16, -16);
  source->_updateInfo();
  lake->addStructure(source, nullptr);
  ASSERT_TRUE(user->connected);
  EXPECT_EQ(user->connected->length(), 1);
  EXPECT_EQ(user->connected->get(0).as<rt::Object>().get(), source.get());

  // The registry's save reads back to a registry that saves the same bytes.
  const std::vector<uint8_t> first = saved(areas);
  rt::Ref<mining::world::Areas> back =
      mining::world::Areas::read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
  ASSERT_TRUE(back);
  rt::Ref<Area> again = back->__get(rt::String("lakeside"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->structures->objectList->length(), 2);
  EXPECT_EQ(water_grid::show(*again, -9, -6, 9, 6), water_grid::show(*lake, -9, -6, 9, 6));
  EXPECT_EQ(saved(back), first);
  EXPECT_FALSE(mining::Main::error);
}

}  // namespace
