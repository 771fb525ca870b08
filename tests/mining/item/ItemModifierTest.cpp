// Modifier items, projectile cycling, lights, tints and animation ids of
// item definitions.

#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::item::ItemInfo;

// Loads item definitions from short XML texts and checks what they answer for a custom name, whose
// m token names a modifier item. Modifier values, icons, lights and tints all go through that
// lookup by id, so a test registers the modifier before it asks. The remaining tests cover the
// choice of projectile and the fallback of animation ids, which depends on the animations
// registered beforehand. Statics are reset around each test, and the trace function is swapped for
// one that drops its input.
class ItemModifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    old = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  }
  void TearDown() override {
    rt::Trace::setFunction(old);
    rt::ClassInfo::resetAllStatics();
  }
  // Goes through the registry and not just the constructor, because modifiers and parents are
  // found there by id.
  static rt::Ref<ItemInfo> load(const std::string& xml) {
    auto x = rt::Xml::parseElement(rt::String(xml));
    ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(x, rt::String()));
    return ItemInfo::_get(x->get(rt::String("id")));
  }
  // Registers an empty animation; the fallback checks need only its id to exist.
  static void anim(const char* id) {
    tiles::TileAnimation::setAnimation(rt::String(id), rt::Xml::parseElement(rt::String("<animation/>")));
  }
  static rt::String s(const char* t) { return rt::String(t); }
  rt::TraceFn old = nullptr;
};

TEST_F(ItemModifierTest, ModifierItemsAreFoundThroughKeyM) {
  auto ruby = load("<item id='ruby'><modifiers color='ff0000' attack='2'><light tile='red'/></modifiers></item>");
  // Has modifyTransform but no modifiers element: it counts as a modifier item, yet getMod gives
  // null for it, so callers must handle that pair.
  auto gear = load("<item id='gear'><modifyTransform/></item>");
  auto bow = load("<item id='bow' range='5'/>");
  auto sword = load("<item id='sword'><light tile='plain'/></item>");
  // A text without an m token and one whose m token is empty both name no modifier.
  EXPECT_FALSE(ItemInfo::getMod(s("tx&")));
  EXPECT_FALSE(ItemInfo::getMod(s("m&")));
  // A custom name can come from any text: a modifier naming no item is not a failed run.
  mining::Main::error = false;
  EXPECT_FALSE(ItemInfo::getMod(s("mgone&")));
  EXPECT_FALSE(mining::Main::error);
  ASSERT_TRUE(ItemInfo::getMod(s("mruby&")));
  EXPECT_EQ(ItemInfo::getMod(s("mruby&"))->get(s("attack")).std(), "2");
  EXPECT_EQ(ItemInfo::getModItem(s("mgear&")), gear);
  EXPECT_FALSE(ItemInfo::getMod(s("mgear&")));
  EXPECT_TRUE(ItemInfo::hasModifiers(ruby));
  EXPECT_TRUE(ItemInfo::hasModifiers(gear));
  EXPECT_FALSE(ItemInfo::hasModifiers(sword));
  EXPECT_TRUE(ruby->canModify(sword));
  EXPECT_FALSE(ruby->canModify(bow));
  // An item without modifiers of its own can modify nothing, not even itself.
  EXPECT_FALSE(sword->canModify(sword));
  // The modifier's attribute wins over the definition's own.
  EXPECT_EQ(sword->getValue(s("mruby&"), s("attack")).std(), "2");
  // With no modifier and no attribute of its own, the answer is null and not an empty text.
  EXPECT_TRUE(sword->getValue(s("&"), s("attack")).isNull());
  // Lights: the modifier's own, cached per text; the definition's otherwise.
  auto red = sword->getLight(s("mruby&"));
  ASSERT_TRUE(red);
  EXPECT_EQ(red->tile.std(), "red");
  // Equality here is of the object: the second question gets the light cached by the first.
  EXPECT_EQ(sword->getLight(s("mruby&")), red);
  EXPECT_EQ(sword->getLight(s("mgear&")), sword->light);
  EXPECT_EQ(sword->getLight(s("Named")), sword->light);
  EXPECT_EQ(sword->cachedLights->keys().size(), 1u);  // only texts with a modifier element
}

TEST_F(ItemModifierTest, ProjectilesCycleOnlyWhenAsked) {
  auto multi = load("<item id='m' multiProjectile='true'><projectile n='1'/><projectile n='2'/><projectile n='3'/></item>");
  std::string seen;
  // Five calls on three elements wrap round after the third: 1, 2, 3, 1, 2.
  for (int i = 0; i < 5; ++i) seen += multi->getProjectile()->get(s("n")).std();
  EXPECT_EQ(seen, "12312");
  // The next call would have given 3; the reset starts again at the first element.
  multi->resetProjectile();
  EXPECT_EQ(multi->getProjectile()->get(s("n")).std(), "1");
  // Without multiProjectile the position does not move, so repeated calls give the first element.
  auto plain = load("<item id='p' fireAll='yes'><projectile n='1'/><projectile n='2'/></item>");
  EXPECT_EQ(plain->getProjectile()->get(s("n")).std(), "1");
  EXPECT_EQ(plain->getProjectile()->get(s("n")).std(), "1");
  // With no projectile element the result is null, whatever fireAll says.
  EXPECT_FALSE(load("<item id='e' fireAll='true'/>")->getProjectile());
}

TEST_F(ItemModifierTest, TintsFollowParameterThenModifier) {
  load("<item id='dim'><modifiers colorScale='0.5'/></item>");
  auto lamp = load("<item id='lamp' color='ff8000'/>");
  auto sprite = rt::make<platform::display::Sprite>();
  lamp->tint(sprite, rt::String());
  auto ct = sprite->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 1.0);
  // Each channel is divided by 255: ff8000 gives 1, 128/255 and 0.
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 128 / 255.0);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0.0);
  // The c token replaces the item's own colour, and the modifier's scale is applied on top: green
  // is 255/255 * 0.5 = 0.5.
  lamp->tint(sprite, s("c00ff00,mdim&"));
  ct = sprite->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 0.0);
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 0.5);

  auto p = rt::make<mining::world::Projectile>();
  p->color = 0x80FF40;
  load("<item id='white'/>")->tintProjectile(p, rt::String());
  // A white item leaves the projectile's colour as it was.
  EXPECT_EQ(p->color, 0x80FF40);
  EXPECT_DOUBLE_EQ(p->colorScale, 1.0);
  lamp->tintProjectile(p, s("mdim&"));
  // The two colours are multiplied channel by channel: 80 by ff gives 80, ff by 80 gives 80, 40 by
  // 00 gives 00. The scale is stored beside the colour and does not darken it.
  EXPECT_EQ(p->color, 0x808000);
  EXPECT_DOUBLE_EQ(p->colorScale, 0.5);
}

TEST_F(ItemModifierTest, AnimationIdsFallBackThroughParentsAndStopAtCycles) {
  anim("base.idle");
  anim("equipment.hat.walk");
  anim("equipment.head.idle");
  load("<item id='base'/>");
  auto kid = load("<item id='kid' extends='base'/>");
  EXPECT_EQ(kid->getAnim(s("idle")).std(), "base.idle");
  // When neither the item nor its parent has the animation, the id falls back to single.
  EXPECT_EQ(kid->getAnim(s("run")).std(), "single");
  // Names b before b exists; b then names a, which closes the cycle that the search has to leave.
  load("<item id='a' extends='b'/>");
  auto b = load("<item id='b' extends='a'/>");
  EXPECT_EQ(b->getAnim(s("idle")).std(), "single");
  EXPECT_EQ(b->getEquipAnim(rt::String(), s("walk")).std(), "single");
  EXPECT_EQ(b->getEquipAnim(rt::String(), s("death")).std(), "hidden");
  auto hat = load("<item id='hat' slot='head'/>");
  // The item's own id is tried before its slot.
  EXPECT_EQ(hat->getEquipAnim(rt::String(), s("walk")).std(), "equipment.hat.walk");
  // Nothing is registered for jump under hat or head, so the slot's idle animation stands in.
  EXPECT_EQ(hat->getEquipAnim(rt::String(), s("jump")).std(), "equipment.head.idle");
  // A missing death animation gives hidden and does not fall back to the slot's idle one.
  EXPECT_EQ(hat->getEquipAnim(rt::String(), s("death")).std(), "hidden");
}

TEST_F(ItemModifierTest, IconsPreferTheParameterTileThenTheModifierAndTintUnlessTold) {
  for (const char* id : {"rock", "gem", "plain"})
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  anim("spin");
  load("<item id='shiny'><modifiers icon='gem' color='000000'/></item>");
  auto lamp = load("<item id='lamp' icon='plain' iconOffsetY='-3'/>");
  // The t token wins over the modifier's icon even though the m token stands before it.
  EXPECT_EQ(lamp->getIcon(s("mshiny,trock&")), tiles::Tile::_get(s("rock")));
  EXPECT_EQ(lamp->getIcon(s("mshiny&")), tiles::Tile::_get(s("gem")));
  EXPECT_EQ(lamp->getIcon(rt::String()), tiles::Tile::_get(s("plain")));
  auto icon = lamp->makeIcon(s("mshiny&"));
  EXPECT_DOUBLE_EQ(icon->get_y(), -3);
  // The modifier's colour 000000 brings the multiplier down to 0.
  EXPECT_DOUBLE_EQ(icon->getColorTransform()->redMultiplier, 0.0);
  // The same black modifier has no effect on this icon, and an offset that is no number counts as
  // 0.
  auto untinted = load("<item id='raw' icon='plain' tintIcon='false' iconOffsetY='x'/>")->makeIcon(s("mshiny&"));
  EXPECT_DOUBLE_EQ(untinted->get_y(), 0);
  EXPECT_DOUBLE_EQ(untinted->getColorTransform()->redMultiplier, 1.0);
  auto spinning = load("<item id='top' icon='plain' animation='spin'/>");
  EXPECT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(spinning->makeIcon(rt::String())));
  // Without a tile, the animation alone does not make an animated icon.
  auto tileless = load("<item id='ghost' animation='spin'/>");
  EXPECT_FALSE(rt::as<tiles::render::StaticPlayAnimation>(tileless->makeIcon(rt::String())));
  EXPECT_DOUBLE_EQ(tileless->getFPS(), 10.0);
}

}  // namespace
