#pragma once
// The modifying window of a modifying station: it fills slot 0 with items
// the station's `canModify` admits and slot 1 with modifier items, and
// crafts only after the station's `slotCreates` gave a result.
//
// Interim: nothing is drawn and nothing is chosen; the window keeps what it
// was made with (inventory, layer, player, station) and answers `close`
// (off the parent, then `onClose` once). While a test has set `opened`,
// every window made is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class ModifyWindow : public platform::display::Sprite {
 public:
  RT_CLASS(ModifyWindow)

  // (inventory for item operations, layer, player, station, player).
  ModifyWindow(const rt::Dynamic& inventory, const rt::Dynamic& layer, const rt::Dynamic& player,
     const rt::Dynamic& station, const rt::Dynamic& owner);
  explicit ModifyWindow(rt::EmptyTag) {}

  rt::Dynamic inventory;
  rt::Dynamic layer;
  rt::Dynamic player;
  rt::Dynamic station;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<ModifyWindow>>> opened;
};

}  // namespace mining::ui
