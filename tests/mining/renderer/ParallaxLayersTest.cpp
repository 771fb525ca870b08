// Building a sky from its definition: registry and creation, the order of
// layers, their groups and wrappers, tints, the planet and orbit rules and
// the layer elements that are left out.
#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::Parallax;
using mining::renderer::ParallaxLayer;
using model_test::element;
using model_test::view;

namespace {

const std::string kRect = "<rect color='ffffff' width='8' height='8'/>";

class ParallaxLayersTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    renderer = rt::make<AreaRenderer>(nullptr);
  }
  void TearDown() override {
    Parallax::instance = nullptr;
    renderer = nullptr;
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  rt::Ref<Parallax> build(const std::string& text) {
    Parallax::loadParallax(view(text));
    return Parallax::create(nullptr, renderer, view(text)->get(rt::String("id")));
  }
  // The renderer's area becomes a surface area of a planet of that height.
  void onPlanet(int32_t height) {
    mining::world::Generate::set(view("<area id='surface'/>"));
    auto area = rt::make<mining::world::Area>(rt::String("surface"), -1);
    auto planet = rt::make<mining::world::Planet>(rt::EmptyTag{});
    planet->height = height;
    area->planet = planet;
    renderer->area = area;
  }
  // Gives the renderer's planet an orbit `height` tiles up whose area
  // definition names the sky `background`.
  void withOrbit(int32_t height, const std::string& background) {
    auto orbit = rt::make<mining::world::Orbit>(rt::EmptyTag{});
    orbit->id = rt::String("high");
    orbit->height = height;
    orbit->planet = renderer->area->planet;
    renderer->area->planet->orbit = orbit;
    mining::world::Generate::set(view("<orbit id='high' background='" + background + "'/>"));
  }
  rt::Ref<AreaRenderer> renderer;
};

TEST_F(ParallaxLayersTest, RegistryAndCreation) {
  EXPECT_FALSE(Parallax::create(nullptr, renderer, rt::String("none")));
  EXPECT_TRUE(traced("No Parallax found: none"));
  model_test::traces().clear();
  EXPECT_FALSE(Parallax::create(nullptr, renderer, rt::String("")));
  EXPECT_FALSE(Parallax::create(nullptr, renderer, rt::String()));
  EXPECT_TRUE(model_test::traces().empty());
  Parallax::loadParallax(view("<parallax id='a' waterLevel='12'/>"));
  Parallax::loadParallax(view("<parallax id='a' waterLevel='30'/>"));
  EXPECT_TRUE(traced("Overwrite Parallax: a"));
  EXPECT_EQ(Parallax::waterLevel(rt::String("a")), 30);
  auto p = Parallax::create(nullptr, renderer, rt::String("a"));
  ASSERT_TRUE(p);
  EXPECT_EQ(Parallax::instance.get(), p.get());
  EXPECT_EQ(p->getChildAt(0).get(), p->bg.get());
  EXPECT_EQ(p->area.get(), renderer.get());
  Parallax::reset();
  EXPECT_FALSE(Parallax::parallax);
  EXPECT_FALSE(Parallax::suns);
}

TEST_F(ParallaxLayersTest, LayersStackInScriptOrderWithOnTopLast) {
  auto p = build("<parallax id='s'><layer onTop='true' name='first'>" + kRect + "</layer><layer name='second'>" +
                 kRect + "</layer><layer type='back'/><layer overWater='true' name='over'>" + kRect +
                 "</layer><layer type='strange'/><layer name='empty'><nothing/></layer></parallax>");
  ASSERT_TRUE(p);
  auto first = Parallax::getLayer(rt::String("first"));
  auto second = Parallax::getLayer(rt::String("second"));
  ASSERT_TRUE(first && second);
  // bg holds the ordinary layers, the deferred one above; the sky holds bg,
  // the area's back container and the layer over water, in that order.
  ASSERT_EQ(p->bg->get_numChildren(), 2);
  EXPECT_EQ(p->bg->getChildAt(0).get(), second.get());
  EXPECT_EQ(p->bg->getChildAt(1).get(), first.get());
  ASSERT_EQ(p->get_numChildren(), 3);
  EXPECT_EQ(p->getChildAt(1).get(), renderer->parallax_back.get());
  EXPECT_EQ(p->getChildAt(2).get(), Parallax::getLayer(rt::String("over")).get());
  // A layer that shows nothing is kept in the lists but not placed.
  auto empty = Parallax::getLayer(rt::String("empty"));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->get_parent());
  ASSERT_EQ(p->layers->length(), 4);
  EXPECT_EQ(p->layers->get(0).get(), second.get());
  EXPECT_EQ(p->layers->get(3).get(), first.get());
}

TEST_F(ParallaxLayersTest, GroupsAndWrappers) {
  auto p = build("<parallax id='s'>"
                 "<layer name='dayBounded' x='0' day='true'>" + kRect + "</layer>"
                 "<layer name='nightMoon' x='0' day='false' glow='moon'>" + kRect + "</layer>"
                 "<layer name='bare' day='false' glow='moon'>" + kRect + "</layer>"
                 "<layer name='glowing' glow='true'>" + kRect + "</layer>"
                 "<layer name='other' glow='bright'>" + kRect + "</layer>"
                 "<layer name='faded' alpha='0.5'>" + kRect + "</layer>"
                 "<layer name='stormy' day='true' storm='false'>" + kRect + "</layer>"
                 "<layer name='above' top='true'>" + kRect + "</layer>"
                 "</parallax>");
  ASSERT_TRUE(p);
  auto layer = [](const char* n) { return rt::Ref<platform::display::DisplayObject>(Parallax::getLayer(rt::String(n))); };
  // A bounded layer is wrapped once, and the wrapper serves every group.
  auto dayWrap = p->day->get(0);
  EXPECT_NE(dayWrap.get(), layer("dayBounded").get());
  EXPECT_EQ(layer("dayBounded")->get_parent().get(), dayWrap.get());
  EXPECT_EQ(p->normal->get(0).get(), dayWrap.get());
  auto nightWrap = p->night->get(0);
  EXPECT_EQ(layer("nightMoon")->get_parent().get(), nightWrap.get());
  EXPECT_EQ(p->moon->get(0).get(), nightWrap.get());
  // Without bounds the layer itself is in both lists.
  EXPECT_EQ(p->night->get(1).get(), layer("bare").get());
  EXPECT_EQ(p->moon->get(1).get(), layer("bare").get());
  ASSERT_EQ(p->moon->length(), 2);
  // glow="true" is never tinted; any other glow is as none.
  for (int i = 0; i < p->normal->length(); i++) EXPECT_NE(p->normal->get(i).get(), layer("glowing").get());
  bool other = false;
  for (int i = 0; i < p->normal->length(); i++) other = other || p->normal->get(i).get() == layer("other").get();
  EXPECT_TRUE(other);
  // "alpha" wraps the layer in a sprite shown at that alpha.
  EXPECT_EQ(layer("faded")->get_parent()->get_alpha(), 0.5);
  EXPECT_EQ(layer("faded")->get_parent()->get_parent().get(), p->bg.get());
  // storm="false" with "day": one more sprite around the one in `day`.
  ASSERT_TRUE(p->no_storm);
  ASSERT_EQ(p->no_storm->length(), 1);
  EXPECT_EQ(p->day->get(1).get(), layer("stormy").get());
  EXPECT_EQ(layer("stormy")->get_parent().get(), p->no_storm->get(0).get());
  // top="true" goes to the container above the tiles.
  ASSERT_TRUE(p->top);
  EXPECT_EQ(layer("above")->get_parent().get(), p->top.get());
}

TEST_F(ParallaxLayersTest, TintAndLoopClamp) {
  auto p = build("<parallax id='s'><layer name='red' color='FF0000' colorScale='2' minLoop='1' maxLoop='3'>" + kRect +
                 "</layer><layer name='plain' maxLoop='2'>" + kRect + "</layer></parallax>");
  ASSERT_TRUE(p);
  auto red = Parallax::getLayer(rt::String("red"));
  auto ct = red->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 2);
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 0);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0);
  EXPECT_EQ(red->minLoop.toInt(), 1);
  EXPECT_EQ(red->maxLoop, 3);
  // "maxLoop" without "minLoop" does nothing.
  auto plain = Parallax::getLayer(rt::String("plain"));
  EXPECT_TRUE(plain->minLoop.isNull());
  EXPECT_DOUBLE_EQ(plain->getColorTransform()->redMultiplier, 1);
}

TEST_F(ParallaxLayersTest, PlanetLayersFollowThePlanetHeight) {
  onPlanet(20);
  auto p = build("<parallax id='s'><layer name='near' p='0'>" + kRect + "</layer><layer name='far' p='0.5'>" + kRect +
                 "</layer><layer name='boxed' y='2' height='20'>" + kRect + "</layer></parallax>");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->usePlanet);
  auto near = Parallax::getLayer(rt::String("near"));
  ASSERT_TRUE(near->bounds);
  EXPECT_EQ(near->bounds->y, 264);
  EXPECT_EQ(Parallax::getLayer(rt::String("far"))->bounds->y, -56);
  auto boxed = Parallax::getLayer(rt::String("boxed"))->bounds;
  EXPECT_EQ(boxed->y, 264);
  EXPECT_EQ(boxed->y + boxed->height, 352);
  // The ground layer comes first in bg: black, at the planet's surface.
  auto ground = rt::as<ParallaxLayer>(p->bg->getChildAt(0));
  ASSERT_TRUE(ground);
  ASSERT_TRUE(ground->bounds);
  EXPECT_EQ(ground->bounds->y, 504 - 15 * 16);
  EXPECT_EQ(ground->max_depth, 10000);
}

TEST_F(ParallaxLayersTest, AnOrbitSkyIsBuiltBehindThePlanetsOwnLayers) {
  onPlanet(20);
  withOrbit(3, "space");
  Parallax::loadParallax(view("<parallax id='space'><layer name='stars'>" + kRect +
                              "</layer><layer name='late' onTop='true'>" + kRect + "</layer></parallax>"));
  auto p = build("<parallax id='s'><layer name='near'>" + kRect + "</layer></parallax>");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->usePlanet);  // true again once the orbit sky is built
  auto stars = Parallax::getLayer(rt::String("stars"));
  auto late = Parallax::getLayer(rt::String("late"));
  auto near = Parallax::getLayer(rt::String("near"));
  ASSERT_TRUE(stars && late && near);
  // d = 1 - orbit height - the orbit's planet height = -22: the orbit sky is
  // lifted by d tiles and visible to 30 - planet height - d tiles deep; the
  // planet rule leaves its layers unbounded.
  for (const auto& l : {stars, late}) {
    EXPECT_EQ(l->offsetY, -22 * 16);
    EXPECT_EQ(l->max_depth, 30 - 20 + 22);
    EXPECT_FALSE(l->bounds);
  }
  // The planet's own layer follows the planet rule and no orbit offset.
  EXPECT_EQ(near->offsetY, 0);
  ASSERT_TRUE(near->bounds);
  EXPECT_EQ(near->bounds->y, 264);
  // In bg: the orbit sky (its deferred layer right after it), the ground, the
  // planet's own layers.
  ASSERT_EQ(p->bg->get_numChildren(), 4);
  EXPECT_EQ(p->bg->getChildAt(0).get(), stars.get());
  EXPECT_EQ(p->bg->getChildAt(1).get(), late.get());
  auto ground = rt::as<ParallaxLayer>(p->bg->getChildAt(2));
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->max_depth, 10000);
  EXPECT_EQ(p->bg->getChildAt(3).get(), near->get_parent().get());  // wrapped: it has bounds
}

TEST_F(ParallaxLayersTest, WithoutTheOrbitsSkyOrInAnOrbitNoPlanetRulesApply) {
  struct Case {
    const char* orbitSky;  // the orbit definition's "background"
    const char* areaTag;   // the element of the area's own definition
    bool usePlanet;
    int children;          // of bg: ground layer + the sky's layer
  } cases[] = {
      {"missing", "area", true, 2},  // an orbit sky not registered: the planet's layers only
      {"space", "orbit", false, 1},  // the area is an orbit: no orbit sky, no ground, no planet rule
  };
  Parallax::loadParallax(view("<parallax id='space'><layer name='stars'>" + kRect + "</layer></parallax>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.areaTag);
    mining::world::Generate::reset();
    onPlanet(20);
    mining::world::Generate::set(view(std::string("<") + c.areaTag + " id='surface'/>"));
    withOrbit(3, c.orbitSky);
    auto p = build("<parallax id='s'><layer name='near' p='0.5'>" + kRect + "</layer></parallax>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->usePlanet, c.usePlanet);
    EXPECT_FALSE(Parallax::getLayer(rt::String("stars")));
    auto near = Parallax::getLayer(rt::String("near"));
    ASSERT_TRUE(near);
    EXPECT_EQ(near->offsetY, 0);
    EXPECT_EQ(near->max_depth, 1);
    EXPECT_EQ(static_cast<bool>(near->bounds), c.usePlanet);
    EXPECT_EQ(p->bg->get_numChildren(), c.children);
  }
}

TEST_F(ParallaxLayersTest, BadLayerDataIsLoggedAndSkipped) {
  auto p = build("<parallax id='s'><layer name='zero' layerWidth='0'>" + kRect + "</layer>"
                 "<layer name='negative' layerWidth='-4'>" + kRect + "</layer>"
                 "<layer name='kept'><tile/><tile id='x' animation='a' fps='fast'/>" + kRect + "</layer></parallax>");
  ASSERT_TRUE(p);
  EXPECT_FALSE(Parallax::getLayer(rt::String("zero")));
  EXPECT_FALSE(Parallax::getLayer(rt::String("negative")));
  EXPECT_TRUE(traced("Warning: sky layer with \"layerWidth\" 0 skipped"));
  EXPECT_TRUE(traced("Warning: sky layer with \"layerWidth\" -4 skipped"));
  ASSERT_EQ(p->layers->length(), 1);
  EXPECT_TRUE(Parallax::getLayer(rt::String("kept"))->get_parent());
}

}  // namespace
