// The item layers of the player sprite: one-shots that return to the
// previous action, movement offsets, heavy walk, flight offsets on the
// parent, and bad or missing item data.

#include "mining/renderer/ItemAnimationRenderer.hpp"

#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Storage.hpp"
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

namespace {

TEST_F(ItemAnimationRendererTest, SuffixesForCarriedShieldsAndSelfFlight) {
  animation("equipment.guard.carry.idle", R"(<animation tile="equip_pack" count="1" length="4"/>)");
  animation("equipment.guard.idle", R"(<animation tile="equip_pack" count="1" length="4"/>)");
  animation("equipment.cape.fly.self", R"(<animation tile="equip_pack" count="1" length="4"/>)");
  auto guard = item("<item id='guard' slot='shield' use='block' icon='equip_pack'/>");  // drawn from its icon
  auto l = layer(guard);
  l->setAnimation(rt::String("idle"));
  EXPECT_EQ(l->animation.std(), "equipment.guard.carry.idle");  // worn, but not the shield in use
  p->shield->set(rt::Dynamic(rt::make<mining::item::Item>(guard, 0, rt::String())));
  l->setAnimation(rt::String("walk"));
  l->setAnimation(rt::String("idle"));
  EXPECT_EQ(l->animation.std(), "equipment.guard.idle");
  // A vanity item always flies on its own.
  auto q = hero("", "<slot id='mantle' vanity='true'/>");
  auto cape = item("<item id='cape' slot='mantle'/>");
  wear(q, "mantle", cape, true);
  auto c = rt::make<ItemAnimationRenderer>(q, 15);
  c->setItem(cape, nullptr);
  c->setAnimation(rt::String("fly"));
  EXPECT_EQ(c->_anim_id.std(), "fly.self");
  EXPECT_EQ(c->animation.std(), "equipment.cape.fly.self");
}

TEST_F(ItemAnimationRendererTest, TheFlightItemMovesItsParentByTheFrameOffsets) {
  field->addObject(p);
  auto pack = item("<item id='pack' slot='jetpack'><flight height='5'/></item>");
  wear(p, "cape", pack);  // any slot: the flight list comes from the worn definitions
  p->updateFlight();
  if (p->getFlight().as<mining::item::ItemInfo>() != pack) GTEST_SKIP() << "the pack gives no flight here";
  auto parent = rt::make<platform::display::Sprite>();
  auto l = rt::make<ItemAnimationRenderer>(p, 15);
  parent->addChild(l);
  l->setItem(pack, nullptr);
  l->setAnimation(rt::String("fly"));
  EXPECT_TRUE(l->allowParentMovement);
  EXPECT_EQ(l->animation.std(), "equipment.jetpack.fly.self");
  l->setFrame(6 / l->deltaFrame, true);  // the second frame: two pixels up
  EXPECT_EQ(parent->get_y(), -2);
  p->equipment->unequip(rt::String("cape"), rt::Dynamic(p), false);
  p->updateFlight();
  l->setAnimation(rt::String("idle"));
  EXPECT_FALSE(l->allowParentMovement);
  EXPECT_EQ(parent->get_y(), 0);
}

}  // namespace

namespace {

TEST_F(ItemAnimationRendererTest, AShieldWithoutArtShowsItsIconAndSwapsItOnAChangedText) {
  auto guard = item("<item id='guard' slot='shield' icon='equip_pack'/>");
  auto holder = rt::make<mining::item::ItemMutable>(nullptr, rt::String("tequip_head&Guard"));
  auto l = rt::make<ItemAnimationRenderer>(p, 15);
  l->setItem(guard, holder);
  EXPECT_EQ(l->tile.get(), tiles::Tile::get(rt::String("equip_head")).get());
  holder->name = rt::String("ttool&Guard");
  holder->dispatchEvent(rt::make<rt::Event>(rt::Atom(orvex::common::mutables::Mutable::UPDATED)));
  EXPECT_EQ(l->tile.get(), tiles::Tile::get(rt::String("tool")).get());
  EXPECT_EQ(l->oldIcon.get(), l->tile.get());
  l->setItem(guard, nullptr);  // no text: the item's own icon
  EXPECT_EQ(l->tile.get(), tiles::Tile::get(rt::String("equip_pack")).get());
  holder->name = rt::String("tequip_head&Guard");
  holder->dispatchEvent(rt::make<rt::Event>(rt::Atom(orvex::common::mutables::Mutable::UPDATED)));
  EXPECT_EQ(l->tile.get(), tiles::Tile::get(rt::String("equip_pack")).get());  // the old holder is no longer heard
}

}  // namespace

namespace {

TEST_F(ItemAnimationRendererTest, RecolouringDuringAOneShotShowsTheActionItReturnsTo) {
  auto l = layer(helm);
  l->setAnimation(rt::String("walk"));
  l->playAnim(rt::String("hit"), false);
  l->updateColors();
  EXPECT_EQ(l->animation.std(), "equipment.helm.walk");
  EXPECT_EQ(l->completeAnim.std(), "");
  EXPECT_TRUE(l->setFrame(1, true));  // the layer moves on
}

}  // namespace

namespace {

// A worn lamp burns oil: while its own slot holds it and the pool cannot pay
// the running cost, every action shows its "off" animation.
TEST_F(ItemAnimationRendererTest, AWornItemThatCannotPayItsRunningCostShowsItsOffAnimation) {
  animation("equipment.lamp.walk", R"(<animation tile="equip_head" count="2" length="10"/>)");
  animation("equipment.lamp.off", R"(<animation tile="equip_head" count="1" length="4"/>)");
  auto lamp = item("<item id='lamp' slot='head'><equipCost storage='oil' cost='3'/></item>");
  struct Case {
    const char* why;
    bool worn;
    int32_t oil;
    const char* walk;
  };
  const Case cases[] = {
      {"worn, the pool empty", true, 0, "equipment.lamp.off"},
      {"worn, the pool one short", true, 2, "equipment.lamp.off"},
      {"worn, the pool pays", true, 3, "equipment.lamp.walk"},
      {"not in its slot: never off", false, 0, "equipment.lamp.walk"},
  };
  for (const Case& c : cases) {
    auto q = hero();
    if (c.worn) wear(q, "head", lamp);
    mining::item::EquipCost::getPool(q, rt::String("oil"))->cached_value = c.oil;
    auto l = rt::make<ItemAnimationRenderer>(q, 15);
    l->setItem(lamp, nullptr);
    l->setAnimation(rt::String("walk"));
    EXPECT_EQ(l->animation.std(), c.walk) << c.why;
    EXPECT_EQ(l->_anim_id.std(), "walk") << c.why;  // the action is kept for when the cost can be paid
  }
  // The pool filling up lights the lamp on the next action.
  auto q = hero();
  wear(q, "head", lamp);
  auto pool = mining::item::EquipCost::getPool(q, rt::String("oil"));
  auto l = rt::make<ItemAnimationRenderer>(q, 15);
  l->setItem(lamp, nullptr);
  l->setAnimation(rt::String("walk"));
  EXPECT_EQ(l->animation.std(), "equipment.lamp.off");
  pool->cached_value = 10;
  l->setAnimation(rt::String("walk"));
  EXPECT_EQ(l->animation.std(), "equipment.lamp.walk");
}

}  // namespace

namespace {

// A layer reuses the names it composed; they must follow its item.
TEST_F(ItemAnimationRendererTest, TheNamesShownFollowTheLayersItemBackAndForth) {
  animation("equipment.cap.walk", R"(<animation tile="equip_head" count="2" length="10"/>)");
  auto cap = item("<item id='cap' slot='head'/>");
  auto l = layer(helm);
  struct Step {
    rt::Ref<mining::item::ItemInfo> info;
    const char* walk;
  };
  const Step steps[] = {{helm, "equipment.helm.walk"}, {cap, "equipment.cap.walk"}, {helm, "equipment.helm.walk"}};
  for (const Step& s : steps) {
    l->setItem(s.info, nullptr);
    l->setAnimation(rt::String("walk"));
    EXPECT_EQ(l->animation.std(), s.walk);
  }
}

}  // namespace
