#pragma once
// The button of one equipment slot (of the player, or of `owner`), bound to
// a controller action (may be null) and placed by its number n: n >= 4 at
// x 240, y 148 - 16 n; otherwise x 240 - 22 (n + 4), on touch screens
// 240 - 22 n - Tile.SIZE.
//
// Interim: keeps its slot, action and owner; shows nothing of the slot.

#include <cstdint>

#include "mining/ui/ItemButton.hpp"

namespace mining::ui {

class EquipmentButton : public ItemButton {
 public:
  RT_CLASS(EquipmentButton)

  EquipmentButton(const rt::Ref<rt::Object>& player, const rt::String& slot, const rt::String& key, int32_t n,
                  const rt::Ref<rt::Object>& owner = nullptr);

  rt::String slot;
  rt::String _key;
  rt::WeakRef<rt::Object> equippable;
};

}  // namespace mining::ui
