// The view of the outside world behind a vehicle's interior: what it draws
// of the area the vehicle stands in, where it places it, how it follows
// the area's structures and the vehicle into another area, and the
// per-frame visibility of the structure pictures.
#include <gtest/gtest.h>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FloorFixture.hpp"
#include "mining/renderer/LightFloorRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/VehicleAreaRenderer.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::renderer::VehicleAreaRenderer;
using mining::structure::Structure;
using mining::world::Area;
using mining::world::RideableInfo;
using mining::world::RideableObject;

class Raft : public RideableObject {
 public:
  Raft(rt::Ref<RideableInfo> info, int32_t x, int32_t y) : RideableObject(info, x, y) { _height = 32; }
  int32_t getLayer() override { return 0; }
  rt::Dynamic getBaseInventory() override { return rt::Dynamic(); }
};

class VehicleAreaRendererTest : public floortest::FloorFixture {
 protected:
  void SetUp() override {
    FloorFixture::SetUp();
    hut = objects_test::structureInfo(R"(<structure id="hut" tile="water" width="32" height="32"/>)");
    wall = objects_test::structureInfo(R"(<structure id="wall" tile="water" width="32" height="32" back="true"/>)");
    auto info = rt::make<RideableInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<raft id="raft"><interior offsetX="40" offsetY="24"/></raft>)")),
        rt::String("")));
    raft = rt::make<Raft>(info, 100, 48);
    pool->addObject(raft);
    inside = rt::make<mining::renderer::AreaRenderer>();
  }
  void TearDown() override {
    raft = nullptr;
    inside = nullptr;
    FloorFixture::TearDown();
  }
  rt::Ref<VehicleAreaRenderer> shown() {
    auto v = rt::make<VehicleAreaRenderer>(inside, raft);
    platform::Lib::current()->addChild(v);
    return v;
  }
  rt::Ref<Structure> build(const rt::Ref<Area>& a, const rt::Ref<mining::structure::StructureInfo>& info,
                           int32_t tx, int32_t ty) {
    auto s = rt::make<Structure>(info, tx * 16, ty * 16);
    a->__addStructure(s, true);
    return s;
  }

  rt::Ref<mining::structure::StructureInfo> hut, wall;
  rt::Ref<Raft> raft;
  rt::Ref<mining::renderer::AreaRenderer> inside;
};

TEST_F(VehicleAreaRendererTest, DrawsTheOutsideAreaDarkened) {
  auto v = shown();
  EXPECT_EQ(v->oldArea, pool);
  EXPECT_DOUBLE_EQ(v->getColorTransform()->redMultiplier, VehicleAreaRenderer::DARKNESS);
  ASSERT_EQ(v->get_numChildren(), 6);
  auto floorAt = [&](int32_t i) { return dynamic_cast<tiles::render::FloorRenderer*>(v->getChildAt(i).get()); };
  ASSERT_NE(floorAt(0), nullptr);
  EXPECT_EQ(floorAt(0)->layer, 3);
  EXPECT_DOUBLE_EQ(floorAt(0)->getColorTransform()->redMultiplier, 0.5);
  EXPECT_NE(dynamic_cast<mining::renderer::WaterFloorRenderer*>(v->getChildAt(1).get()), nullptr);
  EXPECT_EQ(v->getChildAt(2).get(), v->structures.get());
  EXPECT_EQ(floorAt(3)->layer, 0);
  EXPECT_EQ(floorAt(4)->layer, 1);
  EXPECT_NE(dynamic_cast<mining::renderer::LightFloorRenderer*>(v->getChildAt(5).get()), nullptr);
  EXPECT_EQ(v->back->get_numChildren(), 0);
}

TEST_F(VehicleAreaRendererTest, AViewDroppedWithItsOutsidePictureIsFreed) {
  // The outside picture sits in the interior's view and knows it: a view
  // dropped with the picture inside leaves neither behind.
  rt::WeakRef<mining::renderer::AreaRenderer> view;
  rt::WeakRef<VehicleAreaRenderer> picture;
  {
    auto v = rt::make<VehicleAreaRenderer>(inside, raft);
    inside->addChild(v);
    platform::Lib::current()->addChild(inside);
    EXPECT_EQ(v->get_renderer(), inside);
    platform::Lib::current()->removeChild(inside);
    view = inside;
    picture = v;
    inside = nullptr;
  }
  rt::collectCycles();
  EXPECT_FALSE(picture.lock());
  EXPECT_FALSE(view.lock());
}

TEST_F(VehicleAreaRendererTest, WhatTheOutsideDefinitionLeavesOut) {
  auto dark = area("cave", R"(<area id="cave" lightTiles="false" backDarkness="0.25"/>)");
  pool->removeObject(raft);
  dark->addObject(raft);
  auto v = shown();
  EXPECT_EQ(v->oldArea, dark);
  EXPECT_DOUBLE_EQ(v->getChildAt(0)->getColorTransform()->redMultiplier, 0.25);
  for (int32_t i = 0; i < v->get_numChildren(); ++i)
    EXPECT_EQ(dynamic_cast<mining::renderer::LightFloorRenderer*>(v->getChildAt(i).get()), nullptr);
}

TEST_F(VehicleAreaRendererTest, AVehicleInNoAreaLeavesTheViewEmpty) {
  pool->removeObject(raft);
  auto v = shown();
  EXPECT_EQ(v->oldArea, nullptr);
  EXPECT_EQ(v->get_numChildren(), 0);
  frame();  // the visibility pass has nothing to do
  pool->addObject(raft);
  EXPECT_EQ(v->oldArea, pool);
  EXPECT_EQ(v->get_numChildren(), 6);
}

TEST_F(VehicleAreaRendererTest, ThePictureMovesAgainstTheVehicle) {
  auto v = shown();
  // x = offsetX - xPos, y = offsetY - yTile + height - 16.
  EXPECT_EQ(v->get_x(), 40 - 100);
  EXPECT_EQ(v->get_y(), 24 - 48 + 32 - 16);
  EXPECT_EQ(v->back->get_x(), v->get_x());
  EXPECT_EQ(v->back->get_y(), v->get_y());
  const size_t children = v->get_numChildren();
  raft->setPosition(68, 16);
  EXPECT_EQ(v->get_x(), 40 - 68);  // moving left moves the picture right
  EXPECT_EQ(v->get_y(), 24 - 16 + 32 - 16);
  EXPECT_EQ(v->back->get_x(), 40 - 68);
  EXPECT_EQ(static_cast<size_t>(v->get_numChildren()), children);  // not rebuilt
  EXPECT_EQ(v->oldArea, pool);
}

TEST_F(VehicleAreaRendererTest, StructurePicturesFollowTheOutsideArea) {
  auto h = build(pool, hut, 2, 1);
  auto w = build(pool, wall, 5, 1);
  auto v = shown();
  ASSERT_NE(h->__backRenderer, nullptr);
  EXPECT_EQ(h->__backRenderer->parentRaw(), v->structures.get());
  EXPECT_EQ(w->__backRenderer->parentRaw(), v->back.get());
  EXPECT_EQ(h->__backRenderer->get_x(), 32 + 8);  // centred: a picture one tile wide on two tiles

  auto late = build(pool, hut, 8, 1);  // drawn at once
  EXPECT_EQ(late->__backRenderer->parentRaw(), v->structures.get());
  pool->removeStructure(h);
  EXPECT_EQ(h->__backRenderer, nullptr);
  EXPECT_EQ(v->structures->get_numChildren(), 1);

  // A picture moved elsewhere is left where it is.
  auto elsewhere = rt::make<platform::display::Sprite>();
  elsewhere->addChild(late->__backRenderer);
  auto picture = late->__backRenderer;
  pool->removeStructure(late);
  EXPECT_EQ(late->__backRenderer, picture);
  EXPECT_EQ(picture->parentRaw(), elsewhere.get());

  // Rebuilding replaces each picture, taking the old one off its parent.
  auto before = w->__backRenderer;
  v->updateStructures();
  EXPECT_NE(w->__backRenderer, before);
  EXPECT_EQ(before->parentRaw(), nullptr);
  EXPECT_EQ(v->back->get_numChildren(), 1);
}

TEST_F(VehicleAreaRendererTest, OnlyStructuresInViewAreShown) {
  auto near = build(pool, hut, 6, 3);
  auto far = build(pool, hut, 6000, 3);
  auto v = shown();
  EXPECT_TRUE(near->__backRenderer->get_visible());
  EXPECT_FALSE(far->__backRenderer->get_visible());
  // The vehicle moves far along: the view follows it.
  raft->setPosition(6000 * 16 - 20, 48);
  frame();
  EXPECT_FALSE(near->__backRenderer->get_visible());
  EXPECT_TRUE(far->__backRenderer->get_visible());
}

TEST_F(VehicleAreaRendererTest, AnotherAreaRebuildsTheViewAndItsSky) {
  auto v = shown();
  // The backdrop the running game shows behind the interior now (no sky).
  mining::renderer::Parallax::instance = nullptr;
  auto backdrop = rt::make<platform::display::Sprite>();
  app->container->addDisplay(backdrop, 0, true);
  ASSERT_NE(backdrop->parentRaw(), nullptr);
  auto sea = area("sea", R"(<area id="sea"/>)");
  auto s = build(sea, hut, 1, 1);
  pool->removeObject(raft);
  sea->addObject(raft);
  EXPECT_EQ(v->oldArea, sea);
  ASSERT_NE(s->__backRenderer, nullptr);
  EXPECT_EQ(s->__backRenderer->parentRaw(), v->structures.get());
  // The game switched the sky: the backdrop in use was taken off.
  EXPECT_EQ(backdrop->parentRaw(), nullptr);
  EXPECT_FALSE(areatest::AreaFixture::logged("Main.switchBg is not available yet"));
  // The old area is no longer heard.
  auto old = build(pool, hut, 3, 3);
  EXPECT_EQ(old->__backRenderer, nullptr);

  // Off the stage nothing is heard any more, and the pictures stay.
  platform::Lib::current()->removeChild(v);
  EXPECT_EQ(v->oldArea, nullptr);
  auto after = build(sea, hut, 4, 4);
  EXPECT_EQ(after->__backRenderer, nullptr);
  EXPECT_NE(s->__backRenderer, nullptr);
  const double x = v->get_x();
  raft->setPosition(0, 0);
  EXPECT_EQ(v->get_x(), x);
}

}  // namespace
