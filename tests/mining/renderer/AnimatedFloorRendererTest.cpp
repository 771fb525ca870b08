// Animated floors on a plain tile map: the frame layers of a chunk, the
// floor clock on the frame hub, frame choice at the edges of the animation,
// lengths that give no period, and the chunk's tint.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mining/renderer/AnimatedChunk.hpp"
#include "mining/renderer/AnimatedFloorRenderer.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "tiles/TileDataFixture.hpp"

namespace {

using mining::renderer::AnimatedChunk;
using mining::renderer::AnimatedFloorRenderer;
using tiletest::Drawn;
using tiletest::drawnTiles;

// Checks that a floor's clock, the current frame of its chunk and the one visible layer stay in
// step. SetUp builds a small map with two stones and the three-frame animation "flow"; shown()
// puts a floor for it on the stage, and chunkOf() fetches the chunk to look into. The clock is
// moved directly with setFrame or through the frame hub with hubFrame, while changed tiles are
// redrawn on the stage's own frame event, sent by stageFrame. The two are kept apart so that a
// case can tell a change of layer from a redraw.
class AnimatedFloorRendererTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    // Statics are cleared before the lines below register anything, so animations and hub
    // listeners of an earlier case do not carry over. The exact listener count in
    // RunsOnTheHubWithoutRedrawing depends on this.
    rt::ClassInfo::resetAllStatics();
    TileDataTest::SetUp();
    platform::Lib::reset();
    platform::Lib::createStage(512, 256);
    platform::Lib::useManualTime(1000);
    // Lengths 1, 2, 1 (running 1, 3, 4): one period is 24 hub units. The
    // second frame glows, the third is blank.
    tiles::TileAnimation::setAnimation(rt::String("flow"), tiletest::xml(R"(<animation tile="stone">
        <frame/><frame x="1" length="2" glow="true"/><frame x="2" visible="false"/></animation>)"));
    map = rt::make<tiles::TileMap>();
    stone = map->addTileIndex(rt::String("stone"));
    map->setTile(0, 0, 0, stone);
    // Tiles are 16 pixels wide and high, so this stone is expected at 48, 32 in the drawing.
    map->setTile(3, 2, 0, stone);
  }
  void TearDown() override {
    map = nullptr;
    TileDataTest::TearDown();
    platform::Lib::useSystemTime();
    rt::ClassInfo::resetAllStatics();
  }
  static rt::Ref<tiles::TileAnimation> anim(const char* id = "flow") { return tiles::TileAnimation::find(rt::String(id)); }
  rt::Ref<AnimatedFloorRenderer> shown(const rt::Ref<tiles::TileAnimation>& a = anim()) {
    auto f = rt::make<AnimatedFloorRenderer>(map, 0, a);
    platform::Lib::current()->addChild(f);
    return f;
  }
  static AnimatedChunk* chunkOf(const AnimatedFloorRenderer& f, int32_t cx = 0, int32_t cy = 0) {
    // The pointer owns nothing. Taking the floor off the stage empties its chunks, so fetch the
    // chunk again after the floor comes back.
    return dynamic_cast<AnimatedChunk*>(f.chunks->get(tiles::Floor::key(cx, cy)).get());
  }
  static std::vector<bool> visibility(const AnimatedChunk& c) {
    std::vector<bool> v;
    for (int32_t i = 0; i < c.get_numChildren(); ++i) v.push_back(c.getChildAt(i)->get_visible());
    return v;
  }
  static std::vector<Drawn> layerTiles(const AnimatedChunk& c, int32_t i) {
    return drawnTiles(*dynamic_cast<platform::display::Sprite*>(c.getChildAt(i).get()));
  }
  static void hubFrame() {
    // Time has to move before the hub runs, as the hub measures its step from the clock. The cases
    // count on one call being worth exactly 1 unit.
    platform::Lib::advanceTime(20);
    orvexfl::OrvexFL::enter_frame(nullptr);
  }
  static void stageFrame() { platform::Lib::stage()->broadcastEnterFrame(); }

  rt::Ref<tiles::TileMap> map;
  int32_t stone = 0;
};

TEST_F(AnimatedFloorRendererTest, EachFrameHasALayerDrawnFromItsSheetCell) {
  auto f = shown();
  AnimatedChunk* c = chunkOf(*f);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->get_numChildren(), 3);
  EXPECT_EQ(visibility(*c), (std::vector<bool>{true, false, false}));
  // Only frame 1 asks for a glow, so only its layer is a GlowSprite. The blank frame still gets an
  // empty layer, which keeps the child index equal to the frame index.
  EXPECT_EQ(dynamic_cast<orvexfl::GlowSprite*>(c->getChildAt(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<orvexfl::GlowSprite*>(c->getChildAt(1).get()), nullptr);
  EXPECT_EQ(dynamic_cast<orvexfl::GlowSprite*>(c->getChildAt(2).get()), nullptr);
  const auto* ground = sheet("ground");
  // The stone is cell 1 of its sheet; frame 1 moves it one column on.
  EXPECT_EQ(layerTiles(*c, 0), (std::vector<Drawn>{{ground, 0, 0, 1}, {ground, 48, 32, 1}}));
  EXPECT_EQ(layerTiles(*c, 1), (std::vector<Drawn>{{ground, 0, 0, 2}, {ground, 48, 32, 2}}));
  EXPECT_TRUE(layerTiles(*c, 2).empty());  // a blank frame
  EXPECT_TRUE(drawnTiles(*c).empty());     // nothing in the chunk's own graphics
  EXPECT_FALSE(c->dirty);
}

TEST_F(AnimatedFloorRendererTest, TheClockPicksTheFrameAndWraps) {
  auto f = shown();
  AnimatedChunk* c = chunkOf(*f);
  struct Case {
    double set, frame;
    int32_t current;
  };
  // One unit of length is 6 hub units, so the running lengths 1, 3, 4 end at 6, 18 and 24. An end
  // still belongs to its own frame: 18 shows layer 1 and 18.5 shows layer 2. Negative values wrap
  // from the top, so -1 becomes 23.
  for (const Case& k : {Case{0.5, 0.5, 0}, Case{6, 6, 0}, Case{6.5, 6.5, 1}, Case{18, 18, 1}, Case{18.5, 18.5, 2},
                        Case{24, 0, 0}, Case{30, 6, 0}, Case{-1, 23, 2}, Case{-48, 0, 0},
                        // animation time that rounds to the total length: the last frame
                        Case{-1e-18, 24, 2}}) {
    f->setFrame(k.set);
    // Doubles near 24 are about 3.6e-15 apart, so 24 - 1e-18 is exactly 24. The wrapped clock can
    // therefore equal the period, and the choice of layer must still find one.
    EXPECT_DOUBLE_EQ(f->frame, k.frame) << k.set;
    EXPECT_EQ(c->current, k.current) << k.set;
    std::vector<bool> want(3, false);
    want[k.current] = true;
    EXPECT_EQ(visibility(*c), want) << k.set;
  }
}

TEST_F(AnimatedFloorRendererTest, RunsOnTheHubWithoutRedrawing) {
  auto f = shown();
  AnimatedChunk* c = chunkOf(*f);
  const int64_t redraws = c->__redraws;
  // Seven units pass the end of frame 0 at 6, so the layer changes during this loop. The unchanged
  // redraw count below then shows that the change is only one of visibility.
  for (int i = 0; i < 7; ++i) hubFrame();  // the first hub frame is 1, then 1 each
  stageFrame();
  EXPECT_DOUBLE_EQ(f->frame, 7);
  EXPECT_EQ(c->current, 1);
  EXPECT_EQ(c->__redraws, redraws);

  orvexfl::OrvexFL::speed_mod = 0;  // a stopped world stops the clock
  hubFrame();
  EXPECT_DOUBLE_EQ(f->frame, 7);
  // The speed is put back before the floor returns to the hub, otherwise the step to 8 below would
  // not happen.
  orvexfl::OrvexFL::speed_mod = 1;

  platform::Lib::current()->removeChild(f);
  hubFrame();
  EXPECT_DOUBLE_EQ(f->frame, 7);  // off the hub, and the clock survives
  EXPECT_EQ(f->chunks->size(), 0);
  platform::Lib::current()->addChild(f);
  AnimatedChunk* again = chunkOf(*f);
  EXPECT_EQ(again->current, 0);  // a new chunk shows frame 0 until the next step
  hubFrame();
  EXPECT_DOUBLE_EQ(f->frame, 8);
  // The clock went on from 7 to 8, which lies between 6 and 18, so the new chunk catches up to
  // layer 1 in one step.
  EXPECT_EQ(again->current, 1);
  // Leaving and coming back must not register the floor twice, or each hub frame would move its
  // clock by 2.
  EXPECT_EQ(orvexfl::OrvexFL::listeners->length(), 1);
}

TEST_F(AnimatedFloorRendererTest, TileChangesRedrawEveryLayerAtTheNextStageFrame) {
  auto f = shown();
  AnimatedChunk* c = chunkOf(*f);
  map->setTile(5, 5, 0, stone);
  EXPECT_TRUE(c->dirty);
  stageFrame();
  EXPECT_FALSE(c->dirty);
  // The two stones from SetUp and the new one, which lies in the same chunk.
  EXPECT_EQ(layerTiles(*c, 0).size(), 3u);
  EXPECT_EQ(layerTiles(*c, 1).size(), 3u);
  EXPECT_TRUE(layerTiles(*c, 2).empty());
  EXPECT_EQ(c->get_numChildren(), 3);  // the layers stay, only their drawing changes
}

TEST_F(AnimatedFloorRendererTest, OneFrameAlwaysShowsItsLayer) {
  auto f = shown(anim("single"));
  AnimatedChunk* c = chunkOf(*f);
  ASSERT_EQ(c->get_numChildren(), 1);
  for (double v : {3.0, 5.9, 100.0}) {
    f->setFrame(v);
    EXPECT_EQ(c->current, 0);
    EXPECT_TRUE(c->getChildAt(0)->get_visible());
  }
}

TEST_F(AnimatedFloorRendererTest, LengthsWithoutAPeriodLeaveTheClockOnTheLastLayer) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // The last running length is the total, here 0, -3, infinity and NaN. None of them is a positive
  // finite period to wrap by, so the clock keeps the value it is given, even -7.
  for (const std::vector<double>& cdf : std::vector<std::vector<double>>{{0, 0, 0}, {-1, -2, -3}, {1, 3, inf},
                                                                          {1, 3, nan}}) {
    auto a = rt::make<tiles::TileAnimation>(rt::String("odd"), tiletest::xml(
        R"(<animation tile="stone"><frame/><frame x="1"/><frame x="2"/></animation>)"));
    // Replaced before the floor is built, so that anything it takes from the lengths on the way is
    // already the odd values.
    a->cdf->items() = cdf;
    auto f = shown(a);
    AnimatedChunk* c = chunkOf(*f);
    for (double v : {5.0, 1e6, -7.0, 30.0}) {
      f->setFrame(v);
      EXPECT_EQ(f->frame, v) << cdf.back();  // never wrapped
      EXPECT_EQ(c->current, 2) << cdf.back() << " at " << v;
      EXPECT_EQ(visibility(*c), (std::vector<bool>{false, false, true}));
    }
    platform::Lib::current()->removeChild(f);
  }
}

TEST_F(AnimatedFloorRendererTest, TheAnimationTintsTheChunk) {
  struct Case {
    const char* attrs;
    double r, g, b;
  };
  // Each multiplier is the colour channel / 255 x colorScale, and a missing colour counts as
  // white. Hex digits are read up to the first bad one: "80ffq1" gives 80ff, that is red 0, green
  // 128 and blue 255, while "zz80" has none in front and gives 0.
  for (const Case& k : {Case{R"(color="ff0000" colorScale="2")", 2, 0, 0}, Case{R"(color="zz80")", 0, 0, 0},
                        Case{R"(color="80ffq1")", 0, 128.0 / 255, 1}, Case{R"(colorScale="0.5")", 0.5, 0.5, 0.5}}) {
    tiles::TileAnimation::setAnimation(rt::String("tinted"), tiletest::xml(std::string("<animation tile='stone' ") +
                                                                           k.attrs + "><frame/></animation>"));
    // Built without a floor or a stage, so the tint has to be set by the constructor itself.
    auto c = rt::make<AnimatedChunk>(map, 0, 0, 0, nullptr, anim("tinted"), 1.0);
    auto ct = c->getColorTransform();
    EXPECT_DOUBLE_EQ(ct->redMultiplier, k.r) << k.attrs;
    EXPECT_DOUBLE_EQ(ct->greenMultiplier, k.g) << k.attrs;
    EXPECT_DOUBLE_EQ(ct->blueMultiplier, k.b) << k.attrs;
    // The scale applies to the colour channels only; at scale 2 the alpha stays 1.
    EXPECT_DOUBLE_EQ(ct->alphaMultiplier, 1) << k.attrs;
  }
  // White at scale 1 leaves whatever the transform holds.
  auto plain = rt::make<AnimatedChunk>(map, 0, 0, 0, nullptr, anim(), 1.0);
  EXPECT_DOUBLE_EQ(plain->getColorTransform()->redMultiplier, 1);
}

}  // namespace
