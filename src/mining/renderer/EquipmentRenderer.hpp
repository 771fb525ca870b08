#pragma once
// The held-item layer of the layered player sprite: an item layer whose
// animations depend on the slot the item is held for, with an optional
// one-shot projectile layer attached during a tool use and an arm layer
// drawn from the item's own arm sheet ("arms": a tile and an animation of
// that name, mapping the held animation's cell numbers to arm poses).
//
// Arm tint: the player type's "armColor" names the colour entry ("skin"
// when the attribute is absent or empty); the multipliers are the channels
// divided by `base`, the type's "eqArmBase" (163 when absent, empty, not a
// number or not above 0, so the divisor is always a usable number).

#include <cstdint>

#include "mining/renderer/ItemAnimationRenderer.hpp"

namespace mining::renderer {

class EquipmentRenderer : public ItemAnimationRenderer {
 public:
  RT_CLASS(EquipmentRenderer)

  static constexpr int32_t DEFAULT_ARM_BASE = 163;

  EquipmentRenderer(const rt::Ref<Player>& player, double fps);

  rt::Ref<tiles::render::TileAnimationRenderer> projectile;
  rt::Ref<tiles::render::TileAnimationRenderer> arms;
  bool arms_visible = false;
  rt::String arm_tile;
  rt::String slot;
  int32_t base = DEFAULT_ARM_BASE;

  bool set_visible(bool visible) override;
  void setAnimation(const rt::String& anim, double anchorX = 0, double anchorY = 0) override;
  void clear(const rt::String& name) override;
  bool setFrame(double frame, bool loop = false) override;
  rt::String getEquipAnim(const rt::String& anim, const rt::String& suffix) override;

 protected:
  rt::String equipAnimScope() const override { return slot; }

 public:
  void setItem(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& holder) override;
  void updateColors() override;

  // The arm-tint divisor for an "eqArmBase" text (null: absent).
  static int32_t armBase(const rt::String& text);

 private:
  void dropProjectile();
};

}  // namespace mining::renderer
