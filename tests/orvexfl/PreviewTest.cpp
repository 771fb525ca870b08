// Live layered figures: the layer objects built for a frame, recolouring by
// name, offsets that hide, replace and shift tiles, and the offset sprite's
// own rules.
#include <gtest/gtest.h>

#include "orvexfl/LayerFixture.hpp"
#include "orvexfl/OffsetSprite.hpp"
#include "orvexfl/Preview.hpp"

namespace {

using orvexfl::OffsetSprite;
using orvexfl::Preview;
using orvexfl::TileOffset;
using platform::display::DisplayObject;
using tiletest::drawnTiles;

// Checks how a layered figure is put together, recoloured and shifted, judging by the pictures it
// ends up with. SetUp defines the figure "fig" after the base fixture's own set-up; the tests
// build previews of it and change them by colour name or offset name. The static helpers turn
// display objects into values that can be compared: sheet tile numbers for what is drawn, three
// multipliers for the tint. The expected numbers follow from a sheet four tiles wide, where "body"
// starts at 0 and "hat" at 4.
class PreviewTest : public layertest::LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The layers last two, one and two steps, so frame 1 tells a finished layer from those still
    // running.
    define(R"(<layers id="fig" width="8" height="8" cols="2" rows="1">
        <layer tile="body" color="skin"><frame/><frame x="1"/></layer>
        <layer tile="body" color="skin" offset="hair"><frame x="2"/></layer>
        <layer tile="hat" color="cloth"><frame length="2"/></layer>
      </layers>)");
  }
  static std::array<double, 3> multipliers(const DisplayObject& o) {
    auto ct = o.getColorTransform();
    return {ct->redMultiplier, ct->greenMultiplier, ct->blueMultiplier};
  }
  // A colour byte of 163 (0xA3) is neutral, so 0xA3A3A3 gives 1, 1, 1 and brighter bytes go above
  // 1: 0x51A3FF becomes about 0.50, 1 and 1.56.
  static std::array<double, 3> of(int32_t c) {
    return {((c >> 16) & 0xFF) / 163.0, ((c >> 8) & 0xFF) / 163.0, (c & 0xFF) / 163.0};
  }
  // The sheet tile numbers a layer object draws (through an offset sprite's picture).
  static std::vector<int32_t> indices(const rt::Ref<DisplayObject>& o) {
    rt::Ref<DisplayObject> layer = o;
    if (auto* s = dynamic_cast<OffsetSprite*>(o.get())) {
      // An offset sprite created hidden has no child, so the picture is asked for only when there
      // is one.
      if (s->get_numChildren() == 0) return {};
      layer = s->getChildAt(0);
    }
    std::vector<int32_t> out;
    for (const auto& d : drawnTiles(*dynamic_cast<platform::display::Sprite*>(layer.get()))) out.push_back(d.index);
    return out;
  }
  static rt::Ref<tiles::TileAnimation> animation(const std::string& frames) {
    return rt::make<tiles::TileAnimation>(rt::String("extra"), tiletest::xml("<animation>" + frames + "</animation>"));
  }
};

TEST_F(PreviewTest, LayersForAFrameInOrderWithTheirColours) {
  auto p = rt::make<Preview>(rt::String("fig"), colors({{"skin", 0x51A3FF}}), offsets({}), 0);
  ASSERT_EQ(p->get_numChildren(), 3);
  EXPECT_EQ(indices(p->getChildAt(0)), std::vector<int32_t>{0});
  EXPECT_EQ(indices(p->getChildAt(1)), std::vector<int32_t>{2});
  EXPECT_NE(dynamic_cast<OffsetSprite*>(p->getChildAt(1).get()), nullptr);
  EXPECT_EQ(indices(p->getChildAt(2)), std::vector<int32_t>{4});  // "hat" is row 1
  EXPECT_EQ(multipliers(*p->getChildAt(0)), of(0x51A3FF));
  EXPECT_EQ(multipliers(*p->getChildAt(2)), of(0xA3A3A3));  // "cloth" is not chosen yet

  // Frame 1 shows the frame current at time 2; a layer one step long is left out there, as a bake leaves that cell.
  auto p1 = rt::make<Preview>(rt::String("fig"), colors({}), nullptr, 1);
  ASSERT_EQ(p1->get_numChildren(), 2);
  EXPECT_EQ(indices(p1->getChildAt(0)), std::vector<int32_t>{1});
  EXPECT_EQ(indices(p1->getChildAt(1)), std::vector<int32_t>{4});
  EXPECT_EQ(p1->offsets->size(), 0);  // without offsets no layer follows one

  // An unknown figure name gives an empty preview.
  EXPECT_EQ(rt::make<Preview>(rt::String("nosuch"), colors({}), nullptr)->get_numChildren(), 0);
}

TEST_F(PreviewTest, SetColorRecoloursEveryLayerOfTheName) {
  auto p = rt::make<Preview>(rt::String("fig"), colors({}), offsets({}), 0);
  // The added layer lands at child index 3 and joins the colour list of "skin", which grows from
  // two entries to three.
  p->addOffsetLayer(rt::String("skin"), rt::String("beard"), colors({}), offsets({}), animation("<frame/>"));
  ASSERT_EQ(p->get_numChildren(), 4);
  ASSERT_EQ(p->colors->get(rt::String("skin"))->length(), 3);
  p->setColor(rt::String("skin"), 0x204080);
  for (int i : {0, 1, 3}) EXPECT_EQ(multipliers(*p->getChildAt(i)), of(0x204080)) << i;
  EXPECT_EQ(multipliers(*p->getChildAt(2)), of(0xA3A3A3));
  // Black is a colour like any other, not a sign that none was chosen.
  p->setColor(rt::String("cloth"), 0x000000);
  EXPECT_EQ(multipliers(*p->getChildAt(2)), of(0));
  p->setColor(rt::String("unused"), 0x000000);  // nothing to do
  EXPECT_EQ(multipliers(*p->getChildAt(0)), of(0x204080));
}

TEST_F(PreviewTest, SetOffsetHidesShowsAndShifts) {
  auto p = rt::make<Preview>(rt::String("fig"), colors({}), offsets({}), 0);
  auto* hair = dynamic_cast<OffsetSprite*>(p->getChildAt(1).get());
  ASSERT_TRUE(hair);
  // Holding a reference keeps the first picture alive, so a rebuilt one cannot turn up at the same
  // address and pass for it.
  rt::Ref<DisplayObject> picture = hair->getChildAt(0);

  // Hiding only switches the visibility; the picture stays a child, so the next offset can show it
  // again unchanged.
  p->setOffset(rt::String("hair"), TileOffset::HIDDEN);
  EXPECT_FALSE(hair->get_visible());
  p->setOffset(rt::String("hair"), rt::make<TileOffset>(rt::String(), 0, false));
  EXPECT_TRUE(hair->get_visible());
  EXPECT_EQ(hair->getChildAt(0), picture);  // the same tile and shift: not rebuilt

  // The shift is added to the frame's x of 2, giving tile 3.
  p->setOffset(rt::String("hair"), rt::make<TileOffset>(rt::String(), 1, false));
  EXPECT_NE(hair->getChildAt(0), picture);
  EXPECT_EQ(indices(p->getChildAt(1)), std::vector<int32_t>{3});
  // The named tile replaces "body" while the frame's x still counts: 4 + 2 = 6. The earlier shift
  // of 1 is replaced, not added to.
  p->setOffset(rt::String("hair"), rt::make<TileOffset>(rt::String("hat"), 0, false));
  EXPECT_EQ(indices(p->getChildAt(1)), std::vector<int32_t>{6});
  p->setOffset(rt::String("hair"), rt::make<TileOffset>(rt::String("gone"), 0, false));
  EXPECT_FALSE(hair->get_visible());
  EXPECT_TRUE(logged("No Tile found: gone"));
  p->setOffset(rt::String("nobody"), TileOffset::HIDDEN);  // no sprites of that name
  EXPECT_EQ(hair->get_numChildren(), 1);
}

// The offset's tile comes first, the default fills in when the offset is null or names none, and
// with neither the sprite is invisible. In the last case "hat" starts at 4 and the shift of 2
// leads to 6.
TEST_F(PreviewTest, OffsetSpriteTileRules) {
  auto anim = animation("<frame/>");
  auto body = tiles::Tile::get(rt::String("body"));
  struct Case {
    const char* name;
    rt::Ref<tiles::Tile> defaultTile;
    rt::Ref<TileOffset> offset;
    bool visible;
    std::vector<int32_t> drawn;
  };
  const Case cases[] = {
      {"default", body, nullptr, true, {0}},
      {"no tile, shift 0", body, rt::make<TileOffset>(rt::String(), 0, false), true, {0}},
      {"hidden", body, TileOffset::HIDDEN, false, {}},
      {"no default", nullptr, rt::make<TileOffset>(rt::String(), 0, false), false, {}},
      {"no default, offset tile", nullptr, rt::make<TileOffset>(rt::String("hat"), 2, false), true, {6}},
  };
  for (const Case& c : cases) {
    auto s = rt::make<OffsetSprite>(c.defaultTile, c.offset, anim, 0);
    EXPECT_EQ(s->get_visible(), c.visible) << c.name;
    EXPECT_EQ(indices(s), c.drawn) << c.name;
    // Reading the field also needs a tile to exist in every case, even where no default was given.
    EXPECT_EQ(s->tile->offsetY, 0);
  }
}

TEST_F(PreviewTest, FrameTimesOfLayersAndOffsetLayers) {
  define(R"(<layers id="two" width="8" height="8" cols="2" rows="1">
      <layer tile="body"><frame length="0.5"/><frame x="1"/></layer>
    </layers>)");
  auto p = rt::make<Preview>(rt::String("two"), colors({}), nullptr, 0);
  ASSERT_EQ(p->get_numChildren(), 1);
  EXPECT_EQ(indices(p->getChildAt(0)), std::vector<int32_t>{1});  // time 1: the second frame

  auto offs = offsets({{"o", rt::make<TileOffset>(rt::String("body"), 0, false)}});
  // An added layer is timed by the frame number itself, the figure's own layers by that number
  // plus one, so the same two frames show the first here and the second above.
  p->addOffsetLayer(rt::String(), rt::String("o"), nullptr, offs, animation(R"(<frame length="0.5"/><frame x="1"/>)"));
  ASSERT_EQ(p->get_numChildren(), 2);
  EXPECT_EQ(indices(p->getChildAt(1)), std::vector<int32_t>{0});  // time 0: the first frame
  EXPECT_EQ(multipliers(*p->getChildAt(1)), of(0xA3A3A3));
  // From the animation's total on, nothing is added.
  p->addOffsetLayer(rt::String(), rt::String("o"), nullptr, offs, animation("<frame/>"), 1);
  EXPECT_EQ(p->get_numChildren(), 2);
}

}  // namespace
