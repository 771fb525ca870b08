// The object and projectile layers of the area picture: sprites sorted into
// the object layers, fading out when their owners leave, the death effect
// after a kill with the removal's action flag, and projectiles.
#include <gtest/gtest.h>

#include "mining/renderer/AreaViewFixture.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/ObjectLayerRenderer.hpp"
#include "mining/renderer/ProjectilesRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::renderer::AreaRenderer;
using mining::renderer::CollectLoot;
using mining::renderer::ObjectLayerRenderer;
using mining::renderer::ProjectilesRenderer;

class ObjectLayerRendererTest : public areaview::AreaViewFixture {
 protected:
  void SetUp() override {
    AreaViewFixture::SetUp();
    area = ascii_area::AsciiArea{{"#"}}.build();
    renderer = shown(area);
    for (const auto& c : renderer->__children()) {
      if (auto o = rt::as<ObjectLayerRenderer>(c)) objects = o;
      if (auto p = rt::as<ProjectilesRenderer>(c)) projectiles = p;
    }
  }
  void TearDown() override {
    platform::Lib::stage()->removeChild(renderer);
    AreaViewFixture::TearDown();
  }
  rt::Ref<mining::world::Area> area;
  rt::Ref<AreaRenderer> renderer;
  rt::Ref<ObjectLayerRenderer> objects;
  rt::Ref<ProjectilesRenderer> projectiles;
};

TEST_F(ObjectLayerRendererTest, SpritesGoToTheLayerOfTheirObject) {
  ASSERT_TRUE(objects);
  auto top = box(area, 0, 0, 7);
  EXPECT_EQ(objects->get_numChildren(), 7);  // layers 1..7 made on demand
  EXPECT_EQ(top->renderer->parentRaw(), objects->getChildAt(6).get());
  auto back = box(area, 0, 0, 0);
  EXPECT_EQ(back->renderer->parentRaw(), renderer->back.get());
  auto item = box(area, 16, 0, 2);
  auto behind = rt::make<areaview::Box>();
  behind->layer = 2;
  behind->back = true;
  area->addObject(behind);
  auto layer2 = objects->getLayer(2);
  EXPECT_EQ(layer2->getChildAt(0).get(), behind->renderer.get());  // drawn behind its layer
  EXPECT_EQ(layer2->getChildAt(1).get(), item->renderer.get());
  EXPECT_DOUBLE_EQ(item->darkness, 1);
  EXPECT_EQ(item->renderer->get___dispatcher().get(), item.get());
  // An object of another area is not shown here.
  auto elsewhere = ascii_area::AsciiArea{{"#"}}.build();
  auto stranger = box(elsewhere, 0, 0, 2);
  objects->add_object(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_object"), rt::Dynamic(stranger)));
  EXPECT_FALSE(stranger->renderer);
  // Joining the stage again rebuilds the layers from the list, keeping sprites.
  rt::Ref<lerps::LerpSpriteBase> kept = item->renderer;
  platform::Lib::stage()->removeChild(renderer);
  platform::Lib::stage()->addChild(renderer);
  EXPECT_EQ(item->renderer.get(), kept.get());
  EXPECT_EQ(kept->parentRaw(), objects->getLayer(2).get());
}

TEST_F(ObjectLayerRendererTest, ARemovedObjectFadesOutOver10Frames) {
  auto o = box(area, 0, 0, 3);
  rt::Ref<lerps::LerpSpriteBase> sprite = o->renderer;
  area->removeObject(o);
  hubFrame(9);
  EXPECT_TRUE(sprite->parentRaw());
  EXPECT_LT(sprite->get_alpha(), 1);
  hubFrame();
  EXPECT_FALSE(sprite->parentRaw());
}

// Leaving an area while an object there still fades out (a teleport takes
// the view off the stage at once): once the view is dropped, nothing of it
// stays alive, whether or not the fade ever ended.
TEST_F(ObjectLayerRendererTest, AViewLeftWhileASpriteFadesLeavesNothingAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        auto other = ascii_area::AsciiArea{{"#"}}.build();
        auto view = shown(other);
        auto o = box(other, 0, 0, 3);
        other->removeObject(o);
        hubFrame(2);
        platform::Lib::stage()->removeChild(view);
        hubFrame(12);
      },
      2);
}

TEST_F(ObjectLayerRendererTest, AKilledObjectTurnsOpaqueThenDiesWithTheRemovalsFlag) {
  CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto o = box(area, 0, 0, 4);
  rt::Ref<lerps::LerpSpriteBase> sprite = o->renderer;
  sprite->set_alpha(0.5);
  auto killer = rt::make<rt::Anon>();
  orvexfl::TouchAdapter::__is_action_key = true;
  area->removeObject(o, killer);
  orvexfl::TouchAdapter::__is_action_key = false;
  hubFrame(9);
  EXPECT_EQ(CollectLoot::kills->length(), 0);
  EXPECT_GT(sprite->get_alpha(), 0.5);
  hubFrame();
  ASSERT_EQ(CollectLoot::kills->length(), 1);
  rt::Ref<rt::Anon> k = CollectLoot::kills->get(0);
  EXPECT_TRUE(k->get(rt::Atom("actionKey")).toBool());  // the flag of the removal, 10 frames earlier
  EXPECT_EQ(k->get(rt::Atom("killer")).as<rt::Object>().get(), static_cast<rt::Object*>(killer.get()));
  EXPECT_EQ(k->get(rt::Atom("object")).as<rt::Object>().get(), static_cast<rt::Object*>(o.get()));
  EXPECT_EQ(k->get(rt::Atom("area")).as<rt::Object>().get(), static_cast<rt::Object*>(renderer.get()));
  EXPECT_EQ(k->get(rt::Atom("yOffset")).toFloat(), 0);
  EXPECT_TRUE(k->get(rt::Atom("onComplete")).isNull());
  // The flag held before the death effect is back afterwards.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  orvexfl::TouchAdapter::__is_action_key = true;
  objects->kill(nullptr, o, sprite, false);
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(CollectLoot::kills->get(1)->get(rt::Atom("actionKey")).toBool());
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(ObjectLayerRendererTest, AnObjectBackWhileItsSpriteFadesGetsANewSprite) {
  auto o = box(area, 0, 0, 3);
  rt::Ref<lerps::LerpSpriteBase> old = o->renderer;
  area->removeObject(o);
  hubFrame(3);
  area->addObject(o);
  ASSERT_TRUE(o->renderer);
  EXPECT_NE(o->renderer.get(), old.get());
  EXPECT_EQ(o->renderer->parentRaw(), objects->getLayer(3).get());
  hubFrame(10);
  EXPECT_FALSE(old->parentRaw());  // the old one faded on and left
  EXPECT_TRUE(o->renderer->parentRaw());
}

TEST_F(ObjectLayerRendererTest, ASpriteShownElsewhereIsLeftAlone) {
  auto o = box(area, 0, 0, 3);
  auto foreign = rt::make<platform::display::Sprite>();
  foreign->addChild(o->renderer);
  area->removeObject(o);
  hubFrame(12);
  EXPECT_EQ(o->renderer->parentRaw(), foreign.get());
  EXPECT_DOUBLE_EQ(o->renderer->get_alpha(), 1);
}

TEST_F(ObjectLayerRendererTest, ProjectilesShowInOrderAndFadeOverFiveFrames) {
  ASSERT_TRUE(projectiles);
  auto a = rt::make<mining::world::Projectile>();
  auto b = rt::make<mining::world::Projectile>();
  a->range = b->range = 100;  // standing shots that have range left stay
  area->addProjectile(a);
  area->addProjectile(b);
  ASSERT_EQ(projectiles->get_numChildren(), 2);
  EXPECT_EQ(projectiles->getChildAt(0).get(), a->renderer.get());
  EXPECT_EQ(projectiles->getChildAt(1).get(), b->renderer.get());
  area->removeProjectile(a);
  hubFrame(4);
  EXPECT_TRUE(a->renderer->parentRaw());
  hubFrame();
  EXPECT_FALSE(a->renderer->parentRaw());
  // Joining the stage builds the children from the area's list.
  auto layer = rt::make<ProjectilesRenderer>(area);
  layer->addChild(rt::make<platform::display::Sprite>());
  platform::Lib::stage()->addChild(layer);
  ASSERT_EQ(layer->get_numChildren(), 1);
  EXPECT_EQ(layer->getChildAt(0).get(), b->renderer.get());
  platform::Lib::stage()->removeChild(layer);
}

}  // namespace
