// Lights in the light lists of areas: membership events, moves, queries and
// the light layer that follows a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

using mining::world::Area;
using mining::world::Light;
using mining::world::LightInfo;

namespace {

class AreaLightsTest : public areatest::AreaFixture {
 protected:
  static rt::Ref<Light> light(int32_t x, int32_t y) {
    // No tile: a 1 x 1 box centred on (x, y) shifted by the offsets.
    return rt::make<Light>(rt::make<LightInfo>(rt::Xml::parseElement(rt::String(R"(<light offsetX="3"/>)"))), x, y);
  }
  // Records "<area name> added|removed" for every list event of the areas watched.
  void watch(const rt::Ref<Area>& a, const std::string& name) {
    for (const char* type : {"added", "removed"}) {
      std::string entry = name + " " + type;
      a->lights->addEventListener(rt::Atom(type), rt::fn([this, entry](rt::Dynamic e) {
                                    auto oe = e.as<orvexfl::events::ObjectEvent>();
                                    events.push_back(entry + (oe && oe->data.as<Light>() ? "" : " (no light)"));
                                  }));
    }
  }
  static std::vector<rt::Ref<Light>> inTile(const rt::Ref<Area>& a, int32_t tx, int32_t ty) {
    std::vector<rt::Ref<Light>> out;
    a->lights->getObjects(platform::geom::Rectangle(tx * 16.0, ty * 16.0, 16, 16),
                          [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
                            out.push_back(rt::cast<Light>(o));
                            return false;
                          });
    return out;
  }

  std::vector<std::string> events;
};

TEST_F(AreaLightsTest, ALightMovesBetweenAreasAndLeavesOnlyItsOwn) {
  auto a = rt::make<Area>(rt::String(), -1);
  auto b = rt::make<Area>(rt::String(), -1);
  watch(a, "A");
  watch(b, "B");
  rt::Ref<Light> l = light(-20, -20);

  l->addToArea(a);
  l->addToArea(a);  // already there: nothing
  EXPECT_EQ(l->get_area().get(), a.get());
  l->removeFromArea(b);  // not its area: nothing
  l->removeFromArea(nullptr);
  EXPECT_THROW(l->addToArea(nullptr), rt::Throw);  // refused before the light leaves its area
  EXPECT_EQ(l->get_area().get(), a.get());
  l->addToArea(b);
  EXPECT_EQ(events, (std::vector<std::string>{"A added", "A removed", "B added"}));
  EXPECT_EQ(a->lights->objectList->length(), 0);
  ASSERT_EQ(b->lights->objectList->length(), 1);
  EXPECT_EQ(b->lights->get(0).get(), l.get());

  l->removeFromArea(b);
  EXPECT_FALSE(l->get_area());
  EXPECT_EQ(events.back(), "B removed");
  EXPECT_EQ(b->lights->objectList->length(), 0);
}

TEST_F(AreaLightsTest, SettingThePositionMovesTheLeafAndTheSprite) {
  auto a = rt::make<Area>(rt::String(), 100);  // wraps every 1600 pixels
  areatest::AreaFixture::giveView(a);
  rt::Ref<Light> l = light(-20, -20);  // box (-17.5, -20.5): tile (-2, -2)
  l->addToArea(a);
  rt::Ref<platform::display::DisplayObject> sprite = l->getRenderer();
  EXPECT_EQ(inTile(a, -2, -2).size(), 1u);

  l->setPosition(-100, 40);  // box (-97.5, 39.5): tile (-7, 2)
  EXPECT_TRUE(inTile(a, -2, -2).empty());
  EXPECT_EQ(inTile(a, -7, 2).size(), 1u);
  EXPECT_EQ(sprite->get_x(), -100);  // within 128 pixels of the view: not wrapped
  EXPECT_EQ(sprite->get_y(), 40);
  // The sprite goes through the seam placement: far left of the view it
  // shows up one loop width to the right.
  l->setPosition(-400, 40);
  EXPECT_EQ(sprite->get_x(), -400 + 1600);

  sprite->set_x(5);  // moved by someone else: a move to the same place leaves it
  l->setPosition(-400, 40);
  EXPECT_EQ(sprite->get_x(), 5);
}

TEST_F(AreaLightsTest, TheLightLayerShowsTheListAndFollowsIt) {
  auto a = rt::make<Area>(rt::String(), -1);
  rt::Ref<Light> before = light(-8, -8);
  before->addToArea(a);
  auto layer = rt::make<mining::renderer::LightRenderer>(a->lights);
  layer->init(nullptr);
  ASSERT_EQ(layer->get_numChildren(), 1);
  EXPECT_EQ(layer->getChildAt(0).get(), before->renderer.get());

  rt::Ref<Light> after = light(40, -64);
  after->addToArea(a);
  ASSERT_EQ(layer->get_numChildren(), 2);
  EXPECT_EQ(layer->getChildAt(1).get(), after->renderer.get());
  EXPECT_EQ(after->renderer->get_x(), 40);

  before->removeFromArea(a);
  ASSERT_EQ(layer->get_numChildren(), 1);
  EXPECT_EQ(layer->getChildAt(0).get(), after->renderer.get());

  layer->destroy(nullptr);
  before->addToArea(a);
  EXPECT_EQ(layer->get_numChildren(), 1);
}

}  // namespace

namespace {

TEST_F(AreaLightsTest, ScriptsReachLightsByName) {
  auto a = rt::make<Area>(rt::String(), -1);
  const rt::ClassInfo* lightClass = rt::ClassInfo::byName("com.tamsinvoll.mining.world.Light");
  ASSERT_NE(lightClass, nullptr);
  auto info = rt::make<LightInfo>(rt::Xml::parseElement(rt::String(R"(<light/>)")));
  rt::Dynamic args[] = {rt::Dynamic(info), rt::Dynamic(-3), rt::Dynamic(4)};
  rt::Dynamic l(lightClass->create(rt::Args(args, 3)));
  rt::Reflect::callField(l, rt::Atom("addToArea"), {rt::Dynamic(a)});
  EXPECT_EQ(rt::Reflect::getProperty(l, rt::Atom("area")).as<Area>().get(), a.get());
  rt::Reflect::callField(l, rt::Atom("setPosition"), {rt::Dynamic(-30), rt::Dynamic(40)});
  auto box = rt::Reflect::callField(l, rt::Atom("getBounds"), {}).as<platform::geom::Rectangle>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->x, -30.5);
  EXPECT_TRUE(rt::Reflect::callField(l, rt::Atom("intersects"), {rt::Dynamic(box)}).toBool());
  rt::Reflect::callField(l, rt::Atom("removeFromArea"), {rt::Dynamic(a)});
  EXPECT_EQ(a->lights->objectList->length(), 0);
}

}  // namespace
