// The structure placement rule: what the footprint and the ground row under
// it refuse and with which warning, how blocking structures and blueprints
// move a position sideways, the structure an upgrade replaces, and the
// bounds of orbits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/SimpleBuild.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::SimpleBuild;
using placementtest::PlacementFixture;

class SimpleBuildTest : public PlacementFixture {
 protected:
  // Builds the rule from one action element: attrs are turned into flags by parseFlags, and the
  // element itself is handed over as well. ignore is the structure that an upgrade replaces,
  // doBuild is called on placing; both may stay empty for a mere check of a position.
  rt::Ref<SimpleBuild> rule(const rt::Ref<mining::structure::StructureInfo>& info, const std::string& attrs = "",
                            rt::Dynamic ignore = rt::Dynamic(), rt::Ref<rt::Function> doBuild = nullptr) {
    auto xml = view("<action " + attrs + "/>");
    return rt::make<SimpleBuild>(player, doBuild, nullptr, info, mining::item::Action::parseFlags(xml, false), xml,
                                 ignore);
  }
};

struct TileCase {
  const char* name;
  // One string per row of cells, top row first; a cell is 16 pixels wide and high. The cases ask
  // for pixel 16,32, which is column 1 of row 2, so row 3 is the ground row.
  std::vector<std::string> rows;
  const char* areaAttrs;  // null: an area without definition
  const char* structure;  // width and height in tiles
  const char* attrs;      // of the placing element
  int x, y;
  const char* result;
  const char* warning;  // "" when none is shown
  // -1 leaves the area without a water level. Level 2 makes the empty cells of row 2 count as
  // water without a ~ in the picture.
  int waterLevel = -1;
};

TEST_F(SimpleBuildTest, TheFootprintAndTheGroundRowDecideWithOneWarning) {
  // Many cases come in pairs that differ in one attribute or a few cells, so that the result can
  // be put down to a single rule. A new rule needs both sides as well: the place it refuses and
  // the one it lets through.
  const TileCase cases[] = {
      {"nothing under a one-tile structure", {"    ", "    ", "    ", "    "}, nullptr, "width='1' height='1'", "",
       16, 32, "null", "no_place"},
      {"on_air needs no support", {"    ", "    ", "    ", "    "}, nullptr, "width='1' height='1'",
       "on_air='true'", 16, 32, "16,32", ""},
      {"a back wall alone is support", {"    ", "    ", "    ", "...."}, nullptr, "width='1' height='1'", "", 16,
       32, "16,32", ""},
      {"every cell of a two-wide ground row counts", {"    ", "    ", "    ", "#  #"}, nullptr,
       "width='2' height='1'", "", 16, 32, "null", "no_place"},
      {"a back wall in the footprint is surface", {"    ", "    ", " .  ", "####"}, nullptr,
       "width='1' height='2'", "", 16, 32, "null", "structure_surface"},
      {"underground stands before back walls", {"    ", " .  ", " .  ", "####"}, nullptr, "width='1' height='2'",
       "underground='true'", 16, 32, "16,32", ""},
      {"a front tile is refused even underground", {"    ", "    ", " #  ", "####"}, nullptr,
       "width='1' height='1'", "underground='true'", 16, 32, "null", "structure_tile"},
      {"water in the footprint", {"    ", "    ", " ~  ", "####"}, nullptr, "width='1' height='1'", "", 16, 32,
       "null", "structure_underwater"},
      {"underwater allows it", {"    ", "    ", " ~  ", "####"}, nullptr, "width='1' height='1'",
       "underwater='true'", 16, 32, "16,32", ""},
      {"empty cells at the water level are water", {"    ", "    ", "    ", "####"}, nullptr,
       "width='1' height='1'", "", 16, 32, "null", "structure_underwater", 2},
      {"only: the bottom row in water, the ground not tested", {"    ", " .  ", "~~~~", "    "}, nullptr,
       "width='1' height='2'", "underwater='only'", 16, 32, "16,32", ""},
      {"only: a dry bottom row", {"    ", "    ", "    ", "####"}, nullptr, "width='1' height='1'",
       "underwater='only'", 16, 32, "null", "structure_water"},
      {"onWater: the ground row must be water", {"    ", "    ", "    ", "####"}, nullptr, "width='1' height='1'",
       "onWater='true'", 16, 32, "null", "structure_water"},
      {"onWater over water", {"    ", "    ", "    ", "~~~~"}, nullptr, "width='1' height='1'", "onWater='true'",
       16, 32, "16,32", ""},
      {"onGrass over dirt", {"    ", "    ", "    ", "####"}, nullptr, "width='1' height='1'", "onGrass='true'",
       16, 32, "null", "plant_grass"},
      {"onGrass over grass", {"    ", "    ", "    ", "gggg"}, nullptr, "width='1' height='1'", "onGrass='true'",
       16, 32, "16,32", ""},
      {"a cell closed to the player", {"    ", "    ", " X  ", "####"}, nullptr, "width='1' height='1'", "", 16, 32,
       "null", "no_place"},
      {"a no_place back wall", {"    ", "    ", " n  ", "####"}, nullptr, "width='1' height='1'",
       "underground='true'", 16, 32, "null", "no_place"},
      {"an interior needs back walls", {"    ", "    ", "    ", "####"}, "interior='true'", "width='1' height='1'",
       "underground='true'", 16, 32, "null", "no_place"},
      {"an interior with back walls", {"    ", "    ", "....", "####"}, "interior='true'", "width='1' height='1'",
       "underground='true'", 16, 32, "16,32", ""},
      {"allowInterior lifts the back wall rule", {"    ", "    ", "    ", "####"}, "interior='true'",
       "width='1' height='1'", "underground='true' allowInterior='true'", 16, 32, "16,32", ""},
  };
  // Areas with attributes are defined under a name; the counter keeps these names apart between
  // cases.
  int n = 0;
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = picture(c.rows);
    if (c.areaAttrs) a.named("case" + std::to_string(n++), c.areaAttrs);
    if (c.waterLevel >= 0) a.water(c.waterLevel);
    enter(a);
    // The warnings are a static list that would otherwise carry over from the case before.
    mining::item::Action::warnings = rt::make<rt::DynArray>();
    auto info = structure(std::string("<structure id='box' ") + c.structure + " width='16' height='16'/>");
    EXPECT_EQ(where(rule(info, c.attrs)->canPlace(false, c.x, c.y, true)), c.result);
    // The whole list is compared, so a second warning for the same position fails the case.
    const std::vector<std::string> want = *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(warned(), want);
  }
}

TEST_F(SimpleBuildTest, AnOverlapOfTwoPixelsIsCorrectedLeftOnlyWithAdjust) {
  enter(picture({"        ", "        ", "        ", "########"}));
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  stand(hut, 4, 2);  // x 64..96
  // With the other hut on 64..96, a hut 32 wide is free up to x 32 or from x 96 on. A correction
  // may move it by at most half its width, 16 pixels. From 34 the left place is 2 away and from 94
  // the right one is 2 away; from 56 they are 24 and 40 away, so that position is refused.
  auto r = rule(hut);
  // The placed hut would cover 34..66: it ends 2 pixels into the other.
  EXPECT_EQ(where(r->canPlace(true, 34, 32, false)), "32,32");
  // Without adjust the same two pixels are enough to refuse the place, and the last argument,
  // true, adds the warning.
  EXPECT_EQ(where(r->canPlace(false, 34, 32, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"structure_overlap"});
  // Far into the other one: the free place is more than half a width away.
  EXPECT_EQ(where(r->canPlace(true, 56, 32, false)), "null");
  // Just past its right edge the correction goes right first.
  EXPECT_EQ(where(r->canPlace(true, 94, 32, false)), "96,32");
}

TEST_F(SimpleBuildTest, ABlockingStructureLeavesTheOverlapTextOverACellRefusal) {
  enter(picture({"      ", "      ", "  X   ", "######"}));
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  // The hut stands on column 2, the closed cell, so both reasons to refuse apply at pixel 32 at
  // once, and the overlap text has to win.
  stand(hut, 2, 2);
  EXPECT_EQ(where(rule(hut)->canPlace(false, 32, 32, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"structure_overlap"});
  // The element's own text, when it names one, replaces it.
  mining::item::Action::warnings = rt::make<rt::DynArray>();
  auto own = view("<action structure_overlap='>>Taken'/>");
  auto r = rt::make<SimpleBuild>(player, nullptr, nullptr, hut, 0, own, rt::Dynamic());
  EXPECT_EQ(where(r->canPlace(false, 32, 32, true)), "null");
  // Read from the list itself, because the entry for the element's own text is a Mutable and the
  // text in it is what counts.
  ASSERT_EQ(mining::item::Action::warnings->length(), 1);
  EXPECT_EQ(mining::item::Action::warnings->get(0).as<orvex::common::mutables::Mutable>()->get().toString().std(),
            "Taken");
}

TEST_F(SimpleBuildTest, BackRemoveFalseAndTheIgnoredStructureNeverBlock) {
  // The three structures go on columns 0, 1 and 2. The n cell lies behind the third one, so there
  // both the structure and the wall can refuse.
  enter(picture({"      ", "      ", "  n   ", "######"}));
  auto wall = structure("<structure id='wall' width='16' height='16' back='true'/>");
  auto fixed = structure("<structure id='fixed' width='16' height='16' remove='false'/>");
  auto old = structure("<structure id='old' width='16' height='16'/>");
  stand(wall, 0, 2);
  stand(fixed, 1, 2);
  auto replaced = stand(old, 2, 2);
  EXPECT_EQ(where(rule(old, "underground='true'")->canPlace(false, 0, 32, false)), "0,32");
  EXPECT_EQ(where(rule(old, "underground='true'")->canPlace(false, 16, 32, false)), "16,32");
  // The upgrade's old structure stands on a no_place wall: neither refuses.
  EXPECT_EQ(where(rule(old, "underground='true'")->canPlace(false, 32, 32, false)), "null");
  // Naming the old structure as ignored lifts both refusals at its place, so an upgrade can go
  // exactly where the old one stands.
  EXPECT_EQ(where(rule(old, "underground='true'", rt::Dynamic(replaced))->canPlace(false, 32, 32, false)), "32,32");
}

TEST_F(SimpleBuildTest, BlueprintsInTheWayBlockUnlessOverlapBlueprints) {
  enter(picture({"      ", "      ", "      ", "######"}));
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  blueprint(hut, 32, 32);
  EXPECT_EQ(where(rule(hut)->canPlace(false, 32, 32, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"structure_overlap"});
  EXPECT_EQ(where(rule(hut, "overlapBlueprints='true'")->canPlace(false, 32, 32, false)), "32,32");
  // The blueprint covers x 32..48, so a hut at 48 only touches its edge, which is no overlap.
  EXPECT_EQ(where(rule(hut)->canPlace(false, 48, 32, false)), "48,32");
}

// Height 3 at 16 pixels per cell bounds y to 0..48. A pod 16 high fits at 0 and at 32, but -16
// starts above the range and 48 ends below it. Without a planet neither of these two is refused.
TEST_F(SimpleBuildTest, AnOrbitIsBoundedByItsPlanetsOrbitHeight) {
  struct Row {
    int height;  // -1: no planet
    int y;
    const char* result;
  } rows[] = {{3, -16, "null"}, {3, 0, "0,0"}, {3, 32, "0,32"}, {3, 48, "null"}, {-1, -16, "0,-16"}, {-1, 48, "0,48"}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.height) + " / " + std::to_string(r.y));
    enterOrbit(picture({"  "}).named("orbit" + std::to_string(n++)), r.height);
    auto hut = structure("<structure id='pod' width='16' height='16'/>");
    // on_air takes away the need for ground, so the bounds alone decide.
    EXPECT_EQ(where(rule(hut, "on_air='true'")->canPlace(false, 0, r.y, false)), r.result);
  }
}

TEST_F(SimpleBuildTest, PlacingCallsTheBuildCallbackAndTheSoundFollowsTheElement) {
  enter(picture({"  "}));
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  std::vector<std::string> calls;
  auto r = rule(hut, "", rt::Dynamic(), rt::nativeFunction([&](rt::Args a) {
                  // The callback gets the player, x and y in this order; the first is compared by
                  // identity, so another player object would leave the suffix out.
                  calls.push_back(std::to_string(rt::arg(a, 1).toInt()) + "," + std::to_string(rt::arg(a, 2).toInt()) +
                                  (rt::arg(a, 0).object() == player.get() ? " by the player" : ""));
                  return rt::Dynamic();
                }));
  // Without a sound of its own the element's "place" role names it.
  EXPECT_EQ(r->sfx.std(), "place");
  EXPECT_EQ(rule(hut, "place_sfx='creak'")->sfx.std(), "creak");
  // onPlace passes the position on unchanged and calls back once.
  r->onPlace(48, 16);
  EXPECT_EQ(calls, std::vector<std::string>{"48,16 by the player"});
  // The element's own "sfx" names the sound when the element is no item's.
  EXPECT_EQ(rt::make<SimpleBuild>(player, nullptr, nullptr, hut, 0, view("<action sfx='thud'/>"), rt::Dynamic())
                ->sfx.std(),
            "thud");
}

TEST_F(SimpleBuildTest, ShowingHighlightsEachRefusedCellAndBlockerOnce) {
  enter(picture({"      ", "      ", "  X   ", "######"}));
  // Highlights are added as children of the area's renderer, so the test gives the area one and
  // compares the number of children with that at the start.
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  const int32_t before = area->renderer->get_numChildren();
  // 48 wide at x 32 covers columns 2 to 4: the closed cell in column 2 and the hut in column 3,
  // which gives two highlights.
  auto wide = structure("<structure id='wide' width='48' height='16'/>");
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  stand(hut, 3, 2);
  auto r = rule(wide);
  EXPECT_EQ(where(r->canPlace(false, 32, 32, true)), "null");
  // The closed cell and the hut.
  EXPECT_EQ(area->renderer->get_numChildren() - before, 2);
  EXPECT_EQ(r->__structures->length(), 1);
  // A silent check adds nothing.
  EXPECT_EQ(where(r->canPlace(false, 32, 32, false)), "null");
  // The count stays at 2: a silent check neither adds highlights nor takes away the earlier ones.
  EXPECT_EQ(area->renderer->get_numChildren() - before, 2);
}

}  // namespace
