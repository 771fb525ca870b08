#pragma once
// The HUD row of active status modifiers: one Mod per stat that the player's
// definition lists for the player (PlayerInfo.getStats), each with the icon
// of tile "stat.<name>" tinted gold (the stat "full" keeps its colours).
// `update` lays out the visible entries at x = (Tile.SIZE + 14) * k +
// Tile.SIZE + 32 for the k-th visible one; hidden ones keep their place.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Mod;

class Mods : public platform::display::Sprite {
 public:
  RT_CLASS(Mods)

  Mods() = default;
  explicit Mods(rt::EmptyTag) {}
  static rt::Ref<Mods> create(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);

  // The gold tint of stat icons, as exact literals (a gray of 121 becomes
  // about 173, 153 and 76). The green one is not 307/242: that quotient lies
  // one bit above the literal.
  static constexpr double GOLD_R = 1.4338842975206612, GOLD_G = 1.268595041322314, GOLD_B = 0.6322314049586777;

  rt::Ref<rt::Array<rt::Ref<Mod>>> mods;

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);
  void update();
};

}  // namespace mining::ui
