// The darkness pass without GL: one instance made for the first lit area and
// reused, its two children, what showing an unlit area leaves, its size, the
// transform its children are drawn by, and its shader texts.
#include "mining/renderer/DarkLight.hpp"

#include <gtest/gtest.h>

#include "LightTestSupport.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightRenderer.hpp"
#include "mining/renderer/OreLightFloorRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/WeakRef.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::DarkLight;
using mining::renderer::LightRenderer;
using mining::renderer::OreLightFloorRenderer;

namespace {

class DarkLightTest : public lighttest::LightTest {
 protected:
  static rt::Ref<AreaRenderer> shown() { return rt::make<AreaRenderer>(ascii_area::AsciiArea{{"#"}}.build()); }
};

TEST_F(DarkLightTest, OnePassServesEveryLitArea) {
  auto appRoot = rt::make<orvexfl::FramebufferSprite>(640, 360, 2);
  appRoot->_width = 639.6;  // rounded to whole pixels
  appRoot->_height = 360.2;
  rt::Ref<AreaRenderer> first = shown();
  rt::Ref<DarkLight> pass = DarkLight::create(first, appRoot);
  EXPECT_EQ(DarkLight::instance.get(), pass.get());
  EXPECT_EQ(pass->get__parent().get(), appRoot.get());
  EXPECT_EQ(pass->getOldFramebuffer().get(), appRoot.get());
  EXPECT_EQ(pass->getWidth(), 640);
  EXPECT_EQ(pass->getHeight(), 360);
  EXPECT_EQ(pass->pScale, 2);
  EXPECT_FALSE(pass->copy_program);
  ASSERT_EQ(pass->get_numChildren(), 2);
  auto lights = rt::as<LightRenderer>(pass->getChildAt(0));
  auto ores = rt::as<OreLightFloorRenderer>(pass->getChildAt(1));
  ASSERT_TRUE(lights);
  ASSERT_TRUE(ores);
  EXPECT_EQ(lights->lights.get(), first->area->lights.get());
  EXPECT_EQ(ores->get_area().get(), first.get());

  // An unlit area: no children, no area; the pass stays.
  DarkLight::clear();
  EXPECT_EQ(pass->get_numChildren(), 0);
  EXPECT_FALSE(pass->area);

  // The next lit area, with another parent: the same pass over the first parent.
  rt::Ref<AreaRenderer> second = shown();
  auto otherRoot = rt::make<orvexfl::FramebufferSprite>(100, 100, 1);
  EXPECT_EQ(DarkLight::create(second, otherRoot).get(), pass.get());
  EXPECT_EQ(pass->get__parent().get(), appRoot.get());
  EXPECT_EQ(pass->area.get(), second.get());
  ASSERT_EQ(pass->get_numChildren(), 2);
  EXPECT_EQ(rt::as<OreLightFloorRenderer>(pass->getChildAt(1))->get_area().get(), second.get());
}

TEST_F(DarkLightTest, ALitAreaDroppedWithItsRootIsFreed) {
  // The pass and the area's view sit in the root; the view holds the pass,
  // the pass its area view and, through its ore glow, the view again. Once
  // the game drops them all nothing stays.
  rt::WeakRef<orvexfl::FramebufferSprite> root;
  rt::WeakRef<AreaRenderer> view;
  rt::WeakRef<DarkLight> lit;
  {
    auto appRoot = rt::make<orvexfl::FramebufferSprite>(640, 360, 1);
    rt::Ref<AreaRenderer> r = shown();
    rt::Ref<DarkLight> pass = DarkLight::create(r, appRoot);
    r->light = pass;
    appRoot->addChild(r);
    appRoot->addChild(pass);
    DarkLight::instance = nullptr;
    root = appRoot;
    view = r;
    lit = pass;
  }
  rt::collectCycles();
  EXPECT_FALSE(lit.lock());
  EXPECT_FALSE(view.lock());
  EXPECT_FALSE(root.lock());
}

TEST_F(DarkLightTest, WithoutAnAreaThePassHasNoChildren) {
  auto appRoot = rt::make<orvexfl::FramebufferSprite>(64, 32, 1);
  rt::Ref<DarkLight> pass = DarkLight::create(nullptr, appRoot);
  ASSERT_TRUE(pass);
  EXPECT_EQ(pass->get_numChildren(), 0);
  DarkLight::clear();
  DarkLight::instance = nullptr;
  DarkLight::clear();  // nothing to clear
  EXPECT_FALSE(DarkLight::instance);
}

TEST_F(DarkLightTest, ChildrenAreDrawnInAreaCoordinatesAtTheWorldsZoom) {
  rt::Ref<AreaRenderer> area = shown();
  area->set_x(-100);
  area->set_y(-40);
  // A root without children: scale 1.
  auto bare = rt::make<orvexfl::FramebufferSprite>(320, 180, 1);
  rt::Ref<DarkLight> pass = DarkLight::create(area, bare);
  rt::Ref<platform::geom::Matrix> m = pass->getTransform();
  EXPECT_DOUBLE_EQ(m->a, 1);
  EXPECT_DOUBLE_EQ(m->tx, -100);
  EXPECT_DOUBLE_EQ(m->ty, -40);
  DarkLight::instance = nullptr;

  // The application's root: the world picture in layer 0 at its zoom, the pass in layer 1.
  auto appRoot = rt::make<orvexfl::FramebufferSprite>(320, 180, 1);
  auto world = rt::make<platform::display::Sprite>();
  appRoot->addDisplay(world, 0);
  world->addChild(area);
  pass = DarkLight::create(area, appRoot);
  appRoot->addDisplay(pass, 1);
  struct Case {
    double zoom, a, tx, ty;
  };
  for (const Case& c : {Case{1, 1, -100, -40}, Case{2, 2, -200, -80}, Case{0.5, 0.5, -50, -20}}) {
    appRoot->getChildAt(0)->set_scaleX(c.zoom);
    m = pass->getTransform();
    EXPECT_DOUBLE_EQ(m->a, c.a) << c.zoom;
    EXPECT_DOUBLE_EQ(m->d, c.a) << c.zoom;
    EXPECT_DOUBLE_EQ(m->tx, c.tx) << c.zoom;
    EXPECT_DOUBLE_EQ(m->ty, c.ty) << c.zoom;
  }
  rt::Ref<platform::geom::Matrix> id = pass->makeTransform(rt::make<platform::geom::Matrix>(3, 0, 0, 3, 5, 5));
  EXPECT_EQ(id->a, 1);
  EXPECT_EQ(id->tx, 0);
  EXPECT_EQ(id.get(), pass->makeTransform(nullptr).get());  // shared
}

TEST_F(DarkLightTest, ShaderTextsAndScriptFace) {
  EXPECT_EQ(DarkLight::getCopyVertexShader().length(), 174);
  EXPECT_EQ(DarkLight::getCopyFragmentShader().length(), 283);
  EXPECT_NE(DarkLight::getCopyFragmentShader().std().find("c.aaa+clamp(texCoord.y*depth.x+depth.y, 0.0, 1.0)*ambientColor"),
            std::string::npos);
  const rt::ClassInfo* cls = rt::ClassInfo::byName("com.tamsinvoll.mining.renderer.DarkLight");
  ASSERT_NE(cls, nullptr);
  auto appRoot = rt::make<orvexfl::FramebufferSprite>(64, 32, 1);
  rt::Dynamic made = rt::Reflect::callField(rt::Dynamic(cls->value()), rt::Atom("create"),
                                             {rt::Dynamic(shown()), rt::Dynamic(appRoot)});
  EXPECT_EQ(made.as<DarkLight>().get(), DarkLight::instance.get());
  EXPECT_EQ(rt::Reflect::getProperty(made, rt::Atom("_parent")).as<rt::Object>().get(), appRoot.get());
}

}  // namespace
