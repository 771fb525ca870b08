// The sky's clock: path sprites along their arcs, daylight fades of the day,
// night and moon layers, the ambient colour and its tints, sunlight of any
// sky definition, storms, orbit alpha and the statics without a sky.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/PosSprite.hpp"
#include "mining/support/ModelFixture.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::Parallax;
using mining::renderer::PosSprite;
using model_test::element;
using model_test::view;

namespace {

// The sky is reached through static state: `create` leaves the new sky in `Parallax::instance`,
// and definitions are looked up by id. Each test therefore starts on a reset stage and drops the
// instance when it ends.
class ParallaxTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    // The tile has to be known before a definition names it. A sun tile that cannot be found is
    // skipped, and the sky would then have no sun to take its light from.
    tiles::Tile::setTile(rt::String("sun"), rt::String(""), element("<tile id='sun'/>"));
  }
  void TearDown() override {
    // Without this the next test would begin with a sky it never built.
    Parallax::instance = nullptr;
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  // A sky built from the definition text for a renderer without an area.
  rt::Ref<Parallax> sky(const std::string& text) {
    // `create` finds the definition by id, so the text is loaded first. It is parsed again below
    // only to read that id, so it must carry an `id` attribute.
    Parallax::loadParallax(view(text));
    renderer = rt::make<AreaRenderer>(nullptr);
    return Parallax::create(nullptr, renderer, view(text)->get(rt::String("id")));
  }
  // A path sprite added to the sky's paths.
  static rt::Ref<PosSprite> path(const rt::Ref<Parallax>& p, const std::string& tile, double w, double h) {
    auto s = rt::make<PosSprite>(rt::make<platform::display::Sprite>(), element(tile), w, h);
    // A sky whose definition has no path tiles leaves this array null, so the first added sprite
    // creates it. `setTime` moves the sprites listed here, which is why no layer is needed.
    if (!p->posSprite) p->posSprite = rt::make<rt::Array<rt::Ref<PosSprite>>>();
    p->posSprite->push(s);
    return s;
  }
  rt::Ref<AreaRenderer> renderer;
};

// One rectangle: enough content for a background layer to be shown.
const std::string kParallaxRect = "<rect color='ffffff' width='8' height='8'/>";

// The figures fit two formulas. Eastward, x runs from -w at g = 0 to 256 at g = 1: the 32 wide
// sprite stands at -32 + 0.5 * 288 = 112 at hour 12. y is pathTop - h / 2 plus the path height
// times l: 10 - 8 = 2 at the top and 2 + 64 = 66 at l = 1, the 64 applying when no `pathHeight` is
// given.
TEST_F(ParallaxTest, PathSpritesFollowTheirArcRoundedToHalfPixels) {
  auto p = sky("<parallax id='s'/>");
  ASSERT_TRUE(p);
  auto east = path(p, "<tile rise='6' set='18' pathTop='10'/>", 32, 16);
  auto west = path(p, "<tile rise='6' set='18' dir='left'/>", 32, 16);
  auto midnight = path(p, "<tile rise='20' set='4' pathHeight='40'/>", 10, 10);
  struct Case {
    // The midnight path crosses the end of the day, so hour 6 counts as hour 30: g = (30 - 20) / 8
    // = 1.25 gives x = -10 + 1.25 * 266 = 322.5, and l = 2.25 gives y = -5 + 90 = 85. Hour 12 is
    // equally far from setting and rising and counts as before the rise: g = -1, x = -276.
    double hour, x, y, westX, nightX, nightY;
  };
  // rise 6, set 18: g = (hour - 6) / 12; l = (2g - 1)^2; the midnight path
  // (d = 8) is at its top at hour 0.
  for (const Case& c : {Case{12, 112, 2, 112, -276, 355}, Case{6, -32, 66, 256, 322.5, 85},
                        Case{18, 256, 66, -32, -76.5, 85}, Case{0, -176, 258, 400, 123, -5},
                        Case{24, -176, 258, 400, 123, -5}, Case{48, -176, 258, 400, 123, -5},
                        Case{12.1, 114.5, 2, 109.5, -272.5, 349}}) {
    // Hours 24 and 48 must land where hour 0 does. Hour 12.1 shows the rounding: the eastward x of
    // 114.4 becomes 114.5, and the midnight y of 349.025 becomes 349.
    Parallax::setTime(c.hour);
    EXPECT_DOUBLE_EQ(east->sprite->get_x(), c.x) << c.hour;
    EXPECT_DOUBLE_EQ(east->sprite->get_y(), c.y) << c.hour;
    // A path to the left mirrors x as 256 - g * 288, so both sprites meet at 112 at noon.
    EXPECT_DOUBLE_EQ(west->sprite->get_x(), c.westX) << c.hour;
    EXPECT_DOUBLE_EQ(midnight->sprite->get_x(), c.nightX) << c.hour;
    EXPECT_DOUBLE_EQ(midnight->sprite->get_y(), c.nightY) << c.hour;
  }
}

TEST_F(ParallaxTest, TheSunSetsAmbientDaylightAndSunlight) {
  auto p = sky("<parallax id='s'><layer day='true'>" + kParallaxRect + "</layer><layer day='false'>" + kParallaxRect +
               "</layer><layer glow='moon'>" + kParallaxRect + "</layer><layer>" + kParallaxRect +
               "</layer><layer glow='true'>" + kParallaxRect +
               "</layer><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->day->length(), 1);
  ASSERT_EQ(p->night->length(), 1);
  ASSERT_EQ(p->moon->length(), 1);
  ASSERT_EQ(p->normal->length(), 4);  // the day, night and sun layers are tinted too
  auto dayLayer = p->day->get(0), nightLayer = p->night->get(0), moonLayer = p->moon->get(0);
  // Both glow layers stay out of `normal`, which leaves day, night, plain and sun in that order.
  // Index 2 is the layer without attributes.
  auto plain = p->normal->get(2);
  // `layers` counts the glow layers too, so index 4 is the one with glow='true'.
  auto untinted = p->layers->get(4);
  struct Case {
    // Up to l = 1 red grows by half of what l exceeds 0.5, and green and blue fit 2 - 1.5 * l
    // capped at 1: l = 0.765625 gives 1.1328125 and 0.8515625. From l = 1 to 1.25, u runs from 0
    // to 1 and blends into the night's 0.2: at u = 0.515625 red is 1.25 - 1.05 * u = 0.70859375,
    // green 0.5 - 0.3 * u = 0.3453125 and daylight 1 - u = 0.484375.
    double hour, r, g, b, daylight, sunlight;
  };
  // Hour -> l of the sun: 12 -> 0, 16.5 -> 0.5625, 17.25 -> 0.765625, 6 and
  // 18 -> 1, 18.375 -> 1.12890625 (u = 0.515625), 18.75 and 0 -> beyond 1.25.
  for (const Case& c : {Case{12, 1, 1, 1, 1, 1},  //
                        Case{16.5, 1.03125, 1, 1, 1, 1},
                        Case{17.25, 1.1328125, 0.8515625, 0.8515625, 1, 0.8515625},
                        Case{6, 1.25, 0.5, 0.5, 1, 0.5},
                        Case{18, 1.25, 0.5, 0.5, 1, 0.5},
                        Case{18.375, 0.70859375, 0.3453125, 0.3453125, 0.484375, 0.3453125},
                        Case{18.75, 0.2, 0.2, 0.2, 0, 0.2},
                        Case{0, 0.2, 0.2, 0.2, 0, 0.2},
                        Case{48, 0.2, 0.2, 0.2, 0, 0.2}}) {
    Parallax::setTime(c.hour);
    auto a = Parallax::getAmbientColor();
    EXPECT_DOUBLE_EQ(a->r, c.r) << c.hour;
    EXPECT_DOUBLE_EQ(a->g, c.g) << c.hour;
    EXPECT_DOUBLE_EQ(a->b, c.b) << c.hour;
    EXPECT_EQ(a->a, 1);
    EXPECT_DOUBLE_EQ(dayLayer->get_alpha(), c.daylight) << c.hour;
    EXPECT_EQ(dayLayer->get_visible(), c.daylight > 0) << c.hour;
    EXPECT_DOUBLE_EQ(nightLayer->get_alpha(), 1 - c.daylight) << c.hour;
    // At 18.375 both layers show, the day at 0.484375 and the night at 0.515625; at the other
    // hours one of them is hidden.
    EXPECT_EQ(nightLayer->get_visible(), c.daylight < 1) << c.hour;
    EXPECT_DOUBLE_EQ(plain->getColorTransform()->redMultiplier, c.r) << c.hour;
    EXPECT_DOUBLE_EQ(plain->getColorTransform()->greenMultiplier, c.g) << c.hour;
    // The moon layer loses its tint as daylight goes: at daylight 0 the multiplier is 1, so the
    // dark ambient colour does not dim it at night.
    EXPECT_DOUBLE_EQ(moonLayer->getColorTransform()->redMultiplier, c.r * c.daylight + 1 - c.daylight) << c.hour;
    EXPECT_DOUBLE_EQ(untinted->getColorTransform()->redMultiplier, 1) << c.hour;
    // Sunlight follows the green column and not red, which climbs to 1.25 at sunset.
    EXPECT_DOUBLE_EQ(Parallax::getSunlight(rt::String("s"), c.hour), c.sunlight) << c.hour;
  }
  // A day layer at alpha 0 is hidden, at 0.01 it shows.
  p->setDay(0.01);
  EXPECT_TRUE(dayLayer->get_visible());
}

TEST_F(ParallaxTest, ForcedTimeShowsItsHourEverywhere) {
  auto p = sky("<parallax id='s'><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>");
  ASSERT_TRUE(p);
  // A forced hour replaces the argument of both `setTime` and `getSunlight`, so the 0 passed below
  // acts as noon.
  p->forceTime = rt::Dynamic(12.0);
  Parallax::setTime(0);
  EXPECT_DOUBLE_EQ(Parallax::getAmbientColor()->r, 1);
  EXPECT_DOUBLE_EQ(Parallax::getSunlight(rt::String("s"), 0), 1);
  // A null value ends the forcing, and the passed hour counts again.
  p->forceTime = rt::Dynamic();
  Parallax::setTime(0);
  EXPECT_DOUBLE_EQ(Parallax::getAmbientColor()->r, 0.2);
}

TEST_F(ParallaxTest, ANewSkyIsBlackUntilItsSunIsAskedAndASkyWithoutSunStaysBlack) {
  auto p = sky("<parallax id='s'><layer day='true'>" + kParallaxRect + "</layer></parallax>");
  ASSERT_TRUE(p);
  EXPECT_EQ(Parallax::instance.get(), p.get());
  auto a = Parallax::getAmbientColor();
  EXPECT_EQ(a->r + a->g + a->b, 0);
  EXPECT_EQ(a->a, 1);
  Parallax::setTime(12);
  EXPECT_EQ(Parallax::getAmbientColor()->r, 0);
  EXPECT_EQ(p->day->get(0)->get_alpha(), 1);
}

TEST_F(ParallaxTest, SunlightIsCachedPerNameAndZeroWithoutASun) {
  // The tile has a path but no sun='true', so this sky has a moving sprite and no source of light.
  Parallax::loadParallax(view("<parallax id='moonless'><layer><tile id='sun' rise='6' set='18'/></layer></parallax>"));
  Parallax::loadParallax(view("<parallax id='day'><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>"));
  EXPECT_EQ(Parallax::getSunlight(rt::String(), 12), 0);
  EXPECT_EQ(Parallax::getSunlight(rt::String("moonless"), 12), 0);
  EXPECT_EQ(Parallax::getSunlight(rt::String("nowhere"), 12), 0);
  ASSERT_TRUE(Parallax::suns);
  // A failed search is stored as well: the key exists with a null value, which is how a known
  // absence differs from a name not asked for yet.
  EXPECT_TRUE(Parallax::suns->exists(rt::String("moonless")));
  EXPECT_FALSE(Parallax::suns->get(rt::String("moonless")));
  EXPECT_TRUE(Parallax::suns->exists(rt::String("nowhere")));
  EXPECT_EQ(Parallax::getSunlight(rt::String("moonless"), 12), 0);  // from the cache
  EXPECT_EQ(Parallax::getSunlight(rt::String("day"), 12), 1);
  // Evaluated once: a later definition under the name is not seen until reset.
  Parallax::loadParallax(view("<parallax id='moonless'><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>"));
  EXPECT_EQ(Parallax::getSunlight(rt::String("moonless"), 12), 0);
  // Dropping the whole cache is enough: the next call builds it anew and reads the definition
  // loaded last.
  Parallax::suns = nullptr;
  EXPECT_EQ(Parallax::getSunlight(rt::String("moonless"), 12), 1);
  // An unknown sun tile is reported and skipped.
  Parallax::loadParallax(view("<parallax id='lost'><layer><tile id='gone' rise='6' set='18' sun='true'/></layer></parallax>"));
  EXPECT_EQ(Parallax::getSunlight(rt::String("lost"), 12), 0);
  EXPECT_TRUE(traced("No Tile found: gone"));
}

TEST_F(ParallaxTest, APathThatRisesAndSetsAtOnceIsSkippedWithAWarning) {
  auto p = sky("<parallax id='s'><layer><tile id='sun' rise='7' set='7' sun='true'/>" + kParallaxRect +
               "</layer></parallax>");
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->posSprite);
  EXPECT_TRUE(traced("Warning: sky tile rising and setting at the same hour skipped: sun"));
  Parallax::setTime(12);
  EXPECT_EQ(Parallax::getAmbientColor()->r, 0);  // no sun: the sky stays as built
  EXPECT_EQ(Parallax::getSunlight(rt::String("s"), 12), 0);
  // Made directly, such a path stays below the horizon and never divides by zero.
  PosSprite still(nullptr, element("<tile rise='5' set='5'/>"), 0, 0);
  EXPECT_TRUE(std::isfinite(still.level(12)));
  // A level above 1 means below the horizon, the same measure as l in the arcs above.
  EXPECT_GT(still.level(12), 1);
}

TEST_F(ParallaxTest, StormsAndTheJumpFadeTheirLayers) {
  auto p = sky("<parallax id='s'><layer storm='false'>" + kParallaxRect + "</layer><layer storm='false' day='true'>" +
               kParallaxRect + "</layer><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>");
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->no_storm);
  ASSERT_EQ(p->no_storm->length(), 2);
  Parallax::setTime(0);  // night: the day layer is hidden
  Parallax::setStorm(0.25);
  for (int i = 0; i < 2; i++) EXPECT_EQ(p->no_storm->get(i)->get_alpha(), 0.25);
  // The storm fades the outer sprite, the daylight the inner one.
  EXPECT_EQ(p->day->get(0)->get_alpha(), 0);
  // If both fades wrote to one alpha, a storm at night would bring the hidden day layer back at
  // 0.25.
  EXPECT_TRUE(p->no_storm->get(1)->get_visible());
  ASSERT_TRUE(p->posSprite);
  Parallax::setOrbitalAlpha(0.5);
  EXPECT_EQ(p->posSprite->get(0)->sprite->get_alpha(), 0.5);
}

TEST_F(ParallaxTest, WithoutASkyTheStaticsDoNothing) {
  Parallax::instance = nullptr;
  Parallax::setTime(12);
  Parallax::setStorm(0.5);
  Parallax::setOrbitalAlpha(0.5);
  EXPECT_FALSE(Parallax::getLayer(rt::String("x")));
  // Compared by address: the result is the shared constant itself, so a caller that wrote to it
  // would change black for everyone.
  EXPECT_EQ(Parallax::getAmbientColor().get(), orvex::renderer::Color::BLACK.get());
  EXPECT_EQ(Parallax::getSunlight(rt::String("x"), 12), 0);
  EXPECT_FALSE(Parallax::get(rt::String()));
  EXPECT_FALSE(Parallax::get(rt::String("x")));
  // A sky with no storm layers and no paths ignores both.
  auto p = sky("<parallax id='s'><layer>" + kParallaxRect + "</layer></parallax>");
  Parallax::setStorm(0.5);
  Parallax::setOrbitalAlpha(0.5);
  // Neither setter may create its list as a side effect; both stay null.
  EXPECT_FALSE(p->no_storm);
  EXPECT_FALSE(p->posSprite);
}

}  // namespace
