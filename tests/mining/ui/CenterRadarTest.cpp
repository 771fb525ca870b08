// The centre radar: the window of `_width / scale` by `_height / scale`
// world pixels around its centre, rectangles moved into it and clipped to it
// (those outside left out), the tile layer moved so the window's corner sits
// at the padding, the player's vehicle followed while ridden, another centre
// kept, and that without a usable scale or centre it shows nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/ui/CenterRadar.hpp"
#include "mining/ui/RadarFixture.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

namespace {

using mining::ui::CenterRadar;
using mining::ui::Radar;
using radartest::Piece;

class CenterRadarTest : public radartest::RadarFixture {
 protected:
  void SetUp() override {
    RadarFixture::SetUp();
    show();
  }
  // The centre of the player's bounds.
  std::pair<double, double> middle(const rt::Ref<mining::world::BaseObject>& o) {
    auto b = o->getBounds();
    return {b->x + b->width * 0.5, b->y + b->height * 0.5};
  }
};

TEST_F(CenterRadarTest, AWindowOfTheInnerSizeOverTheScaleAroundTheCentreClipsWhatItShows) {
  // Scale 2: 88 x 56 radar pixels show 176 x 112 world pixels.
  rt::Ref<Radar> r = staged("centerOn='player' scale='2'");
  auto c = rt::as<CenterRadar>(r);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->scale, 0.5);
  EXPECT_DOUBLE_EQ(r->getScaleX(), 0.5);
  EXPECT_DOUBLE_EQ(r->getScaleY(), 0.5);
  const auto [cx, cy] = middle(player);
  const double left = cx - 88, top = cy - 56;
  box(cx + 150, cy - 8, 16, 16);   // right of the window: left out
  box(cx + 80, cy - 8, 16, 16);    // across its right edge: clipped to it
  box(cx - 100, top - 10, 30, 20);  // across its top left corner
  auto b = player->getBounds();
  const std::vector<Piece> expected0 = {{b->x - left, b->y - top, b->width, b->height, 2},
                                       {168, cy - 8 - top, 8, 16, 6},
                                       {0, 0, cx - 70 - left, 10, 6}};
  std::vector<Piece> got = pieces(r, true);
  const auto order = [](const Piece& a, const Piece& b) { return a.x != b.x ? a.x > b.x : a.y < b.y; };
  std::sort(got.begin(), got.end(), order);
  std::vector<Piece> want = expected0;
  std::sort(want.begin(), want.end(), order);
  EXPECT_EQ(got, want);
  EXPECT_DOUBLE_EQ(Radar::bounds->x, left);
  EXPECT_DOUBLE_EQ(Radar::bounds->y, top);
  EXPECT_DOUBLE_EQ(Radar::bounds->width, 176);
  EXPECT_DOUBLE_EQ(Radar::bounds->height, 112);
  // The tile layer: the window's corner at the padding.
  ASSERT_TRUE(r->tiles);
  EXPECT_EQ(r->tiles->get_x(), 4 + std::floor(-(left * 0.5)));
  EXPECT_EQ(r->tiles->get_y(), 4 + std::floor(-(top * 0.5)));
  ASSERT_TRUE(r->tiles->bounds);
  EXPECT_DOUBLE_EQ(r->tiles->bounds->x, left);
  EXPECT_DOUBLE_EQ(r->tiles->bounds->width, 176);
}

TEST_F(CenterRadarTest, StructuresInTheWindowAreDrawnAndTheElementChoosesWhat) {
  const auto [cx, cy] = middle(player);
  hut(static_cast<int32_t>(cx) + 16, static_cast<int32_t>(cy));
  rt::Ref<Radar> r = staged("centerOn='player' scale='2' includeObjects='false'");
  const std::vector<Piece> got = pieces(r);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].colour, 3);
  EXPECT_DOUBLE_EQ(got[0].x, 88 + 16);
  EXPECT_TRUE(pieces(staged("centerOn='player' scale='2' includeStructures='false' includeObjects='false'")).empty());
}

TEST_F(CenterRadarTest, TheRadarOnThePlayerFollowsTheVehicleItRides) {
  rt::Ref<Radar> r = staged("centerOn='player' scale='2'");
  auto c = rt::as<CenterRadar>(r);
  auto cart = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='cart' health='10'/>")));
  cart->setPosition(400, 48);
  field->addObject(cart);
  player->set_vehicle(cart);
  pieces(r);
  EXPECT_EQ(c->center, rt::Dynamic(cart));
  const auto [vx, vy] = middle(cart);
  EXPECT_DOUBLE_EQ(Radar::bounds->x, vx - 88);
  EXPECT_DOUBLE_EQ(Radar::bounds->y, vy - 56);
  player->set_vehicle(nullptr);
  pieces(r);
  EXPECT_EQ(c->center, rt::Dynamic(player));
}

TEST_F(CenterRadarTest, AnotherCentreIsKeptAndTheLocalPlayerIsNotFollowed) {
  rt::Ref<mining::world::Object> post = box(500, 32, 16, 16);
  auto vars = scriptVars();
  vars->set(rt::String("post"), rt::Dynamic(post));
  rt::Ref<Radar> r = staged("centerOn='post' scale='1'", vars);
  auto c = rt::as<CenterRadar>(r);
  EXPECT_FALSE(c->player);
  pieces(r);
  EXPECT_EQ(c->center, rt::Dynamic(post));
  EXPECT_DOUBLE_EQ(Radar::bounds->x, 508 - 44);
}

TEST_F(CenterRadarTest, WithoutAUsableScaleOrCentreItShowsNothingAndSaysSo) {
  box(40, 40, 16, 16);
  struct Case {
    const char* attrs;
    const char* said;
  };
  const Case cases[] = {
      {"id='a' centerOn='player'", "Radar a: \"scale\" must be a number above 0, not (missing)"},
      {"id='b' centerOn='player' scale='0'", "Radar b: \"scale\" must be a number above 0, not 0"},
      {"id='c' centerOn='player' scale='-2'", "Radar c: \"scale\" must be a number above 0, not -2"},
      {"id='d' centerOn='player' scale='wide'", "Radar d: \"scale\" must be a number above 0, not wide"},
      {"id='e' centerOn='null' scale='2'", "Radar e: \"centerOn\" gives nothing to centre on (null)"},
      {"id='f' centerOn='nosuch.call()' scale='2'", "Radar f: \"centerOn\" gives nothing to centre on (null)"},
      {"id='g' centerOn='3' scale='2'", "Radar g: \"centerOn\" gives nothing to centre on (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    lines().clear();
    rt::Ref<Radar> r = staged(c.attrs);
    EXPECT_TRUE(traced(c.said));
    EXPECT_FALSE(r->tiles);
    r->advanceFrame(1);
    EXPECT_EQ(r->__drawn, 0);
    EXPECT_TRUE(pieces(r).empty());
  }
}

}  // namespace
