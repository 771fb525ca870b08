// Tile animation definitions: frames from strips and children, shift and
// reverse, the frame for a time, the registry, frame layers, and the caps
// that keep bad data from holding loading up.
#include <gtest/gtest.h>

#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/TileOffset.hpp"
#include "runtime/Anon.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/TileDataFixture.hpp"

namespace {

using tiles::TileAnimation;
using tiletest::Drawn;
using tiletest::drawnTiles;
using tiletest::logLines;
using tiletest::xml;

// Checks how animation XML becomes a list of frames with running end times, and how a frame
// becomes something to display. Most tests build an animation straight from text and compare its
// frame columns and its cdf; the registry test goes through setAnimation and get instead. The
// layer tests pass a tile, a frame number and sometimes named offsets to createLayerForFrame and
// read back what was drawn. Messages are checked through the shared log, which is cleared wherever
// a later check needs it empty.
class TileAnimationTest : public tiletest::TileDataTest {
 protected:
  // Constructs the animation without registering it, so tests cannot overwrite each other's
  // entries; the fixed id "a" is the name that turns up in warnings.
  static rt::Ref<TileAnimation> build(const std::string& text) {
    return rt::make<TileAnimation>(rt::String("a"), xml(text));
  }
  static std::vector<int32_t> columns(const TileAnimation& a) {
    std::vector<int32_t> out;
    for (const auto& f : a.frames->items()) out.push_back(f->x);
    return out;
  }
};

TEST_F(TileAnimationTest, FramesFromStripsAndChildren) {
  auto one = build(R"(<animation><frame x="3"/></animation>)");
  EXPECT_EQ(columns(*one), (std::vector<int32_t>{3}));
  EXPECT_EQ(one->frames->get(0)->y, 0);
  EXPECT_EQ(one->cdf->items(), (std::vector<double>{1}));

  // The strip described on the animation element comes before its child frames. The cdf holds the
  // running sum of the lengths, so 1, 1, 1 and 2 give 1, 2, 3, 5.
  auto mixed = build(R"(<animation count="3" x="2"><frame x="7" length="2"/></animation>)");
  EXPECT_EQ(columns(*mixed), (std::vector<int32_t>{2, 3, 4, 7}));
  EXPECT_EQ(mixed->cdf->items(), (std::vector<double>{1, 2, 3, 5}));

  auto back = build(R"(<animation><frame x="0" count="3" reverse="true" repeat="2"/></animation>)");
  EXPECT_EQ(columns(*back), (std::vector<int32_t>{2, 1, 0, 2, 1, 0}));

  // A two-way strip runs along each row first: (0, 1), (1, 1), (0, 2), (1, 2). Frame 2 is
  // therefore back at column 0, and frame 3 is in row 2.
  auto both = build(R"(<animation count="2" countY="2" y="1" visible="false" glow="true" offsetX="3"/>)");
  ASSERT_EQ(both->frames->length(), 4);
  EXPECT_EQ(both->frames->get(2)->x, 0);
  EXPECT_EQ(both->frames->get(3)->y, 2);
  EXPECT_FALSE(both->frames->get(0)->visible);
  EXPECT_TRUE(both->frames->get(0)->glow);
  EXPECT_EQ(both->frames->get(1)->offsetX, 3);
}

TEST_F(TileAnimationTest, ShiftRotatesByShiftModTheCountAndReverseComesAfter) {
  struct Case {
    const char* attrs;
    std::vector<int32_t> cols;
    std::vector<double> cdf;
  };
  // The frames have lengths 1, 2 and 4. A shift of 1 moves the last frame to the front, giving
  // lengths 4, 1, 2 and end times 4, 5, 7. With three frames, 4 acts as 1, while -7 and 2000000000
  // both act as -1. In the last row the shifted 2, 0, 1 is reversed to 1, 0, 2; reversing first
  // would have given 0, 2, 1.
  const Case cases[] = {
      {R"(shift="1")", {2, 0, 1}, {4, 5, 7}},
      {R"(shift="-1")", {1, 2, 0}, {2, 6, 7}},
      {R"(shift="4")", {2, 0, 1}, {4, 5, 7}},
      {R"(shift="-7")", {1, 2, 0}, {2, 6, 7}},
      {R"(shift="2000000000")", {1, 2, 0}, {2, 6, 7}},
      {R"(shift="1" reverse="true")", {1, 0, 2}, {2, 3, 7}},
  };
  for (const Case& c : cases) {
    auto a = build(std::string("<animation ") + c.attrs +
                   R"(><frame x="0"/><frame x="1" length="2"/><frame x="2" length="4"/></animation>)");
    EXPECT_EQ(columns(*a), c.cols) << c.attrs;
    EXPECT_EQ(a->cdf->items(), c.cdf) << c.attrs;
  }
}

TEST_F(TileAnimationTest, NoFramesGivesOneInvisibleFrameAndAWarning) {
  auto a = build(R"(<animation count="0" shift="3"/>)");
  ASSERT_EQ(a->frames->length(), 1);
  EXPECT_FALSE(a->frames->get(0)->visible);
  EXPECT_EQ(a->cdf->items(), (std::vector<double>{1}));
  EXPECT_TRUE(logged("Warning: Zero-length animation: a"));
}

TEST_F(TileAnimationTest, HugeCountsAndRepeatsAreCapped) {
  // The products 100 * 100000000 and 50000 * 50000 are beyond a 32-bit int, so the cap must hold
  // without relying on such a product. The last text also has a frame after the cap is reached,
  // which must add neither a frame nor a second message.
  for (const char* text : {R"(<animation count="2000000000"/>)", R"(<animation count="100" repeat="100000000"/>)",
                           R"(<animation><frame count="50000" repeat="50000"/><frame/></animation>)"}) {
    logLines().clear();
    auto a = build(text);
    EXPECT_EQ(a->frames->length(), TileAnimation::MAX_FRAMES) << text;
    EXPECT_EQ(logLines().size(), 1u) << text;
  }
}

TEST_F(TileAnimationTest, FrameForATime) {
  auto a = build(R"(<animation><frame/><frame/><frame/></animation>)");
  struct Case {
    double t;
    int32_t frame;
  };
  // A frame's end time still belongs to it: 1 gives frame 0, and 1.5 gives frame 1. Times past the
  // end, such as 7, stay on the last frame. The first element names Case so that the type of the
  // list can be deduced.
  for (Case c : {Case{0, 0}, {1, 0}, {1.5, 1}, {3, 2}, {7, 2}}) EXPECT_EQ(a->frameForTime(c.t), c.frame) << c.t;
  EXPECT_EQ(a->totalLength(), 3);
}

TEST_F(TileAnimationTest, Registry) {
  EXPECT_TRUE(TileAnimation::get(rt::String("shine")));
  // An animation with "equals" is an alias: the lookup returns the very same object, not a copy.
  TileAnimation::setAnimation(rt::String("twin"), xml(R"(<animation equals="shine"/>)"));
  EXPECT_EQ(TileAnimation::get(rt::String("twin")).get(), TileAnimation::get(rt::String("shine")).get());
  // An alias to an unknown name is accepted silently; the message comes at lookup and names the
  // alias, not its target.
  TileAnimation::setAnimation(rt::String("ghost"), xml(R"(<animation equals="nowhere"/>)"));
  EXPECT_TRUE(logLines().empty());
  EXPECT_EQ(TileAnimation::get(rt::String("ghost")), nullptr);
  EXPECT_TRUE(logged("No Animation found: ghost"));
  TileAnimation::setAnimation(rt::String("shine"), xml(R"(<animation><frame/></animation>)"));
  EXPECT_TRUE(logged("Overwrite Animation: shine"));
  // Cleared so that the next check sees only the null lookup, which must return null without a
  // message.
  logLines().clear();
  EXPECT_EQ(TileAnimation::get(rt::String()), nullptr);
  EXPECT_TRUE(logLines().empty());
  // An unknown tile name is logged and leaves the tile null, but the rest of the definition,
  // including its append, is still read.
  auto withTile = build(R"(<animation tile="nowhere"><append tile="stone" animation="shine" behind="true"
      offsetX="0.5" x="3" flip="true" color="FF0000" colorScale="2"/></animation>)");
  EXPECT_TRUE(logged("No Tile found: nowhere"));
  EXPECT_EQ(withTile->tile, nullptr);
  ASSERT_EQ(withTile->append->length(), 1);
  const tiles::Append& ap = *withTile->append->get(0);
  EXPECT_EQ(ap.tile, rt::String("stone"));
  EXPECT_TRUE(ap.behind);
  EXPECT_TRUE(ap.flip);
  EXPECT_EQ(ap.offsetX, 0.5);
  EXPECT_EQ(ap.x, 3);
  EXPECT_EQ(ap.colorScale, 2);
}

TEST_F(TileAnimationTest, FrameLayers) {
  auto a = build(R"(<animation offset="hat"><frame x="1" offsetX="2"/><frame visible="false"/>
      <frame glow="true"/></animation>)");
  auto stone = tile("stone");
  const auto* g = sheet("ground");
  auto layer = a->createLayerForFrame(rt::Dynamic(stone), 0, -0.5, 0.5);
  // A borrowed pointer: the layer reference above must stay alive while it is used.
  auto* l = dynamic_cast<orvexfl::TileLayer*>(layer.get());
  ASSERT_TRUE(l);
  EXPECT_EQ(l->get_x(), -6);  // 16 * -0.5 + 2
  EXPECT_EQ(l->get_y(), 8);
  // The offset moves the layer, not the tile inside it, so the tile is drawn at 0, 0. Its index 2
  // is stone's column 1 plus the frame's x of 1.
  EXPECT_EQ(drawnTiles(*l), (std::vector<Drawn>{{g, 0, 0, 2}}));

  auto hidden = a->createLayerForFrame(rt::Dynamic(stone), 1);
  EXPECT_FALSE(hidden->get_visible());
  // An invisible frame still yields an object, so callers need no null check, but it is not a tile
  // layer.
  EXPECT_FALSE(dynamic_cast<orvexfl::TileLayer*>(hidden.get()));

  // A glowing frame is wrapped: the glow sprite holds the tile layer as its single child.
  auto glow = a->createLayerForFrame(rt::Dynamic(stone), 2);
  auto* gs = dynamic_cast<orvexfl::GlowSprite*>(glow.get());
  ASSERT_TRUE(gs);
  ASSERT_EQ(gs->get_numChildren(), 1);
  EXPECT_TRUE(dynamic_cast<orvexfl::TileLayer*>(gs->getChildAt(0).get()));

  // Tile offsets by name: hidden, or a column shift with a replacement tile.
  auto offsets = rt::make<rt::StringMap<rt::Dynamic>>();
  // The entry is found by the animation's offset name, "hat", and hides even a frame that is
  // itself visible.
  offsets->set(rt::String("hat"), rt::Dynamic(rt::anon({{"hidden", rt::Dynamic(true)}})));
  EXPECT_FALSE(a->createLayerForFrame(rt::Dynamic(stone), 0, 0, 0, offsets)->get_visible());
  offsets->set(rt::String("hat"), rt::Dynamic(rt::anon({{"hidden", rt::Dynamic(false)},
                                                        {"offset", rt::Dynamic(2)},
                                                        {"tile", rt::Dynamic(rt::String("sand"))}})));
  auto shifted = a->createLayerForFrame(rt::Dynamic(stone), 0, 0, 0, offsets);
  // sand's cell (2, 1), 1 + 2 columns further: index 4 * 1 + 5 wraps to (1, 2).
  EXPECT_EQ(drawnTiles(*dynamic_cast<orvexfl::TileLayer*>(shifted.get())), (std::vector<Drawn>{{g, 2, 0, 9}}));
  // An animation with its own tile keeps it, and still takes the shift.
  auto own = build(R"(<animation tile="stone" offset="hat"><frame/></animation>)");
  // The empty tile passed in is ignored in favour of the animation's own stone, and the entry's
  // sand does not replace it either. Only the shift applies: stone's column 1 plus 2 gives index
  // 3.
  auto kept = own->createLayerForFrame(rt::Dynamic(tiles::EmptyTile::get()), 0, 0, 0, offsets);
  EXPECT_EQ(drawnTiles(*dynamic_cast<orvexfl::TileLayer*>(kept.get())), (std::vector<Drawn>{{g, 0, 0, 3}}));
}

TEST_F(TileAnimationTest, FrameLayersTakeTileOffsetRecords) {
  auto a = build(R"(<animation offset="hat"><frame x="1"/></animation>)");
  auto stone = tile("stone");
  // The same cases as with the anonymous objects, now with a map of typed records; both kinds must
  // give the same result.
  auto offsets = rt::make<orvexfl::LayerManager::Offsets>();
  offsets->set(rt::String("hat"), orvexfl::TileOffset::HIDDEN);
  EXPECT_FALSE(a->createLayerForFrame(rt::Dynamic(stone), 0, 0, 0, offsets)->get_visible());
  offsets->set(rt::String("hat"), rt::make<orvexfl::TileOffset>(rt::String("sand"), 2, false));
  auto shifted = a->createLayerForFrame(rt::Dynamic(stone), 0, 0, 0, offsets);
  // The x of 2 does not come from the frame, which has no offsetX here, yet the result equals that
  // of the shifted layer in the test before.
  EXPECT_EQ(drawnTiles(*dynamic_cast<orvexfl::TileLayer*>(shifted.get())),
            (std::vector<Drawn>{{sheet("ground"), 2, 0, 9}}));
}

}  // namespace
