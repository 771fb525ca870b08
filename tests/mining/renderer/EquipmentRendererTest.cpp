// The held-item layer: arm tiles cut from the item's arm sheet, the arm tint
// and its divisor, slot-specific held animations, and the projectile layer.

#include "mining/renderer/EquipmentRenderer.hpp"

#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/renderer/PlayerRendererBaseArmTile.hpp"
#include "mining/renderer/PlayerSpriteFixture.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace {

using mining::renderer::EquipmentRenderer;
using mining::renderer::_PlayerRendererBase::ArmTile;

// Builds held-item layers on the fixture's heroes and items. The tests drive the layer directly
// through setItem, setAnimation and setFrame and then read its arms, animation name and
// projectile.
class EquipmentRendererTest : public spritetest::PlayerSpriteFixture {
 protected:
  // Gives a visible layer with its item set but no action chosen, so tests that look at the
  // animation call setAnimation themselves.
  rt::Ref<EquipmentRenderer> held(const rt::Ref<mining::Player>& p, const char* xmlText) {
    auto e = rt::make<EquipmentRenderer>(p, 15);
    e->setItem(item(xmlText), nullptr);
    e->set_visible(true);
    return e;
  }
};

// The base divides the tint's channels, so zero or text must never reach it. A missing attribute
// quietly gives 163, while an empty, non-numeric, zero or negative one gives 163 and a log line.
TEST_F(EquipmentRendererTest, TheArmDivisorIsAlwaysAUsableNumber) {
  struct Case {
    const char* attr;
    int32_t base;
    bool logs;
  } cases[] = {
      {"", 163, false},
      {"eqArmBase='255'", 255, false},
      {"eqArmBase=''", 163, true},
      {"eqArmBase='pale'", 163, true},
      {"eqArmBase='0'", 163, true},
      {"eqArmBase='-4'", 163, true},
  };
  for (const Case& c : cases) {
    lines().clear();
    auto p = hero(c.attr);
    // The skin colour is set before the layer is made, as nothing later in the loop asks for a new
    // tint. 0xFF8000 has red 255 and green 128, so base 255 gives multipliers 1 and about 0.502,
    // and base 163 gives about 1.564 and 0.785.
    p->colors->set(rt::String("skin"), 0xFF8000);
    auto e = rt::make<EquipmentRenderer>(p, 15);
    EXPECT_EQ(e->base, c.base) << c.attr;
    EXPECT_EQ(logged("Invalid eqArmBase"), c.logs) << c.attr;
    EXPECT_DOUBLE_EQ(e->arms->getColorTransform()->redMultiplier, 255.0 / c.base) << c.attr;
    EXPECT_DOUBLE_EQ(e->arms->getColorTransform()->greenMultiplier, 128.0 / c.base) << c.attr;
  }
}

TEST_F(EquipmentRendererTest, ArmsShowForItemsWithAnArmSheetAndFollowTheHeldLayer) {
  auto p = hero();
  auto e = held(p, "<item id='tool' slot='pickaxe' arms='tool_arms'/>");
  e->setAnimation(rt::String("idle"));
  EXPECT_TRUE(e->arms_visible);
  EXPECT_TRUE(e->arms->get_visible());
  auto armTile = rt::as<ArmTile>(e->arms->tile);
  ASSERT_TRUE(armTile);
  EXPECT_EQ(e->arms->animation, e->animation);
  e->set_x(3);
  // The arms' place is read only after a frame has been set, so this pins x and frame together,
  // not the effect of set_x alone.
  e->setFrame(2);
  EXPECT_EQ(e->arms->frame, e->frame);
  EXPECT_EQ(e->arms->get_x(), 3);
  e->set_visible(false);
  EXPECT_FALSE(e->arms->get_visible());
  // Shown again first, so that the hidden arms further down come from the item without an arm
  // sheet and not from the hidden layer.
  e->set_visible(true);
  e->setItem(item("<item id='tool' slot='pickaxe' arms='tool_arms' color='ff0000'/>"), nullptr);
  EXPECT_EQ(e->arms->tile.get(), armTile.get());  // the same sheet keeps its arm tile
  e->setItem(item("<item id='tool' slot='pickaxe'/>"), nullptr);
  EXPECT_FALSE(e->arms->get_visible());
  e->setItem(item("<item id='tool' slot='pickaxe' arms='nosuch'/>"), nullptr);
  EXPECT_FALSE(e->arms_visible);
  // The player can refuse arms too: the same item that showed them above shows none here.
  auto q = hero("allowEqArms='false'");
  EXPECT_FALSE(held(q, "<item id='tool' slot='pickaxe' arms='tool_arms'/>")->arms_visible);
}

TEST_F(EquipmentRendererTest, ArmPosesComeFromTheCumulativeEnds) {
  animation("arms.wide", R"(<animation tile="tool_arms"><frame x="0" length="2"/><frame x="3" length="3"/></animation>)");
  ArmTile wide(rt::String("arms.wide"));  // cumulative ends 2 and 5
  struct Case {
    int32_t cell;
    int32_t pose;
  } cases[] = {{0, 0}, {1, 0}, {2, 3}, {4, 3}, {9, 3}};
  // The first end greater than the cell picks the pose: cells 0 and 1 lie below 2 and give x 0,
  // cells 2 to 4 lie below 5 and give x 3. Cell 9 is past the last end and keeps the last pose.
  for (const Case& c : cases) EXPECT_EQ(wide.pose(c.cell)->x, c.pose) << c.cell;
  lines().clear();
  ArmTile fallback(rt::String("tool"));  // a sheet without its own animation uses "single"
  EXPECT_EQ(fallback.anim.get(), tiles::TileAnimation::get(rt::String("single")).get());
  EXPECT_EQ(fallback.getTileWidth(0, 0), 16);
  EXPECT_EQ(fallback.getTileHeight(0, 0), 24);
  // A null sheet name leaves the arm tile without a tile, and pose then answers null, which
  // callers have to expect.
  ArmTile none{rt::String()};
  EXPECT_FALSE(none.tile);
  EXPECT_FALSE(none.pose(0));
}

TEST_F(EquipmentRendererTest, SlotAnimationsComeFirstAndANullActionKeepsTheAction) {
  auto p = hero();
  animation("equipment.tool.weapon", R"(<animation tile="tool" count="1" length="4"/>)");
  animation("equipment.tool.weapon.idle", R"(<animation tile="tool" count="1" length="4"/>)");
  // Only weapon animations were registered for this tool, so in the pickaxe slot the name falls
  // back to the slot's general one, equipment.pickaxe.idle.
  auto e = held(p, "<item id='tool' slot='pickaxe'/>");
  e->setAnimation(rt::String("idle"));
  EXPECT_EQ(e->animation.std(), "equipment.pickaxe.idle");
  e->slot = rt::String("weapon");
  // Walking in between makes the second idle a change of action and not a repeat, so the name is
  // looked up with the new slot.
  e->setAnimation(rt::String("walk"));
  e->setAnimation(rt::String("idle"));
  EXPECT_EQ(e->animation.std(), "equipment.tool.weapon.idle");
  // A null action drops the last part of the name but leaves _anim_id at idle.
  e->setAnimation(rt::String());
  EXPECT_EQ(e->animation.std(), "equipment.tool.weapon");
  EXPECT_EQ(e->_anim_id.std(), "idle");
}

TEST_F(EquipmentRendererTest, AProjectileLayerEndsWithItsAnimation) {
  auto p = hero();
  auto e = held(p, "<item id='tool' slot='pickaxe'/>");
  e->setAnimation(rt::String("idle"));
  auto shot = rt::make<tiles::render::TileAnimationRenderer>(rt::Ref<rt::Object>(tiles::Tile::get(rt::String("projectile"))), 15);
  shot->setAnimation(rt::String("projectile"));
  // The field and the child list are filled by hand and must agree: ending the projectile clears
  // the field and also detaches the sprite.
  e->projectile = shot;
  e->addChildAt(shot, 0);
  const double length = shot->getMaxFrame();
  e->setFrame(length * 0.5);
  EXPECT_TRUE(e->projectile);
  e->setFrame(length * 1.5);  // wrapped past its end
  EXPECT_FALSE(e->projectile);
  EXPECT_EQ(shot->parentRaw(), nullptr);
  e->projectile = shot;
  e->addChildAt(shot, 0);
  // A change of action ends the projectile as well, even though its own animation has not run out.
  e->setAnimation(rt::String("walk"));
  EXPECT_FALSE(e->projectile);
}

}  // namespace
