#pragma once
// The change-equipment window of an equipment station: the recipes the
// station offers, crafted straight into the player's equipment.
//
// Interim: nothing is drawn and nothing is crafted; the window keeps what it
// was made with (player, layer, title, crafting title, recipes, station
// element) and answers `close` (off the parent, then `onClose` once). While
// a test has set `opened`, every window made is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class ChangeEquipment : public platform::display::Sprite {
 public:
  RT_CLASS(ChangeEquipment)

  ChangeEquipment(const rt::Dynamic& player, const rt::Dynamic& layer, const rt::Dynamic& title,
                  const rt::Dynamic& craftTitle, const rt::Dynamic& recipes, const rt::Dynamic& xml);
  explicit ChangeEquipment(rt::EmptyTag) {}

  rt::Dynamic player;
  rt::Dynamic layer;
  rt::Dynamic title;
  rt::Dynamic craftTitle;
  // The offered recipes, an array.
  rt::Dynamic recipes;
  rt::Dynamic xml;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<ChangeEquipment>>> opened;
};

}  // namespace mining::ui
