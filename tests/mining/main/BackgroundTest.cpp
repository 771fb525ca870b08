// The sky behind the area on show, the ambient tint of the container's
// layers, the light layer, the colour matrix and the forced vehicle track.
#include <gtest/gtest.h>

#include <string>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Array.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Main;
using mining::renderer::AreaRenderer;
using mining::renderer::Parallax;
using mining::world::Area;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// Starts each test with an emptied container, so child indexes count only what the test or the
// background code adds: layer 0 holds the sky or backdrop, layer 1 the sky's top.
class MainBackgroundTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // The ambient tint is skipped without a local player, so one must exist before any tint test.
    app->player = rt::make<mining::Player>(rt::EmptyTag{});
    orvexfl::OrvexFL::removeAllChildren(app->container);
    // Two skies: "test_hills" has a layer marked top, which becomes Parallax::top, while "plain"
    // has only the sky layer.
    areatest::AreaFixture::defineBackground(
        R"(<parallax id="test_hills"><layer name="sky"><rect color="4080c0" width="256" height="144"/></layer>)"
        R"(<layer name="front" top="true"><rect color="204020" width="256" height="16"/></layer></parallax>)");
    areatest::AreaFixture::defineBackground(
        R"(<parallax id="plain"><layer name="sky"><rect color="4080c0" width="256" height="144"/></layer></parallax>)");
  }
  void TearDown() override {
    // The current sky is a static, so it would otherwise carry over into the next test.
    Parallax::instance = nullptr;
    MainFixture::TearDown();
  }
  // Registers the definition, then generates the area from its id, so the element must carry an
  // `id`.
  static rt::Ref<Area> area(const std::string& definition) {
    rt::Ref<orvexfl::IXml> view = areatest::AreaFixture::defineArea(definition);
    return mining::world::Generate::create(view->get(rt::String("id")), rt::Dynamic(), nullptr);
  }
  rt::Ref<DisplayObjectContainer> layer(int32_t i) const {
    return rt::as<DisplayObjectContainer>(app->container->getChildAt(i));
  }
  // One channel is enough, because the ambient colours given here have equal red, green and blue.
  static double redOf(const rt::Ref<DisplayObject>& o) { return o->getColorTransform()->redMultiplier; }
};

TEST_F(MainBackgroundTest, ABlackAreaShowsThePlainBackdropAndSwitchingRemovesExactlyIt) {
  rt::Ref<Area> cave = area(R"(<area id="cave" background="black" width="4" height="4"/>)");
  auto r = rt::make<AreaRenderer>(cave);
  auto below = rt::make<platform::display::Sprite>();
  // A child that does not belong to the background, put in layer 0 first, to show that the
  // background code slides in beneath it and later leaves it alone.
  app->container->addDisplay(below, 0);
  EXPECT_FALSE(Main::addBG(nullptr, app->container, r));
  EXPECT_FALSE(Parallax::instance);
  // Two children: the backdrop at index 0 and the sprite above it.
  ASSERT_EQ(layer(0)->get_numChildren(), 2);
  EXPECT_EQ(layer(0)->getChildAt(0).get(), r->parallax_back.get());

  // The next area has a sky: the backdrop goes, the layer's other child stays.
  rt::Ref<Area> field = area(R"(<area id="field" background="plain" width="4" height="4"/>)");
  auto next = rt::make<AreaRenderer>(field);
  rt::Ref<Parallax> sky = Main::switchBg(nullptr, next);
  ASSERT_TRUE(sky);
  EXPECT_EQ(Parallax::instance.get(), sky.get());
  EXPECT_FALSE(layer(0)->contains(r->parallax_back));
  EXPECT_TRUE(layer(0)->contains(below));
  // The new sky takes the backdrop's place at the bottom, still under the other child.
  EXPECT_EQ(layer(0)->getChildAt(0).get(), sky.get());
  // And back: the sky goes.
  Main::switchBg(nullptr, r);
  // No parent means the sky really left the display list and is not just covered by the backdrop.
  EXPECT_FALSE(sky->get_parent());
  EXPECT_EQ(layer(0)->getChildAt(0).get(), r->parallax_back.get());
}

TEST_F(MainBackgroundTest, UnknownOrMissingSkiesShowTheBackdrop) {
  // One area names a sky that was never defined, the other names none; both must end with no
  // current sky and the renderer's own backdrop.
  for (const char* def : {R"(<area id="a1" background="nowhere" width="4" height="4"/>)",
                          R"(<area id="a2" width="4" height="4"/>)"}) {
    SCOPED_TRACE(def);
    // Emptied on each pass, so that index 0 can only be what this pass added.
    orvexfl::OrvexFL::removeAllChildren(app->container);
    auto r = rt::make<AreaRenderer>(area(def));
    EXPECT_FALSE(Main::addBG(nullptr, app->container, r));
    EXPECT_FALSE(Parallax::instance);
    EXPECT_EQ(layer(0)->getChildAt(0).get(), r->parallax_back.get());
  }
}

TEST_F(MainBackgroundTest, ASkysTopGoesOnLayerOneAndForceTimePinsIt) {
  auto r = rt::make<AreaRenderer>(area(R"(<area id="hill" background="test_hills" forceTime="13.5" width="4" height="4"/>)"));
  rt::Ref<Parallax> sky = Main::addBG(nullptr, app->container, r);
  ASSERT_TRUE(sky);
  ASSERT_TRUE(sky->top);
  EXPECT_EQ(layer(0)->getChildAt(0).get(), sky.get());
  // The top sits in a layer of its own, so whatever is in layer 0 is drawn behind it.
  EXPECT_EQ(sky->top->get_parent().get(), layer(1).get());
  EXPECT_DOUBLE_EQ(sky->forceTime.toFloat(), 13.5);
  // A multiplier of 1 is the undarkened sky; the vehicle interior below gets 0.3.
  EXPECT_DOUBLE_EQ(redOf(sky), 1);
  // A sky without forceTime has none.
  auto plain = rt::make<AreaRenderer>(area(R"(<area id="flat" background="plain" width="4" height="4"/>)"));
  rt::Ref<Parallax> other = Main::switchBg(nullptr, plain);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->forceTime.isNull());
  // The old top has to leave layer 1 as well, even though the new sky brings none to replace it.
  EXPECT_FALSE(sky->top->get_parent());
}

TEST_F(MainBackgroundTest, AVehicleInteriorShowsTheOutsideSkyDarkenedWithoutItsTopAtItsOwnTime) {
  // The two areas differ in background and in hour (2 and 20), so each result shows which of them
  // it came from.
  rt::Ref<Area> outside = area(R"(<area id="yard" background="test_hills" forceTime="2" width="8" height="8"/>)");
  rt::Ref<Area> cabin = area(R"(<area id="cabin" background="black" forceTime="20" width="4" height="4"/>)");
  auto car = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  outside->addObject(car);
  // The sky is found from the cabin through its vehicle to the vehicle's area, so this link must
  // be in place before addBG runs.
  ASSERT_EQ(car->area.lock().get(), outside.get());
  cabin->vehicle = car;
  auto r = rt::make<AreaRenderer>(cabin);
  rt::Ref<Parallax> sky = Main::addBG(nullptr, app->container, r);
  ASSERT_TRUE(sky) << "the sky of the yard, not the cabin's black";
  EXPECT_DOUBLE_EQ(redOf(sky), 0.3);
  ASSERT_TRUE(sky->top);
  // The top is built with the sky but not put on display for an interior.
  EXPECT_FALSE(sky->top->get_parent());
  // The hour comes from the cabin although the picture comes from the yard.
  EXPECT_DOUBLE_EQ(sky->forceTime.toFloat(), 20);
  // The interior's renderer and its view of the outside hold each other
  // until the view leaves the display list.
  r->removeChildAt(0);
}

TEST_F(MainBackgroundTest, TheAmbientTintTable) {
  // The cases fit tint = 0.6 + 0.4 * colour * f, where f is 1 at y = 0, reaches 0 at y = -1 /
  // dropoff and stays 0 beyond. White at f = 1 gives 1.0; black gives 0.6 at y = 0.
  rt::Ref<Area> deep = area(R"(<area id="deep" width="4" height="4"/>)");
  auto r = rt::make<AreaRenderer>(deep);
  struct Case {
    const char* what;
    double colour;  // r = g = b
    double y;       // the renderer's vertical position
    bool renderer;
    double tint;
  };
  const double dropoff = deep->dropoff;
  // The cases divide by dropoff, so a zero would turn their positions into infinities.
  ASSERT_NE(dropoff, 0);
  for (const Case c : {Case{"black", 0, 0, true, 0.6}, Case{"white, f = 1", 1, 0, true, 1.0},
                       Case{"white, f = 0", 1, -1 / dropoff, true, 0.6}, Case{"white, no renderer", 1, 0, false, 1.0},
                       Case{"half, f deep below 0", 0.5, -10 / dropoff, true, 0.6}}) {
    SCOPED_TRACE(c.what);
    orvexfl::OrvexFL::removeAllChildren(app->container);
    // New sprites for each case, so a tint left by the previous one cannot pass for this one's.
    for (int i = 0; i < 5; ++i) app->container->addChild(rt::make<platform::display::Sprite>());
    r->set_y(c.y);
    // Without a renderer there is no depth to fade by, and white keeps its full 1.0.
    Main::setAmbient(c.renderer ? r : nullptr, rt::make<orvex::renderer::Color>(c.colour, c.colour, c.colour));
    // Children 0 and 1 hold the sky and its top and stay untinted; the tint starts at child 2.
    EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(0)), 1);
    EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(1)), 1);
    for (int32_t i = 2; i < 5; ++i) EXPECT_NEAR(redOf(app->container->getChildAt(i)), c.tint, 1e-9) << i;
  }
  // Exactly three children: only child 2 is tinted.
  orvexfl::OrvexFL::removeAllChildren(app->container);
  for (int i = 0; i < 3; ++i) app->container->addChild(rt::make<platform::display::Sprite>());
  Main::setAmbient(nullptr, rt::make<orvex::renderer::Color>(0, 0, 0));
  EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(1)), 1);
  EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(2)), 0.6);
  // Nothing with layer 0 hidden, without a local player, or with two children.
  app->container->getChildAt(0)->set_visible(false);
  // White would raise the tint to 1.0, so the 0.6 left from the black call proves that this call
  // changed nothing.
  Main::setAmbient(nullptr, rt::make<orvex::renderer::Color>(1, 1, 1));
  EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(2)), 0.6);
  app->container->getChildAt(0)->set_visible(true);
  app->player = nullptr;
  // White again, this time with layer 0 visible and only the player gone.
  Main::setAmbient(nullptr, rt::make<orvex::renderer::Color>(1, 1, 1));
  EXPECT_DOUBLE_EQ(redOf(app->container->getChildAt(2)), 0.6);
}

TEST_F(MainBackgroundTest, TheSkysAmbientColourTintsTheLayers) {
  auto r = rt::make<AreaRenderer>(area(R"(<area id="sunny" background="plain" width="4" height="4"/>)"));
  // Added before the sky, so that child 2 exists when the ambient colour arrives; the sky itself
  // goes inside child 0.
  for (int i = 0; i < 3; ++i) app->container->addChild(rt::make<platform::display::Sprite>());
  rt::Ref<Parallax> sky = Main::addBG(nullptr, app->container, r);
  ASSERT_TRUE(sky);
  sky->setAmbient(0.5, 0.5, 0.5);
  // The renderer is at y = 0, so the colour counts in full: 0.5 * 0.4 + 0.6 = 0.8.
  EXPECT_NEAR(redOf(app->container->getChildAt(2)), 0.5 * 0.4 + 0.6, 1e-9);
}

TEST_F(MainBackgroundTest, ShowLightAndTheColourMatrix) {
  Main::showLight(false);  // no layers: nothing to do
  app->container->addChild(rt::make<platform::display::Sprite>());
  // With a single child there is no light layer yet, and child 0 must not be hidden in its place.
  Main::showLight(false);
  EXPECT_TRUE(app->container->getChildAt(0)->get_visible());
  app->container->addChild(rt::make<platform::display::Sprite>());
  Main::showLight(false);
  // The light layer is child 1.
  EXPECT_FALSE(app->container->getChildAt(1)->get_visible());
  Main::showLight(true);
  EXPECT_TRUE(app->container->getChildAt(1)->get_visible());

  auto root = rt::as<orvexfl::FramebufferSprite>(app->container);
  ASSERT_TRUE(root);
  auto values = rt::make<rt::Array<double>>();
  // Each value equals its own index in the 4 by 5 matrix, so a value in the result tells where it
  // came from.
  for (int i = 0; i < 20; ++i) values->push(i);
  Main::setColorMatrix(rt::Dynamic(values));
  ASSERT_TRUE(root->colorMatrix);
  EXPECT_EQ(root->colorMatrix->get(0), 0);
  EXPECT_EQ(root->colorMatrix->get(3), 3);
  // Of each row of five, the first four are kept, so index 4 opens the second row with source 5
  // and index 15 is source 3 * 5 + 3 = 18.
  EXPECT_EQ(root->colorMatrix->get(4), 5);  // the offsets column is dropped
  EXPECT_EQ(root->colorMatrix->get(15), 18);
  auto bad = rt::make<rt::Array<double>>();
  bad->push(1);
  Main::setColorMatrix(rt::Dynamic(bad));
  // An array of the wrong length is ignored and the earlier matrix stays.
  EXPECT_EQ(root->colorMatrix->get(15), 18);
  Main::setColorMatrix(rt::Dynamic());
  // Null is different from a bad array: it clears the matrix.
  EXPECT_FALSE(root->colorMatrix);
}

TEST_F(MainBackgroundTest, TheForcedTrackIsTheRiddenVehiclesMusic) {
  auto me = rt::as<mining::Player>(app->player);
  // The player from SetUp rides nothing, so no track is forced.
  EXPECT_TRUE(app->getForcedTrack().isNull());
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="cart" bgm="engine_theme"/>)")), rt::String("")));
  auto car = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  // The track is the `bgm` of the vehicle's definition, reached through player, vehicle and vinfo.
  car->vinfo = info;
  me->vehicle = car;
  EXPECT_EQ(app->getForcedTrack().std(), "engine_theme");
  app->player = nullptr;
  // The car still exists, but without a player nobody rides it.
  EXPECT_TRUE(app->getForcedTrack().isNull());
}

}  // namespace
