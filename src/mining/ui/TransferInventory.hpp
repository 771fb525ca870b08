#pragma once
// The two-sided transfer window: a player moves items between a left and a
// right inventory, each side under its caption, within a carrying capacity.
//
// Interim: nothing is drawn and no item moves; the window keeps its twelve
// arguments as given (the player, the left and right inventories, their
// captions, the parent container, the observable capacity, a further text
// or null, an option number, an option flag, an option value and an untyped
// value) and answers `close` (off the parent, then `onClose` once). While a
// test has set `opened`, every window made is appended to it.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class TransferInventory : public platform::display::Sprite {
 public:
  RT_CLASS(TransferInventory)

  TransferInventory(const rt::Dynamic& player, const rt::Dynamic& left, const rt::Dynamic& right,
                    const rt::Dynamic& leftCaption, const rt::Dynamic& rightCaption, const rt::Dynamic& container,
                    const rt::Dynamic& capacity, const rt::Dynamic& extraText = rt::Dynamic(), int32_t option = 0,
                    bool flag = false, const rt::Dynamic& value = rt::Dynamic(),
                    const rt::Dynamic& untyped = rt::Dynamic());
  explicit TransferInventory(rt::EmptyTag) {}

  rt::Dynamic player;
  rt::Dynamic left;
  rt::Dynamic right;
  rt::Dynamic leftCaption;
  rt::Dynamic rightCaption;
  rt::Dynamic container;
  rt::Dynamic capacity;
  rt::Dynamic extraText;
  int32_t option = 0;
  bool flag = false;
  rt::Dynamic value;
  rt::Dynamic untyped;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<TransferInventory>>> opened;
};

}  // namespace mining::ui
