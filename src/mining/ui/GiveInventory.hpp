#pragma once
// The two-sided give window between two players: the operating player's
// inventory on one side, the other player's on the other, each side limited
// by its player's carrying capacity.
//
// Interim: a recording stand-in. Nothing is drawn and no item moves; the
// window keeps what it was opened with and, while a test asks for it (sets
// `shown` to an empty array), appends itself to `shown`, oldest first.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class GiveInventory : public platform::display::Sprite {
 public:
  RT_CLASS(GiveInventory)

  GiveInventory(const rt::Dynamic& player, const rt::Dynamic& inventory, const rt::Dynamic& other,
                const rt::Dynamic& title, const rt::Dynamic& otherName, const rt::Dynamic& container,
                const rt::Dynamic& capacity, const rt::Dynamic& otherCapacity);
  explicit GiveInventory(rt::EmptyTag) {}

  // The operating player, its inventory and the other player's inventory.
  rt::Dynamic player;
  rt::Dynamic inventory;
  rt::Dynamic other;
  // The window's title text and the other player's name (observable texts).
  rt::Dynamic title;
  rt::Dynamic otherName;
  // The display container the window belongs to.
  rt::Dynamic container;
  // The two players' capacities (observable Ints).
  rt::Dynamic capacity;
  rt::Dynamic otherCapacity;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<GiveInventory>>> shown;
};

}  // namespace mining::ui
