// The show command: which box an element makes and where it stands on the
// 256 x 144 screen, a popup's timings, tile pictures, what the command adds
// (the variable, layer 3, scale, fade-in, waiting) and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using orvexfl::ui::Popup;
using orvexfl::ui::Tooltip;

// Runs show elements and inspects the box each one leaves in the script's variables and on layer
// 3. Most checks look at the box straight after the run; those on waiting and on live objects also
// take it off the screen, because removal is what ends a modal show.
class NPCEventHandlerShowTest : public npctest::CommandFixtureB {
 protected:
  // The element must carry id='s' for its box to be found. Fresh variables in each call keep a box
  // from an earlier call from being returned when nothing was made.
  rt::Ref<lerps::LerpSpriteBase> shown(const std::string& element) {
    auto vars = scriptVars();
    run(element, vars);
    return vars->get(rt::String("s")).as<lerps::LerpSpriteBase>();
  }
};

TEST_F(NPCEventHandlerShowTest, TextBoxesOfEachKindStandAtTheirShareOfTheScreen) {
  enum Kind { Plain, Key, Pop };
  struct Case {
    const char* attributes;
    Kind kind;
    double x, y;
  };
  // Positions are shares of the screen: 0.5 * 256 = 128 and 0.25 * 144 = 36. A missing share is 0,
  // 'middle' lands where 0.5 does, and a tooltip kind with no box of its own gives the plain one.
  const Case cases[] = {
      {"tooltip='plain' x='0.5' y='0.25'", Plain, 128, 36},
      {"tooltip='anything' ", Plain, 0, 0},
      {"tooltip='plain' x='middle' y='1'", Plain, 128, 144},
      {"tooltip='key' key='select' x='0.25' y='0.5'", Key, 64, 72},
      {"tooltip='popup' x='0.5' y='0.5'", Pop, 128, 72},
  };
  for (const Case& c : cases) {
    auto s = shown(std::string("<show id='s' text='>>Hi' ") + c.attributes + "/>");
    ASSERT_TRUE(s) << c.attributes;
    switch (c.kind) {
      case Plain:
        // Compares the exact class, because a cast would also accept a subclass.
        EXPECT_EQ(s->__class(), &Tooltip::__staticClass()) << c.attributes;
        break;
      case Key:
        ASSERT_TRUE(rt::as<mining::ui::KeyTooltip>(s)) << c.attributes;
        EXPECT_EQ(rt::as<mining::ui::KeyTooltip>(s)->key.std(), "select");
        break;
      case Pop:
        EXPECT_TRUE(rt::as<Popup>(s)) << c.attributes;
        break;
    }
    if (c.kind != Key) {
      EXPECT_EQ(s->get_x(), c.x) << c.attributes;
      EXPECT_EQ(s->get_y(), c.y) << c.attributes;
    }
    EXPECT_EQ(s.get(), lastOn<lerps::LerpSpriteBase>(3).get()) << c.attributes;
    // Removed so that the next case starts without this box on the layer.
    orvexfl::OrvexFL::remove(s);
  }
}

TEST_F(NPCEventHandlerShowTest, APopupFadesOutAsLongAsItFadesInUnlessToldOtherwise) {
  struct Case {
    const char* attributes;
    int32_t hold, fadeOut;
  };
  // The defaults hold only for missing attributes. With nothing given, hold and fadeOut are 20;
  // fadeIn='10' alone makes fadeOut 10 too. Text that is no number counts as 0, so 'soon' gives a
  // fadeOut of 0 as well.
  const Case cases[] = {
      {"", 20, 20},
      {"fadeIn='10'", 20, 10},
      {"fadeIn='10' fadeOut='4' hold='7'", 7, 4},
      {"fadeIn='soon' hold='x'", 0, 0},
  };
  for (const Case& c : cases) {
    auto p = rt::as<Popup>(shown(std::string("<show id='s' tooltip='popup' text='>>Hi' ") + c.attributes + "/>"));
    ASSERT_TRUE(p) << c.attributes;
    EXPECT_EQ(p->hold, c.hold) << c.attributes;
    EXPECT_EQ(p->fadeOut, c.fadeOut) << c.attributes;
    orvexfl::OrvexFL::remove(p);
  }
}

TEST_F(NPCEventHandlerShowTest, ATilePictureStandsInTheRoomItsCellLeaves) {
  rt::Ref<tiles::Tile> stone = tiles::Tile::get(rt::String("stone"));
  ASSERT_TRUE(stone);
  // The size is read from the tile, so the expected places follow the art.
  const double w = stone->getWidth(), h = stone->getHeight();
  auto vars = scriptVars();
  vars->set(rt::String("which"), rt::Dynamic(rt::String("stone")));
  run("<show id='a' type='tile' tile='stone' x='0.5' y='1'/><show id='b' type='tile' eval='which'/>", vars);
  auto a = vars->get(rt::String("a")).as<lerps::LerpSprite>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->get_numChildren(), 1);
  // The share applies to the space left beside the picture, not to the whole screen: a tile 16
  // wide would stand at 240 * 0.5 = 120. A share of 1 therefore sets it flush with the edge.
  EXPECT_EQ(a->get_x(), (256 - w) * 0.5);
  EXPECT_EQ(a->get_y(), 144 - h);
  auto b = vars->get(rt::String("b")).as<lerps::LerpSprite>();
  ASSERT_TRUE(b);
  // The tile came from the variable, and with no x given the picture stands at the left edge.
  EXPECT_EQ(b->get_x(), 0);

  // Nothing to show: the script goes on, even when it asked to wait.
  for (const char* element : {"<show type='tile' tile='no_such_tile' modal='true'/>", "<show type='tile'/>",
                              "<show text='>>no kind of box' modal='true'/>"}) {
    notes.clear();
    run(std::string(element) + "<action>note('after')</action>");
    EXPECT_EQ(notes, std::vector<std::string>{"after"}) << element;
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: no_such_tile"));
}

TEST_F(NPCEventHandlerShowTest, ATilePictureIsTheSceneTileSpriteOfItsElement) {
  // The picture reads the scene tile sprite's attributes: an animation plays
  // from its start frame, and offsets move the still picture in tiles.
  playertest::loadCoreArt("staging_tiles.png", 16, 16, "staging_tiles.xml");
  // Returns the picture inside the box, or null unless the box exists and has exactly one child.
  auto inner = [&](const std::string& element) -> rt::Ref<platform::display::DisplayObject> {
    rt::Ref<lerps::LerpSpriteBase> s = shown(element);
    return s && s->get_numChildren() == 1 ? s->getChildAt(0) : nullptr;
  };
  auto animated = rt::as<tiles::render::TileAnimationRenderer>(
      inner("<show id='s' type='tile' tile='staging_lantern' animation='staging_lantern.flicker' startFrame='0.5'/>"));
  ASSERT_TRUE(animated);
  EXPECT_EQ(animated->animation.std(), "staging_lantern.flicker");
  // A start frame of 0.5 is a share of the animation's length, not a frame number.
  EXPECT_NEAR(animated->frame, animated->getMaxFrame() / 2, 1e-9);

  rt::Ref<platform::display::DisplayObject> moved =
      inner("<show id='s' type='tile' tile='staging_block' offsetX='0.5' offsetY='offset'/>");
  rt::Ref<platform::display::DisplayObject> plain = inner("<show id='s' type='tile' tile='staging_block'/>");
  ASSERT_TRUE(moved && plain);
  // Half a tile of 16 pixels is 8. Taking the difference from an unmoved picture cancels whatever
  // bounds the tile has by itself.
  EXPECT_EQ(moved->getBounds(moved)->x - plain->getBounds(plain)->x, 8);
  EXPECT_EQ(moved->getBounds(moved)->y, plain->getBounds(plain)->y) << "a failing offset counts as 0";
}

TEST_F(NPCEventHandlerShowTest, TheCommandStoresScalesFadesAndWaitsWhenModal) {
  auto vars = scriptVars();
  run("<show id='s' tooltip='plain' text='>>one'/><show id='s' tooltip='plain' text='>>two' scale='3'/>"
      "<show id='odd' tooltip='plain' text='>>t' scale='big'/>",
      vars);
  // The variable holds the later of the two boxes with the same id, as its scale of 3 shows.
  auto second = vars->get(rt::String("s")).as<Tooltip>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->get_scaleX(), 3);
  EXPECT_EQ(second->get_scaleY(), 3);
  EXPECT_EQ(vars->get(rt::String("odd")).as<Tooltip>()->get_scaleX(), 1) << "a scale that is no number is 1";
  auto layer3 = layer(3);
  int tooltips = 0;
  for (int32_t i = 0; i < layer3->get_numChildren(); ++i) tooltips += rt::as<Tooltip>(layer3->getChildAt(i)) ? 1 : 0;
  // Three are the two boxes named s and the one named odd; storing the second s does not take the
  // first off the layer.
  EXPECT_EQ(tooltips, 3) << "the first box of the same name stays on screen";

  // "modal" only for the exact text "true".
  notes.clear();
  run("<show tooltip='plain' text='>>t' modal='TRUE'/><action>note('went on')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  notes.clear();
  run("<show id='m' tooltip='plain' text='>>t' modal='true' frames='10'/><action>note('dismissed')</action>", vars);
  auto modal = vars->get(rt::String("m")).as<Tooltip>();
  // With frames='10' the box starts out invisible, and no frame has run yet.
  EXPECT_EQ(modal->get_alpha(), 0);
  EXPECT_TRUE(notes.empty());
  // The removal comes before the fade-in has finished, and the script must resume all the same.
  orvexfl::OrvexFL::remove(modal);
  EXPECT_EQ(notes, std::vector<std::string>{"dismissed"});
  // The three scripts of this test have each run to their end, the modal one included.
  EXPECT_EQ(completed, 3);
}

TEST_F(NPCEventHandlerShowTest, ShownBoxesLeaveNothingAliveOnceRemoved) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  playertest::loadCoreArt("staging_tiles.png", 16, 16, "staging_tiles.xml");
  auto once = [this] {
    auto vars = scriptVars();
    // The modal box d holds the script, so e does not exist until d has been removed.
    run("<show id='a' tooltip='popup' text='>>p' fadeIn='1' hold='1'/><show id='b' type='tile' tile='stone'/>"
        "<show id='c' tooltip='key' key='select' text='>>k' seconds='0.1'/>"
        "<show id='d' tooltip='plain' text='>>t' modal='true'/>"
        "<show id='e' type='tile' tile='staging_lantern' animation='staging_lantern.flicker' startFrame='0.5'/>",
        vars);
    // The popup lasts 1 + 1 + 1 frames, its fadeOut following fadeIn, while the key box needs 6
    // frames for its 0.1 seconds and is removed in the middle of its fade.
    frame(3);
    // The order matters: removing d lets the script show e, and each name is looked up only when
    // its turn comes, so e is found by then.
    for (const char* name : {"a", "b", "c", "d", "e"})
      orvexfl::OrvexFL::remove(vars->get(rt::String(name)).as<platform::display::DisplayObject>());
    // Gives the interrupted fade more frames than it had left, so that nothing still running holds
    // a box.
    frame(10);
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
