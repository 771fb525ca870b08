// The item layers of the player sprite: one-shots that return to the
// previous action, movement offsets, heavy walk, flight offsets on the
// parent, and bad or missing item data.

#include "mining/renderer/ItemAnimationRenderer.hpp"

#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/PlayerSpriteFixture.hpp"

namespace {

using mining::renderer::ItemAnimationRenderer;

class ItemAnimationRendererTest : public spritetest::PlayerSpriteFixture {
 protected:
  void SetUp() override {
    PlayerSpriteFixture::SetUp();
    p = hero();
    // A helmet with a walk of 20 and a hit of 6.
    animation("equipment.helm.walk", R"(<animation tile="equip_head" count="2" length="10"/>)");
    animation("equipment.helm.hit", R"(<animation tile="equip_head" count="2" length="3"/>)");
    helm = item("<item id='helm' slot='head'/>");
  }
  rt::Ref<ItemAnimationRenderer> layer(const rt::Ref<mining::item::ItemInfo>& info) {
    auto l = rt::make<ItemAnimationRenderer>(p, 15);
    l->setItem(info, nullptr);
    return l;
  }
  rt::Ref<mining::Player> p;
  rt::Ref<mining::item::ItemInfo> helm;
};

TEST_F(ItemAnimationRendererTest, AOneShotPlaysOnceThenThePreviousActionReturns) {
  auto l = layer(helm);
  l->setAnimation(rt::String("walk"));
  EXPECT_EQ(l->animation.std(), "equipment.helm.walk");
  l->playAnim(rt::String("hit"), false);
  EXPECT_EQ(l->animation.std(), "equipment.helm.hit");
  EXPECT_EQ(l->completeAnim.std(), "walk");
  l->playAnim(rt::String("idle"), true);  // during the one-shot: only what follows changes
  EXPECT_EQ(l->animation.std(), "equipment.helm.hit");
  EXPECT_EQ(l->completeAnim.std(), "idle");
  const double length = l->getMaxFrame();
  l->setFrame(length * 0.5, true);
  EXPECT_EQ(l->animation.std(), "equipment.helm.hit");
  l->setFrame(length * 2, true);  // clamped at the end: over
  EXPECT_EQ(l->animation.std(), "equipment.head.idle");
  EXPECT_EQ(l->completeAnim.std(), "");
  l->playAnim(rt::String("hit"), true);  // looping replaces for good
  l->setFrame(length * 3, true);
  EXPECT_EQ(l->animation.std(), "equipment.helm.hit");
}

TEST_F(ItemAnimationRendererTest, AOneShotThatCannotAdvanceEndsAtOnce) {
  // An empty "equip_fps" is the rate 0: the layer never advances, so a one-shot on it
  // would never end and the layer would stay on it.
  auto l = layer(item("<item id='helm' slot='head' equip_fps=''/>"));
  EXPECT_EQ(l->deltaFrame, 0);
  l->setAnimation(rt::String("walk"));
  l->playAnim(rt::String("hit"), false);
  EXPECT_EQ(l->completeAnim.std(), "");
  EXPECT_EQ(l->animation.std(), "equipment.helm.walk");
  l->setAnimation(rt::String("idle"));
  EXPECT_EQ(l->animation.std(), "equipment.head.idle");
}

TEST_F(ItemAnimationRendererTest, BadOrMissingItemDataIsLoggedAndFallsBack) {
  auto l = layer(item("<item id='helm' slot='head' equip_fps='fast'/>"));
  EXPECT_TRUE(logged("Invalid equip_fps of item helm: fast"));
  EXPECT_DOUBLE_EQ(l->deltaFrame, 15.0 / 60);
  lines().clear();
  auto plain = layer(item("<item id='bare'/>"));
  plain->setAnimation(rt::String("idle"));
  EXPECT_EQ(plain->animation.std(), "single");
  plain->setAnimation(rt::String("walk"));
  EXPECT_EQ(plain->animation.std(), "single");
  EXPECT_FALSE(logged("No Animation found"));
  auto empty = layer(nullptr);
  empty->setAnimation(rt::String("walk"));
  EXPECT_FALSE(empty->get_visible());
  EXPECT_FALSE(empty->animation);
}

TEST_F(ItemAnimationRendererTest, WalkingMovesTheLayerByTheMovementFrames) {
  auto l = layer(helm);
  l->setAnimation(rt::String("walk"));
  ASSERT_TRUE(l->movement);
  EXPECT_EQ(l->movement->id.std(), "equipment.walk");
  l->setAnimation(rt::String("idle"));
  EXPECT_FALSE(l->movement);
  EXPECT_EQ(l->get_y(), 0);
  // Through the layered sprite: time 6 of the body's walk is the bobbing frame.
  wear(p, "head", helm);
  auto r = rt::make<mining::renderer::PlayerRendererBase>(p);
  r->change_equipment();
  r->setAnimation(rt::String("walk"));
  auto head = r->sprite->items->get(rt::String("head"));
  r->incFrame(6 / r->sprite->sprite->deltaFrame, true);
  EXPECT_EQ(head->get_y(), -1);
}

TEST_F(ItemAnimationRendererTest, AnOverweightWalkUsesAHeavyVariantOnlyWhenRegistered) {
  p->inventory->weight = p->capacity->get().toInt() + 1;
  auto l = layer(helm);
  l->setAnimation(rt::String("walk"));
  EXPECT_EQ(l->animation.std(), "equipment.helm.walk");
  animation("equipment.helm.walk.heavy", R"(<animation tile="equip_head" count="2" length="20"/>)");
  l->setAnimation(rt::String("idle"));
  l->setAnimation(rt::String("walk"));
  EXPECT_EQ(l->animation.std(), "equipment.helm.walk.heavy");
}

}  // namespace
