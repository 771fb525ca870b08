#pragma once
// The shop window between a player and a market's stock: the player's side
// (the player's inventory joined with its storehouses), the shop's stock,
// the categories the shop buys from the player, its price factor, and the
// achievements that buying an item gains (item id -> achievement id).
//
// Interim: a recording stand-in. Nothing is drawn and nothing is bought or
// sold; the window keeps what it was opened with and, while a test asks for
// it (sets `shown` to an empty array), appends itself to `shown`, oldest
// first.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class StoreWindow : public platform::display::Sprite {
 public:
  RT_CLASS(StoreWindow)

  StoreWindow(const rt::Dynamic& player, const rt::Dynamic& inventory, const rt::Dynamic& store,
              const rt::Dynamic& container, const rt::Dynamic& buyTypes, double price,
              const rt::Dynamic& achievements);
  explicit StoreWindow(rt::EmptyTag) {}

  // The buying player and the inventory it pays from and sells out of.
  rt::Dynamic player;
  rt::Dynamic inventory;
  // The shop's stock.
  rt::Dynamic store;
  // The display container the window belongs to.
  rt::Dynamic container;
  // Category index -> true for every category the shop buys.
  rt::Dynamic buyTypes;
  double price = 1;
  // Item id -> achievement id.
  rt::Dynamic achievements;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<StoreWindow>>> shown;
};

}  // namespace mining::ui
