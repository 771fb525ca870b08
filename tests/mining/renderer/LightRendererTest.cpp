// The light layer of the darkness pass: it follows the area's light list only
// while on the stage, rebuilds its children from the list each time it joins,
// removes a light's sprite from wherever it lies, and is reachable by name.
#include "mining/renderer/LightRenderer.hpp"

#include <gtest/gtest.h>

#include "LightTestSupport.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using mining::renderer::LightRenderer;
using mining::world::Area;
using mining::world::Light;

namespace {

class LightRendererTest : public lighttest::LightTest {
 protected:
  static rt::Ref<Light> light(int32_t x, int32_t y) {
    return rt::make<Light>(rt::make<mining::world::LightInfo>(areatest::xml("<light/>")), x, y);
  }
  static std::vector<platform::display::DisplayObject*> kids(LightRenderer& r) {
    std::vector<platform::display::DisplayObject*> out;
    for (int32_t i = 0; i < r.get_numChildren(); ++i) out.push_back(r.getChildAt(i).get());
    return out;
  }
};

TEST_F(LightRendererTest, FollowsTheListOnlyWhileOnTheStage) {
  auto area = rt::make<Area>(rt::String(), -1);
  rt::Ref<Light> a = light(10, 20), b = light(30, 40), c = light(50, 60);
  a->addToArea(area);
  auto layer = rt::make<LightRenderer>(area->lights);
  EXPECT_EQ(layer->get_numChildren(), 0);  // nothing before it joins the stage

  root()->addChild(layer);
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{a->renderer.get()}));
  b->addToArea(area);
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{a->renderer.get(), b->renderer.get()}));
  EXPECT_EQ(b->renderer->get_x(), 30);
  a->removeFromArea(area);
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{b->renderer.get()}));

  root()->removeChild(layer);  // off the stage: the list is not followed, the children stay
  c->addToArea(area);
  b->removeFromArea(area);
  a->addToArea(area);
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{b->renderer.get()}));

  root()->addChild(layer);  // joining again rebuilds from the list, in its order
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{c->renderer.get(), a->renderer.get()}));
  layer->init(nullptr);  // a repeated init listens once
  b->addToArea(area);
  EXPECT_EQ(layer->get_numChildren(), 3);
}

TEST_F(LightRendererTest, RemovingALightWithoutASpriteChangesNothing) {
  auto area = rt::make<Area>(rt::String(), -1);
  rt::Ref<Light> shown = light(0, 0), never = light(5, 5);
  shown->addToArea(area);
  auto layer = rt::make<LightRenderer>(area->lights);
  root()->addChild(layer);
  ASSERT_FALSE(never->renderer);
  layer->rem_light(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("removed"), rt::Dynamic(never)));
  layer->rem_light(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("removed"), rt::Dynamic()));
  EXPECT_EQ(kids(*layer), (std::vector<platform::display::DisplayObject*>{shown->renderer.get()}));
  EXPECT_FALSE(never->renderer);

  // A renderer without a list shows nothing and follows nothing.
  auto empty = rt::make<LightRenderer>(nullptr);
  root()->addChild(empty);
  EXPECT_EQ(empty->get_numChildren(), 0);
}

TEST_F(LightRendererTest, ScriptsReachItByName) {
  auto area = rt::make<Area>(rt::String(), -1);
  rt::Ref<Light> a = light(1, 2);
  a->addToArea(area);
  const rt::ClassInfo* cls = rt::ClassInfo::byName("com.tamsinvoll.mining.renderer.LightRenderer");
  ASSERT_NE(cls, nullptr);
  rt::Dynamic arg(area->lights);
  rt::Dynamic layer(cls->create(rt::Args(&arg, 1)));
  EXPECT_EQ(rt::Reflect::getProperty(layer, rt::Atom("lights")).as<rt::Object>().get(), area->lights.get());
  rt::Reflect::callField(layer, rt::Atom("updateLights"), {});
  EXPECT_EQ(layer.as<LightRenderer>()->get_numChildren(), 1);
  rt::Reflect::callField(layer, rt::Atom("addLight"), {rt::Dynamic(light(3, 4))});
  EXPECT_EQ(layer.as<LightRenderer>()->get_numChildren(), 2);
}

}  // namespace
