/*
 * Keeps one button in step with an equipment slot and decides what pressing it does. Entering the
 * stage subscribes to the slot's two cells, and an update of either runs `equip_changed`, which
 * picks the item and shows or hides the key hint. That visibility is also state: `doClick` reads
 * it to choose between the controller action and `selectEquip`. A button without a key
 * additionally gets `selectEquip` as its release action. Player and slot owner are held weakly and
 * locked when needed.
 */
#include "mining/ui/EquipmentButton.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/ControllerAction.hpp"
#include "mining/ui/EquipmentWindow.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/Equippable.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

// The button stores the returned function in `onRelease`, so the function captures it weakly; a
// strong capture would make the button keep itself alive.
rt::Ref<rt::Function> selectOf(EquipmentButton* self, const rt::String& key) {
  if (!key.isNull()) return nullptr;  // the item button presses and releases the action
  rt::WeakRef<EquipmentButton> me(self);
  return rt::fn([me]() {
    if (rt::Ref<EquipmentButton> b = me.lock()) b->selectEquip();
  });
}

}  // namespace

EquipmentButton::EquipmentButton(const rt::Ref<rt::Object>& player, const rt::String& slot, const rt::String& key,
                                 int32_t n, const rt::Ref<rt::Object>& owner)
    : ItemButton(player, key, nullptr, false, true), slot(slot), _key(key), equippable(owner ? owner : player), n_(n) {
  // The action is set here: the base cannot call back into a button still
  // being made.
  if (key.isNull()) onRelease = selectOf(this, key);
  placeSlot();
}

// Reads the button's present y on the lower row, so the base must be set up first. Examples: n = 4
// stands at y 84 and n = 5 at 68; n = 1 stands at x 130, or at 218 less the tile size on touch
// screens.
void EquipmentButton::placeSlot() {
  if (n_ >= 4) {
    set_x(240);
    set_y(148 - 16 * n_);
    return;
  }
  // The lower numbers stand on the hotkeys' lower row, lifted as it is, so that the item icon ends inside the screen.
  set_x(Main::TOUCHSCREEN ? 240 - 22 * n_ - tiles::Tile::SIZE : 240 - 22 * (n_ + 4));
  set_y(Hotkey::slotY(0, get_y()));
}

// The base is handed a null action, so the release action is set again afterwards, as in the
// constructor. Subscriptions are not touched here; `init` makes them for the new owner when the
// button next enters the stage.
void EquipmentButton::rebind(const rt::Ref<rt::Object>& who, const rt::Ref<rt::Object>& owner) {
  ItemButton::rebind(who, nullptr);
  equippable = owner ? owner : who;
  if (_key.isNull()) onRelease = selectOf(this, _key);
  placeSlot();
}

void EquipmentButton::equip_changed(const rt::Ref<rt::Event>&) {
  rt::Ref<item::EquipmentSlots> slots = Equippable::slotsOf(equippable.lock());
  rt::Ref<item::Item> shown;
  if (keyButton) {
    rt::Ref<item::Item> inUse = Equippable::knows(slots, slot) ? slots->getItemUsed(slot) : nullptr;
    bool hint = true;
    // Only an item with an `info` can hide the hint, and an `info` without xml counts as having no
    // "use". An empty "shield" slot therefore keeps its hint.
    if ((slot == rt::String("shield") || slot == rt::String("defend")) && inUse && inUse->info &&
        !(inUse->info->xml && inUse->info->xml->exists(rt::String("use"))))
      hint = false;
    keyButton->set_visible(hint);
    shown = hint ? inUse : Equippable::equipped(slots, slot);
  } else {
    shown = Equippable::equipped(slots, slot);
  }
  setItem(shown, true);
  // Reads the `item` that `setItem` has just updated, so the two calls cannot be swapped.
  set_visible(static_cast<bool>(item));
}

// Works from the item equipped in this slot, not the one in use there, so a slot that is merely
// occupied does nothing.
void EquipmentButton::selectEquip() {
  rt::Ref<rt::Object> owner = equippable.lock();
  rt::Ref<item::Item> worn = Equippable::equipped(Equippable::slotsOf(owner), slot);
  if (!worn || !worn->info) return;
  if (auto* eq = dynamic_cast<item::Equipment*>(worn->info.get()); eq && eq->abilities && eq->abilities->length() > 0) {
    if (rt::Ref<world::vehicle::Ability> a = eq->abilities->get(0)) {
      // The player may already be gone; the ability then runs with a null player and a null
      // vehicle.
      rt::Ref<Player> p = player.lock();
      a->run(p, p ? rt::Ref<rt::Object>(p->vehicle) : nullptr, rt::Dynamic());
    }
    // Equipment that lists abilities never falls through to the item's first action, even when its
    // first ability is null.
    return;
  }
  EquipmentWindow::firstAction(owner, slot);
}

void EquipmentButton::doClick(const rt::String& key, int32_t code) {
  if (keyShown())
    ItemButton::doClick(key, code);
  else
    selectEquip();
}

// Calls the base `doClick` by name, because the override would select the equipment whenever the
// hint is hidden. Without a key button or an `onPress` nothing happens.
void EquipmentButton::_release(const rt::Ref<rt::Event>&) {
  // Straight to the controller: an opening window must never select equipment.
  if (onPress && keyButton) ItemButton::doClick(_key, ControllerAction::codeOf(_key));
}

void EquipmentButton::init(const rt::Ref<rt::Event>& event) {
  ItemButton::init(event);
  rt::Ref<item::EquipmentSlots> slots = Equippable::slotsOf(equippable.lock());
  if (!Equippable::knows(slots, slot)) return;
  auto listener = rt::self(this, &EquipmentButton::equip_changed);
  used_ = rt::Subscription(slots->getUsed(slot), rt::Atom(orvex::common::mutables::Mutable::UPDATED), listener);
  slot_ = rt::Subscription(slots->get(slot), rt::Atom(orvex::common::mutables::Mutable::UPDATED), listener);
  // The cells may have changed while the button was off the stage, so it is brought up to date
  // once without waiting for an event.
  equip_changed(nullptr);
}

void EquipmentButton::destroy(const rt::Ref<rt::Event>& event) {
  ItemButton::destroy(event);
  slot_.clear();
  used_.clear();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EquipmentButton, "com.tamsinvoll.mining.ui.EquipmentButton", mining::ui::ItemButton)
void mining::ui::EquipmentButton::__reflect(rt::ClassBuilder<EquipmentButton>& b) {
  using C = EquipmentButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::String, int32_t, rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .field("slot", &C::slot)
      .field("_key", &C::_key)
      .property("equippable", &C::getEquippable, nullptr)
      .method("equip_changed", &C::equip_changed, rt::opt(rt::Ref<rt::Event>()))
      .method("selectEquip", &C::selectEquip)
      .method("doClick", &C::doClick)
      .method("_release", &C::_release)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}
