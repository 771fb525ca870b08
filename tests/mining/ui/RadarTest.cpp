// The radar's base: what `create` makes of the element (kind, padding,
// scale, tiles switch, place on the HUD), the missing frame tile, the
// palette, the default colour rules for structures, objects and tiles, the
// colour scripts of the definition (their results, null, failures, values
// that are no function, a function that fails when called), the redraw's
// scaled rectangles and its colour filter, and that a radar on and off the
// stage leaves nothing alive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/ui/CenterRadar.hpp"
#include "mining/ui/OrbitRadar.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "mining/ui/RadarFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "support/PlayStrikes.hpp"
#include "support/ThrownText.hpp"

namespace {

using mining::ui::CenterRadar;
using mining::ui::OrbitRadar;
using mining::ui::Radar;

class RadarTest : public radartest::RadarFixture {};

TEST_F(RadarTest, CreateReadsTheElementIntoTheKindAndItsSettings) {
  struct Case {
    const char* attrs;
    bool centre;
    int32_t padding;
    bool tiles;
    double scale;  // centre radars only
  };
  // make puts padding 4 in front where the attributes name none, so the first row is the plain
  // element. Padding 'x' is no number and reads as 0. The exact word 'false' switches the tiles
  // off, 'False' does not. A centre radar keeps the reciprocal of its scale: 4 gives 0.25 and 0.5
  // gives 2.
  const Case cases[] = {
      {"", false, 4, true, 0},
      {"padding='x'", false, 0, true, 0},
      {"padding='4' includeTiles='False'", false, 4, true, 0},
      {"padding='4' includeTiles='false'", false, 4, false, 0},
      {"padding='2' centerOn='player' scale='4'", true, 2, true, 0.25},
      {"padding='0' centerOn='player' scale='0.5'", true, 0, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Radar> r = make(std::string("id='r' ") + c.attrs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, rt::String("r"));
    EXPECT_EQ(rt::as<CenterRadar>(r) != nullptr, c.centre);
    EXPECT_EQ(rt::as<OrbitRadar>(r) != nullptr, !c.centre);
    EXPECT_EQ(r->padding, c.padding);
    EXPECT_EQ(r->includeTiles, c.tiles);
    // The drawing area is the 96 x 64 frame less the padding on both sides: padding 4 leaves 88 x
    // 56, padding 2 leaves 92 x 60.
    EXPECT_EQ(r->_width, 96 - 2 * c.padding);
    EXPECT_EQ(r->_height, 64 - 2 * c.padding);
    EXPECT_EQ(r->animation, rt::String("single"));
    EXPECT_EQ(r->sprite->get_x(), c.padding);
    EXPECT_EQ(r->sprite->get_parent().get(), r.get());
    // Half size, centred and 16 pixels left, its bottom 16 pixels above the container's.
    auto container = orvexfl::Application::instance->container;
    EXPECT_EQ(r->get_scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(r->get_x(), (container->getWidth() - 48) * 0.5 - 16);
    EXPECT_DOUBLE_EQ(r->get_y(), container->getHeight() - 32 - 16);
    if (auto centre = rt::as<CenterRadar>(r)) {
      EXPECT_DOUBLE_EQ(centre->scale, c.scale);
      EXPECT_TRUE(centre->player);
      EXPECT_EQ(centre->center, rt::Dynamic(player));
    }
  }
}

// Creation throws when the tile is unknown. Called directly, the error reaches the caller, while
// the radar command turns it into a trace line with the same text and does not mark it as a script
// error.
TEST_F(RadarTest, AMissingFrameTileMakesNoRadarAndTheCommandSaysSoAndGoesOn) {
  EXPECT_EQ(testsupport::failure([&] { make("tile='nope'"); }), "No Tile found: nope");
  show();
  auto h = acting();
  EXPECT_FALSE(run(h, "<radar id='a' tile='radar.frame'/>"));
  // This reference keeps the shown radar alive, so the pointer compared below cannot belong to a
  // new radar at the same address.
  rt::Ref<Radar> shown = Radar::instance;
  ASSERT_TRUE(shown);
  EXPECT_FALSE(run(h, "<radar id='b' tile='nope'/>"));
  EXPECT_TRUE(traced("No Tile found: nope"));
  EXPECT_EQ(Radar::instance.get(), shown.get()) << "the radar shown stays";
  EXPECT_FALSE(traced("Script Error"));
}

TEST_F(RadarTest, ThePaletteIsFourByTwoOpaquePixelsOneTileEach) {
  const int32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  make("");
  ASSERT_TRUE(Radar::dot);
  EXPECT_EQ(Radar::palette().get(), Radar::dot.get()) << "built once and kept";
  ASSERT_EQ(Radar::dot->get_numTiles(), 8);
  const auto& image = Radar::dot->get_bitmapData();
  EXPECT_EQ(image->get_width(), 4);
  EXPECT_EQ(image->get_height(), 2);
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const auto* t = Radar::dot->tile(i);
    EXPECT_EQ(t->x, i % 4);
    EXPECT_EQ(t->y, i / 4);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 1);
    // The bits of the index choose the channels: 1 is red, 2 green, 4 blue. Index 5 is red with
    // blue, 0xFF00FF, at column 1 of row 1. The cast is needed because an opaque pixel is negative
    // as a signed 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(i % 4, i / 4)), 0xFF000000u | colours[i]);
  }
}

TEST_F(RadarTest, DefaultColoursStructuresYellowEnemiesByHostilityPlayersGreenTheRestCyan) {
  show();
  rt::Ref<Radar> r = staged("");
  EXPECT_EQ(r->getStructureId(hut(0, 0)), 3);
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("slime"), 5, nullptr);
  auto hostile = rt::make<mining::enemy::Enemy>(info, 0, 0);
  auto tame = rt::make<mining::enemy::Enemy>(info, 0, 0);
  tame->_hostile = false;
  EXPECT_EQ(r->getObjectId(hostile), 1);
  EXPECT_EQ(r->getObjectId(tame), 3);
  EXPECT_EQ(r->getObjectId(player), 2);
  EXPECT_EQ(r->getObjectId(remote()), 2) << "any player, not only the local one";
  EXPECT_EQ(r->getObjectId(box(0, 0, 16, 16)), 6);
}

TEST_F(RadarTest, DefaultTileColourIsBlueWhereTheFrontLayerIsSetOnly) {
  show();
  rt::Ref<Radar> r = staged("");
  field->setTile(3, 4, 0, 1);   // front
  field->setTile(5, 4, 3, 1);   // back only
  field->setTile(-2, 20, 0, 1);  // front, in a chunk of negative column
  EXPECT_EQ(r->getTileId(3, 4), 4);
  EXPECT_EQ(r->getTileId(5, 4), -1);
  EXPECT_EQ(r->getTileId(6, 4), -1);
  EXPECT_EQ(r->getTileId(-2, 20), 4);
  EXPECT_EQ(r->getTileId(-2, 21), -1);
  // With 16 tiles to a chunk, tile 4000 lies in chunk 250. Asking for a colour must not create
  // chunks, or drawing a radar would fill the floor with empty ones.
  EXPECT_EQ(r->getTileId(4000, 4000), -1) << "no chunk there";
  EXPECT_FALSE(field->floor->hasChunk(250, 250)) << "reading makes no chunk";
}

TEST_F(RadarTest, ColourScriptsRunOnceWithTheVariablesAndTheirResultsAreIntegers) {
  show();
  auto vars = scriptVars();
  vars->set(rt::String("base"), rt::Dynamic(5));
  // An attribute's text is run when the radar is built, and its last value is the function that is
  // kept. The functions look names up in the shared map when they are called, which is why area
  // can be set after the radar exists.
  rt::Ref<Radar> r = staged(
      "structureId='note(\"built\"); function(s) { return base; }' "
      "objectId='function(o) { return o == player ? 7 : null; }' "
      "tileId='function(a, x, y) { return a == area ? x + y + 0.9 : 1; }'",
      vars);
  EXPECT_EQ(notes, std::vector<std::string>({"built"})) << "run once, when built";
  ASSERT_TRUE(r->structure && r->object && r->tileid);
  EXPECT_EQ(r->getStructureId(hut(0, 0)), 5);
  EXPECT_EQ(r->getObjectId(player), 7);
  // Null is taken as an answer and becomes colour 0; it does not fall back to the default rule,
  // which would give this box 6.
  EXPECT_EQ(r->getObjectId(box(0, 0, 16, 16)), 0) << "null counts as 0";
  vars->set(rt::String("area"), rt::Dynamic(field));
  EXPECT_EQ(r->getTileId(2, 3), 5) << "5.9 truncated";
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_FALSE(traced("Script Error"));
}

TEST_F(RadarTest, FailingScriptsAndValuesThatAreNoFunctionLeaveTheDefaultRules) {
  show();
  // Three ways to end without a function: a text that does not parse, a plain number, and a call
  // that fails while it runs. The first and third are traced as script errors, the second has its
  // own message. Each leaves its field null, so the built-in rule answers.
  rt::Ref<Radar> r = staged("id='broken' structureId='function(s) {' objectId='42' tileId='nosuch.call()'");
  EXPECT_FALSE(r->structure);
  EXPECT_FALSE(r->object);
  EXPECT_FALSE(r->tileid);
  EXPECT_EQ(tracedCount("Script Error: "), 2) << "the parse error and the run error";
  EXPECT_TRUE(traced("Radar broken: \"objectId\" gives no function"));
  EXPECT_EQ(r->getStructureId(hut(0, 0)), 3);
  EXPECT_EQ(r->getObjectId(player), 2);
  field->setTile(1, 1, 0, 1);
  EXPECT_EQ(r->getTileId(1, 1), 4);
}

TEST_F(RadarTest, AColourFunctionThatFailsIsReportedOnceAndDroppedForTheDefaultRule) {
  show();
  orbit(20, 20);
  box(40, 40, 16, 16);
  rt::Ref<Radar> r = staged("id='shaky'");
  // Script functions report their own failures and give null; a function that throws is dropped.
  r->object = rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("broken"); });
  // The first failure drops the function and the redraw goes on with the default rule. A second
  // redraw would repeat the message if the function were still held.
  r->update();
  r->update();
  EXPECT_EQ(tracedCount("Radar shaky: the \"objectId\" function failed"), 1);
  EXPECT_FALSE(r->object);
  EXPECT_EQ(r->getObjectId(player), 2);
}

// In play a colour function that never ends is stopped at the in-play
// figure, reported once with the radar command's mod, folder and element and
// dropped like a failing one; stopped in three radars in a row, the element
// is switched off for the session and its functions are not run again.
TEST_F(RadarTest, InPlayAColourFunctionThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  show();
  play_strikes::Mod mod("Core", "data/core");
  auto vars = scriptVars();
  play_strikes::addTick(vars);
  // The command as a script of the folder runs it.
  auto command = [&](const std::string& element) {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<s>" + element + "</s>"));
    auto node = rt::make<orvexfl::ENode>(root->elements(), rt::String("data/core/"));
    rt::make<mining::npc::NPCEventHandler>(rt::Dynamic(node), player, rt::Dynamic(), nullptr, vars, rt::Dynamic())
        ->start();
  };
  // Not in the field: only the calls below ask for its colour.
  rt::Ref<mining::structure::Structure> alone =
      rt::make<mining::structure::StructureInfo>(model_test::view("<structure id='hut' width='32' height='32'/>"))
          ->create(0, 0);
  play_strikes::expectStoppedAndSwitchedOff(
      "mod Core, data/core/, radar 'mini' > structureId", [&](const std::string& script) {
        command("<radar id='mini' tile='radar.frame' structureId='function(s) { " + script + "; return 5; }'/>");
        rt::Ref<Radar> r = Radar::instance;
        ASSERT_TRUE(r && r->structure);
        const int32_t colour = r->getStructureId(alone);
        // With exactly one tick the function reached its return and gives 5; with another count no
        // result came from it, and the default for structures, 3, is used.
        EXPECT_EQ(colour, play_strikes::ticks() == 1 ? 5 : 3);
        if (colour == 3) { EXPECT_FALSE(r->structure); }  // dropped: the default rule from now on
      });
}

TEST_F(RadarTest, TheRedrawFloorsEdgesCeilsSizesAndDrawsOnlyColoursZeroToSeven) {
  show();
  orbit(55, 80);  // 880 x 1280 pixels: 0.1 radar pixels per pixel across, 0.04375 down
  auto patch = [&](double x, double y, double w, double h) {
    auto p = rt::make<radartest::Box>();
    p->rect = rt::make<platform::geom::Rectangle>(x, y, w, h);
    field->addObject(p);
    return p;
  };
  auto a = patch(10.6, 20, 10.6, 40);
  auto b = patch(100, 100, 5, 5);
  auto c = patch(200, 100, 5, 5);
  rt::Ref<Radar> r = staged("includeStructures='false'");
  // Only a gets a colour from 0 to 7. The values just outside that range go to b, -1, and to c, 8.
  // The player in the field also gets 8, so one rectangle is left.
  r->object = rt::nativeFunction([&](rt::Args args) {
    auto* o = rt::arg(args, 0).object();
    return rt::Dynamic(o == a.get() ? 0 : o == b.get() ? -1 : 8);
  });
  r->update();
  EXPECT_EQ(r->__drawn, 1);
  // For a, the left edge 10.6 x 0.1 = 1.06 floors to 1 and the width 1.06 ceils to 2; the top 20 x
  // 0.04375 = 0.875 floors to 0 and the height 1.75 ceils to 2. The seven numbers are left, top,
  // colour, then four slots with the width first, the height last and zeros between.
  const double sy = 56.0 / 1280;
  EXPECT_EQ(Radar::data->items(),
            std::vector<double>({1, std::floor(20 * sy), 0, 2, 0, 0, std::ceil(40 * sy)}));
  const auto& commands = r->sprite->get_graphics()->__commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].sheet.get(), Radar::dot.get());
  EXPECT_EQ(commands[0].flags, 16);
  EXPECT_EQ(commands[0].tiles.size(), 7u);
  // With every colour refused, the redraw must also empty the shared list and the sprite's
  // commands, or the rectangle drawn before would stay on screen.
  r->object = rt::nativeFunction([](rt::Args) { return rt::Dynamic(-1); });
  r->update();
  EXPECT_EQ(r->__drawn, 0);
  EXPECT_TRUE(Radar::data->items().empty());
  EXPECT_TRUE(r->sprite->get_graphics()->__commands().empty());
}

TEST_F(RadarTest, TheNewestRadarOnTheStageReplacesTheOneBeforeAndLeavingItLetsGo) {
  show();
  orbit(20, 20);
  rt::Ref<Radar> first = staged("id='first'");
  EXPECT_EQ(Radar::instance.get(), first.get());
  EXPECT_EQ(first->area.get(), field.get());
  ASSERT_TRUE(first->tiles);
  // The static instance holds one radar at a time. Staging the second takes the first off the
  // stage, which drops its area and tiles even though this test still refers to it.
  rt::Ref<Radar> second = staged("id='second'");
  EXPECT_EQ(Radar::instance.get(), second.get());
  EXPECT_FALSE(first->get_parent());
  EXPECT_FALSE(first->area);
  EXPECT_FALSE(first->tiles);
  EXPECT_EQ(first->get_numChildren(), second->get_numChildren() - 1) << "the clip with the tiles went";
  // Frame art, then the clipped tiles, then the overlay.
  const int32_t n = second->get_numChildren();
  EXPECT_EQ(second->getChildAt(n - 1).get(), second->sprite.get());
  EXPECT_EQ(rt::as<orvexfl::ScissorSprite>(second->getChildAt(n - 2))->getChildAt(0).get(),
            static_cast<platform::display::DisplayObject*>(second->tiles.get()));
  orvexfl::OrvexFL::remove(second);
  EXPECT_FALSE(Radar::instance);
}

TEST_F(RadarTest, APaddingThatLeavesNoRoomShowsNothingAndSaysSo) {
  show();
  orbit(20, 20);
  box(16, 16, 16, 16);
  // Padding 32 on both sides takes 64 from the frame: 32 pixels of width remain but no height, and
  // one empty side is enough to show nothing. The box and the player are in the field, so the
  // count of 0 comes from the padding.
  rt::Ref<Radar> r = staged("id='thick' padding='32'");
  EXPECT_TRUE(traced("Radar thick: \"padding\" 32 leaves no room inside the frame"));
  EXPECT_FALSE(r->tiles);
  r->update();
  EXPECT_EQ(r->__drawn, 0);
}

TEST_F(RadarTest, WithoutAPlayerAreaTheRadarHasNoAreaNoTilesAndAnEmptyOverlay) {
  show();
  orbit(20, 20);
  // The radar takes its area from the player, not from the renderer: the field is still shown and
  // has its orbit and a box, but a player outside it gives the radar nothing to draw.
  field->removeObject(player);
  box(16, 16, 16, 16);
  rt::Ref<Radar> r = staged("");
  EXPECT_FALSE(r->area);
  EXPECT_FALSE(r->tiles);
  r->update();
  EXPECT_EQ(r->__drawn, 0);
}

TEST_F(RadarTest, ARadarOnAndOffTheStageLeavesNothingAlive) {
  show();
  orbit(40, 30);
  field->setTile(2, 2, 0, 1);
  box(48, 48, 16, 16);
  // The field, its tile and the box are made before the measured part, so what counts is what the
  // radars leave behind. Each run stages both kinds and lets go of each after its removal.
  testsupport::expectNoLiveGrowth(
      [&] {
        for (const char* attrs : {"", "centerOn='player' scale='4'"}) {
          rt::Ref<Radar> r = staged(attrs);
          r->advanceFrame(1);
          orvexfl::OrvexFL::remove(r);
        }
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

