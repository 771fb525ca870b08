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

  // The gold tint of stat icons.
  static constexpr double GOLD_R = 347.0 / 242, GOLD_G = 307.0 / 242, GOLD_B = 153.0 / 242;

  rt::Ref<rt::Array<rt::Ref<Mod>>> mods;

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);
  void update();
};

}  // namespace mining::ui
