// The meadow's structures, built one after another as the generation builds
// the area's placements. A structure placed over another replaces it, so no
// two placements may share a column of the ground row. The crops are beds
// seven tiles wide: three of them on neighbouring columns beside the pen
// replaced each other and the pen, and neither the world nor the farmstead
// showed a crop.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/pack/Boundable.hpp"
#include "runtime/Xml.hpp"
#include "support/Paths.hpp"

namespace {

using ascii_area::AsciiArea;

class MeadowStructuresDataTest : public minetest::CoreDefsTest {};

TEST_F(MeadowStructuresDataTest, NoTwoPlacementsOfTheMeadowShareAColumnOfTheGround) {
  for (const char* f : {"items.xml", "recipes.xml", "enchanting.xml", "joinery.xml", "modify_station.xml",
                        "repair_station.xml", "change_station.xml", "smelting_demo.xml", "power.xml", "crops.xml",
                        "farms.xml", "pens.xml"})
    loadFile(f);
  loadFileWithSounds("stations.xml");
  // The sheets of the homestead's stations, which give the widths of those without their own.
  structuretest::loadTiles("stations.png", "stations.xml", 32, 32);
  structuretest::loadTiles("power_tiles.png", "power_tiles.xml", 64, 48);
  structuretest::loadTiles("farm_tiles.png", "farm_tiles.xml", 64, 48);
  structuretest::loadTiles("crop_tiles.png", "crop_tiles.xml", 16, 32);
  structuretest::loadTiles("pen_tiles.png", "pen_tiles.xml", 48, 32);
  // The meadow's flat ground from column -40 to 99: air down to row 0, ground from row 1.
  const std::string air(140, ' '), ground(140, '#');
  rt::Ref<mining::world::Area> area = AsciiArea{{air, air, air, air, ground}}.at(-40, -3).build();
  ASSERT_TRUE(area);

  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/areas.xml", std::ios::binary);
  rt::Ref<rt::Xml> areas = rt::Xml::parseElement(
      rt::String(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
  ASSERT_TRUE(areas);
  std::map<std::string, int> placed;
  const rt::Dynamic all(areas->elementsNamed(rt::String("area")));
  while (orvex::common::iteratorHasNext(all)) {
    rt::Ref<rt::Xml> meadow = orvex::common::iteratorNext(all).as<rt::Xml>();
    if (!meadow || meadow->get(rt::String("id")) != rt::String("meadow")) continue;
    const rt::Dynamic it(meadow->elementsNamed(rt::String("structure")));
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> s = orvex::common::iteratorNext(it).as<rt::Xml>();
      mining::npc::NPCEventHandler::buildStructure(nullptr, area, rt::Dynamic(s), rt::String("data/core/defs/"),
                                                   rt::make<rt::DynStringMap>(), 0, 0);
      ++placed[s->get(rt::String("id")).std()];
    }
  }
  ASSERT_GE(placed.size(), 15u);
  ASSERT_EQ(placed.count("wheat") + placed.count("pumpkin") + placed.count("moonbloom") + placed.count("marsh_pen"),
            4u);
  // All stand on the ground row, so their columns must not meet (a footprint is at least one tile wide; these
  // sheets give no heights here, so the columns are compared rather than the area's own replacement).
  struct Span {
    std::string id;
    double from, to;
  };
  std::vector<Span> spans;
  for (int32_t i = 0; i < area->structures->objectList->length(); ++i)
    if (auto s = rt::as<mining::structure::Structure>(area->structures->objectList->get(i))) {
      rt::Ref<platform::geom::Rectangle> b = s->getInnerBounds(true);
      spans.push_back({s->infoId().std(), b->x, b->x + std::max(b->width, 16.0)});
    }
  ASSERT_EQ(spans.size(), 18u);
  for (size_t i = 0; i < spans.size(); ++i)
    for (size_t j = i + 1; j < spans.size(); ++j)
      EXPECT_TRUE(spans[i].to <= spans[j].from || spans[j].to <= spans[i].from)
          << spans[i].id << " (" << spans[i].from / 16 << " to " << spans[i].to / 16 << ") meets " << spans[j].id
          << " (" << spans[j].from / 16 << " to " << spans[j].to / 16 << ")";
}

}  // namespace
