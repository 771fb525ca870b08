// Power lines: what a line links (reach, right edge, "powered", attachment
// heights, fallback points), the plant strip, relinking when structures come
// and go, chains of lines, structures placed in a line's reach, and links
// kept across an area record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/structure/Powerline.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/structure/PowerlineRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/support/ModelFixture.hpp"

using mining::structure::Powerline;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

// The line stands at x 400..416, rows 128..176 (yPos 160, 48 high); its
// point for plain targets is 4 pixels under its top (y 132).
constexpr const char* kLine =
    R"(<structure id="pole" type="powerline" powered="true" width="16" height="48">
         <line to="structure" x="8" y="4"/><line to="powerline" x="8" y="20"/>
       </structure>)";

class PowerlineTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    defineArea(R"(<area id="yard"/>)");
    area = rt::make<Area>(rt::String("yard"));
    area->id = rt::String("yard");
    structureInfo(kLine);
  }
  void TearDown() override {
    area = nullptr;
    AreaFixture::TearDown();
  }
  rt::Ref<Powerline> line(int32_t x = 400, int32_t y = 160, const char* id = "pole") {
    auto l = rt::as<Powerline>(mining::structure::StructureInfo::getStructure(rt::String(id))->create(x, y));
    EXPECT_TRUE(l);
    return l;
  }
  // A structure of a fresh definition with the attributes (and children).
  rt::Ref<Structure> thing(const std::string& id, const std::string& attrs, int32_t x, int32_t y,
                           const std::string& children = "") {
    return structureInfo("<structure id='" + id + "' " + attrs + ">" + children + "</structure>")->create(x, y);
  }
  // A power plant holding fuel.
  rt::Ref<Structure> plant(int32_t x, int32_t y) {
    if (!mining::structure::StructureInfo::getStructure(rt::String("plant")))
      structureInfo(R"(<structure id="plant" type="powerplant" width="32" height="48"/>)");
    auto p = rt::as<mining::structure::Powerplant>(
        mining::structure::StructureInfo::getStructure(rt::String("plant"))->create(x, y));
    EXPECT_TRUE(p);
    if (p) p->addFuel(5);
    return p;
  }
  static bool linked(const rt::Ref<Structure>& from, const rt::Ref<Structure>& to) {
    return from->connected && from->connected->indexOf(rt::Dynamic(to)) >= 0;
  }
  static std::vector<std::string> ids(const rt::Ref<Powerline>& l) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < l->_connected->length(); ++i) out.push_back(l->_connected->get(i)->infoId().std());
    return out;
  }
  rt::Ref<Area> area;
};

TEST_F(PowerlineTest, LinksPoweredStructuresWithinReachWhoseAttachmentFits) {
  struct Case {
    const char* name;
    std::string attrs;
    int32_t x, y;
    std::string children;
    bool linked;
  } cases[] = {
      {"100 pixels left, middle between the point and the bottom", "powered='true' width='32' height='32'", 300, 160,
       "", true},
      {"outside the reach", "powered='true' width='32' height='32'", 150, 160, "", false},
      {"just inside the reach", "powered='true' width='32' height='32'", 200, 160, "", true},
      {"its right edge past the line's", "powered='true' width='32' height='32'", 400, 160, "", false},
      {"uses no power", "width='32' height='32'", 300, 160, "", false},
      {"middle above the line's point", "powered='true' width='32' height='32'", 300, 112, "", false},
      {"middle below the line's bottom", "powered='true' width='32' height='96'", 300, 224, "", false},
      {"own attachment just under the point", "powered='true' width='32' height='32'", 300, 160,
       "<powerline x='4' y='-12'/>", true},
      {"own attachment above the point", "powered='true' width='32' height='32'", 300, 160,
       "<powerline x='4' y='-13'/>", false},
      {"own attachment not a number counts 0", "powered='true' width='32' height='32'", 300, 160,
       "<powerline y='up'/>", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = rt::make<Area>(rt::String("yard"));
    auto l = line();
    auto s = thing("c" + std::to_string(n++), c.attrs, c.x, c.y, c.children);
    yard->addStructure(l, nullptr);
    yard->addStructure(s, nullptr);
    EXPECT_EQ(linked(l, s), c.linked);
    EXPECT_EQ(linked(s, l), c.linked);
    EXPECT_EQ(l->_connected->indexOf(s) >= 0, c.linked);
  }
}

TEST_F(PowerlineTest, AttachmentPointsFallBackAndTargetsWithoutOneStayUnlinked) {
  // Both fall back to "structure": no height test, even far above the point.
  structureInfo(R"(<structure id="plain_pole" type="powerline" powered="true" width="16" height="48">
                     <line to="structure" x="8" y="4"/></structure>)");
  // The line's own type has a point, plain targets have none.
  structureInfo(R"(<structure id="bare_pole" type="powerline" powered="true" width="16" height="48">
                     <line to="powerline" x="8" y="4"/></structure>)");
  struct Case {
    const char* pole;
    bool linked;
  } cases[] = {{"plain_pole", true}, {"bare_pole", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pole);
    auto yard = rt::make<Area>(rt::String("yard"));
    auto l = line(400, 160, c.pole);
    // Its middle (128) lies above the line's point (132).
    auto high = thing("high" + std::to_string(n++), "powered='true' width='32' height='32'", 300, 128);
    yard->addStructure(high, nullptr);
    yard->addStructure(l, nullptr);
    EXPECT_EQ(linked(l, high), c.linked);
  }
  auto l = line();
  auto lamp = thing("lamp", "type='lamp' width='16' height='16'", 0, 0);
  EXPECT_EQ(l->getFromPoint(lamp)->y, 4);               // no "lamp" entry: the fallback
  EXPECT_EQ(l->getFromPoint(l)->y, 20);                 // its own type's entry
  EXPECT_EQ(l->getBounds()->x, 400 - 176);              // the reach
  EXPECT_EQ(l->getBounds()->width, 16 + 176);
  EXPECT_EQ(l->getInnerBounds(true)->x, 400);           // the footprint
}

TEST_F(PowerlineTest, APlantInTheStripRightOfTheLineIsLinkedOneWay) {
  struct Case {
    const char* name;
    const char* type;
    int32_t x;
    bool found;
  } cases[] = {
      {"right beside", "powerplant", 416, true},
      {"at the strip's end", "powerplant", 450, true},
      {"past the strip", "powerplant", 464, false},
      {"not exactly the plant type", "Powerplant2", 416, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = rt::make<Area>(rt::String("yard"));
    auto l = line();
    auto plant = thing("plant" + std::to_string(n++), std::string("type='") + c.type + "' width='32' height='48'", c.x,
                       160);
    yard->addStructure(plant, nullptr);
    yard->addStructure(l, nullptr);
    EXPECT_EQ(l->powerplant.get() == plant.get(), c.found);
    EXPECT_EQ(linked(l, plant), c.found);
    EXPECT_FALSE(linked(plant, l) && plant->info->xml->get(rt::String("powered")) != rt::String("true"));
    EXPECT_TRUE(l->_connected->indexOf(plant) < 0);
  }
}

TEST_F(PowerlineTest, RelinksWhenStructuresComeAndGoAndLinesChain) {
  auto l = line();
  area->addStructure(l, nullptr);
  auto a = thing("a", "powered='true' width='32' height='32'", 300, 160);
  auto b = thing("b", "powered='true' width='32' height='32'", 340, 160);
  area->addStructure(a, nullptr);
  area->addStructure(b, nullptr);  // each addition relinks the whole line
  EXPECT_EQ(ids(l), (std::vector<std::string>{"a", "b"}));
  area->removeStructure(a);
  EXPECT_FALSE(linked(l, a));
  EXPECT_EQ(ids(l), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(linked(l, b));

  // A second line left of the first: each links the other (the near one
  // from the far one's reach, the far one because the near one lies within
  // its own reach as well) and power flows through both.
  auto far = line(240, 160);
  area->addStructure(far, nullptr);
  EXPECT_TRUE(linked(far, l) || linked(l, far));
  EXPECT_TRUE(linked(l, far));
  auto source = thing("source", "powered='true' generatePower='true' width='16' height='32'", 140, 160);
  area->addStructure(source, nullptr);
  EXPECT_TRUE(linked(far, source));
  EXPECT_TRUE(b->isPowered());  // b -> l -> far -> source
  area->removeStructure(source);
  EXPECT_FALSE(b->isPowered());

  // The line leaving its area keeps its links and stops listening.
  area->removeStructure(l);
  auto late = thing("late", "powered='true' width='32' height='32'", 360, 160);
  area->addStructure(late, nullptr);
  EXPECT_FALSE(linked(l, late));
}

TEST_F(PowerlineTest, AStructurePlacedInALinesReachIsNeitherRefusedNorRemoved) {
  auto l = line();
  area->addStructure(l, nullptr);
  auto shed = thing("shed", "width='48' height='32'", 320, 160);
  EXPECT_FALSE(area->overlapsStructure(20, 10, 3, 2));  // cells of the reach, not of the footprint
  ASSERT_TRUE(area->addStructure(shed, nullptr));
  EXPECT_TRUE(l->getArea());
  EXPECT_TRUE(shed->getArea());
  // Placing a line beside a structure in its reach leaves the structure.
  auto second = line(384 + 48, 160);
  area->addStructure(second, nullptr);
  EXPECT_TRUE(shed->getArea());
  EXPECT_TRUE(l->getArea());
  // A script clearing a rectangle in the reach takes what stands there, not the line.
  area->removeStructures(rt::make<platform::geom::Rectangle>(320, 144, 48, 32), nullptr);
  EXPECT_FALSE(shed->getArea());
  EXPECT_TRUE(l->getArea());
  EXPECT_TRUE(second->getArea());
  // What stands where the line itself stands still replaces it.
  auto crate = thing("crate", "width='16' height='16'", 400, 160);
  area->addStructure(crate, nullptr);
  EXPECT_FALSE(l->getArea());
}

// A structure that asks whether it is powered while it joins its area, as
// stations do when they pick their animation.
class PowerProbe : public Structure {
 public:
  RT_CLASS(PowerProbe)
  PowerProbe() = default;
  bool answer = false;
  void addedToArea(const rt::Ref<rt::Object>& a, bool built) override {
    Structure::addedToArea(a, built);
    answer = isPowered();
  }
};

TEST_F(PowerlineTest, AReadAreaKeepsItsLinks) {
  // In record order: a consumer, the line, a probe asking for power before
  // the plant right of the line is in the area, then the plant.
  auto probeInfo = structureInfo("<structure id='probe' powered='true' width='16' height='32'/>");
  probeInfo->type = rt::Dynamic(PowerProbe::__staticClass().value());
  auto consumer = thing("consumer", "powered='true' width='32' height='32'", 300, 160);
  auto l = line();
  auto probe = probeInfo->create(380, 160);
  auto source = plant(420, 160);
  for (const auto& s : {consumer, rt::Ref<Structure>(l), probe, source}) area->addStructure(s, nullptr);
  ASSERT_TRUE(consumer->isPowered());

  auto out = rt::make<rt::io::BytesOutput>();
  area->write(out);
  rt::Ref<Area> back =
      Area::readArea(rt::String("yard"), rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(model_test::bytesOf(out))),
                     81, nullptr);
  ASSERT_TRUE(back);
  rt::Ref<Structure> got[4];
  int n = 0;
  for (const auto& b : back->structures->objectList->items())
    if (n < 4) got[n++] = rt::as<Structure>(b);
  ASSERT_EQ(n, 4);
  ASSERT_TRUE(rt::as<PowerProbe>(got[2]));
  EXPECT_TRUE(got[0]->isPowered());
  auto backLine = rt::as<Powerline>(got[1]);
  ASSERT_TRUE(backLine);
  EXPECT_TRUE(linked(backLine, got[3]));
  EXPECT_TRUE(linked(got[0], backLine));
}

}  // namespace

RT_REGISTER(PowerProbe, "tests.power.PowerProbe", mining::structure::Structure)
void PowerProbe::__reflect(rt::ClassBuilder<PowerProbe>& b) {
  b.construct<rt::Ref<mining::structure::StructureInfo>, int32_t, int32_t>();
}
