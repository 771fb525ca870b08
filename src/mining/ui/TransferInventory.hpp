#pragma once
// The two-sided transfer window: items move between a left inventory (the
// player's side) and a right one (a storehouse, a box), each side under its
// caption, the left side limited by the player's carrying capacity.
//
// Interim: a recording stand-in. Nothing is drawn and no item moves; the
// window keeps its twelve arguments and, while a test asks for it (sets
// `shown` to an empty array), appends itself to `shown`, oldest first.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class TransferInventory : public platform::display::Sprite {
 public:
  RT_CLASS(TransferInventory)

  TransferInventory(const rt::Dynamic& player, const rt::Dynamic& left, const rt::Dynamic& right,
                    const rt::Dynamic& leftTitle, const rt::Dynamic& rightTitle, const rt::Dynamic& container,
                    const rt::Dynamic& capacity, const rt::Dynamic& extraTitle, int32_t columns, bool flag,
                    const rt::Dynamic& option, const rt::Dynamic& extra);
  explicit TransferInventory(rt::EmptyTag) {}

  rt::Dynamic player;
  // The two sides and their captions (observable texts).
  rt::Dynamic left;
  rt::Dynamic right;
  rt::Dynamic leftTitle;
  rt::Dynamic rightTitle;
  // The display container the window belongs to.
  rt::Dynamic container;
  // The player's carrying capacity (an observable Int).
  rt::Dynamic capacity;
  // The further arguments, kept as given.
  rt::Dynamic extraTitle;
  int32_t columns = 0;
  bool flag = false;
  rt::Dynamic option;
  rt::Dynamic extra;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<TransferInventory>>> shown;
};

}  // namespace mining::ui
