#pragma once
// The button of one equipment slot (of the player, or of `owner` such as a
// ridden vehicle), bound to a controller action (may be null) and placed by
// its number n: n >= 4 at x 240, y 148 - 16 n; otherwise x 240 - 22 (n + 4),
// on touch screens 240 - 22 n - Tile.SIZE, on the hotkeys' lower row (lifted
// as it is, Hotkey::slotY, so the item icon ends inside the screen). It has
// no count.
//
// While on the stage it follows the slot's equipped and used cells
// ("updated"): it shows what the slot holds and is visible exactly when that
// is an item. With a controller action it shows the item in use there (worn
// in the slot or occupying it), and its key hint, except that a "shield" or
// "defend" slot whose item in use has no "use" attribute hides the hint and
// shows the equipped item; then a click selects the equipment (`selectEquip`)
// instead of working the action. `selectEquip` runs the first ability of an
// equipped `Equipment` that grants some (with the player and its vehicle),
// else the item's first action (`EquipmentWindow.firstAction`). An unknown
// slot id shows nothing and listens to nothing. An opening window releases a
// held action and never selects equipment.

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
  // Whose slots are shown (weak: the player or vehicle owns its HUD).
  rt::WeakRef<rt::Object> equippable;
  rt::Ref<rt::Object> getEquippable() const { return equippable.lock(); }

  // Whether the key hint shows now.
  bool keyShown() const { return keyButton && keyButton->get_visible(); }

  void equip_changed(const rt::Ref<rt::Event>& e = nullptr);
  void selectEquip();
  void doClick(const rt::String& key, int32_t code) override;
  void _release(const rt::Ref<rt::Event>& e) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Hands the button (off the stage, see rebindable) to another player and
  // owner as if made for them: it keeps its slot, key and place number.
  void rebind(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& owner = nullptr);

 private:
  // Stands the button at its place number's spot.
  void placeSlot();

  int32_t n_ = 0;
  rt::Subscription slot_;
  rt::Subscription used_;
};

}  // namespace mining::ui
