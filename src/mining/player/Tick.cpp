/*
 * Runs a player's once-a-second upkeep and raises the value of a worn or carried item. The upkeep
 * has a fixed order: stats, overlapped objects, worn items, flight cost, music and last the
 * player's own script event. Lists that reactions may change are first copied into buffers kept on
 * the player, whose storage is reused from tick to tick. A value change looks in the owner's
 * equipment first and falls back to the inventory.
 */
#include "mining/Player.hpp"

#include "mining/Main.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Item.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"

#include <initializer_list>
#include <optional>
#include <vector>

namespace mining {

void Player::handleSecond() {
  // The changes of this second are the local user's own, so the replication
  // watchers send them; the flag comes back on every exit.
  const bool savedKey = orvexfl::TouchAdapter::__is_action_key;
  // Puts back the value found on entry rather than false, so a tick run inside an outer action
  // leaves that action's flag as it was.
  struct RestoreKey {
    bool saved;
    ~RestoreKey() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restoreKey{savedKey};
  orvexfl::TouchAdapter::__is_action_key = true;

  // Keeps the player alive for the whole tick, whatever the scripts run below let go of.
  rt::Ref<Player> self(this);
  stats->handleSecond();
  if (overObjects) {
    // A snapshot: an overlap reaction may change the list.
    std::vector<rt::Ref<world::Object>> over = std::move(overSnapshot_);
    // The buffer is taken out of the member and returned after the loop: its capacity is reused,
    // and a nested call would fill a vector of its own instead of the one being walked.
    over.clear();
    for (int32_t i = 0; i < overObjects->length(); ++i)
      if (rt::Ref<world::Object> o = overObjects->get(i).as<world::Object>()) over.push_back(o);
    for (const rt::Ref<world::Object>& o : over) o->overlapSecond(self);
    over.clear();
    overSnapshot_ = std::move(over);
  }
  const bool underwater = isUnderwater();
  static const rt::String handleSecondEvent("handleSecond"), hideAttr("hide"), durabilityAttr("durability"),
      yes("true");
  if (equipment) {
    // A snapshot, as the worn items' scripts may change the slots.
    std::vector<rt::String> ids = std::move(slotSnapshot_);
    ids.clear();
    if (equipment->slot_ids) ids.assign(equipment->slot_ids->items().begin(), equipment->slot_ids->items().end());
    for (const rt::String& s : ids) {
      rt::Ref<item::Item> worn = equipment->getItem(s);
      if (!worn || !worn->info) continue;
      rt::Ref<item::ItemInfo> info = worn->info;
      if (!checkUnderwater(info, underwater)) continue;
      info->runEvent(handleSecondEvent, self, rt::Dynamic(worn), nullptr, nullptr, nullptr);
      // Asked anew at each use, because the event and the cost run in between may change the
      // hidden slot.
      auto hiddenSlot = [this]() { return hidden ? hidden->get().toStringOrNull() : rt::String(); };
      // The item in the hidden slot pays no cost.
      if (hiddenSlot() != s && info->equipCost) {
        rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(info->equipCost);
        if (cost && cost->canRun(self, s)) cost->run(self, s);
      }
      // An item hides its wearer only while no slot is hidden yet and its own value is 0. With a
      // durability of 50 the slot becomes the hidden one and the value goes from 0 to 50; a
      // durability that does not parse leaves it at 0.
      if (hiddenSlot() != s && info->xml && info->xml->get(hideAttr) == yes &&
          hiddenSlot().isNull() && worn->value == 0) {
        if (isPlayer(true) && this->info && this->info->xml) {
          const rt::String sound =
              orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(this->info->xml), rt::String("hide"));
          if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
        }
        hidden->set(rt::Dynamic(s));
        std::optional<int32_t> durability = rt::parseInt(info->xml->get(durabilityAttr).view());
        worn->setValue(durability.value_or(0));
      }
    }
    ids.clear();
    slotSnapshot_ = std::move(ids);
  }
  if (isFlying() && _flight && _flight->flight && _flight->flight->equipCost) {
    rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(_flight->flight->equipCost);
    if (cost) cost->run(self, _flight->xml ? _flight->xml->get(rt::String("slot")) : rt::String());
  }
  updateMusic();
  if (this->info && this->info->xml)
    Main::runEvent(handleSecondEvent, self, this->info->xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
}

void Player::_increaseValue(const rt::Dynamic& owner, const rt::Ref<item::Item>& worn, int32_t amount) {
  if (!worn || !worn->info) return;
  // The owner is a player or a vehicle; this is reached from scripts too, so
  // an owner of another kind is a script's and is asked by name.
  const rt::Ref<Player> p = owner.as<Player>();
  const rt::Ref<world::vehicle::Vehicle> v = owner.as<world::vehicle::Vehicle>();
  // Serves owners that are not players: a vehicle is asked directly, a null owner gives null, and
  // the rest are called by method name.
  auto ownerAsk = [&](bool slotsAsked) {
    if (v) return slotsAsked ? v->getEquipment() : v->getInventory();
    if (owner.isNull()) return rt::Dynamic();
    return rt::ByName::callScript(owner, rt::Atom(slotsAsked ? "getEquipment" : "getInventory"));
  };
  rt::Ref<item::EquipmentSlots> slots = (p ? p->getEquipment() : ownerAsk(true)).as<item::EquipmentSlots>();
  if (p && !slots) slots = p->equipment;
  // Equipped means the same info, value and custom name. The change then goes through the slots
  // and returns, so it is not applied a second time through the inventory.
  if (slots && slots->isEquipped(worn->info, worn->value, worn->getCustomName())) {
    slots->increaseValue(owner, worn->info->xml ? worn->info->xml->get(rt::String("slot")) : rt::String(), amount);
    return;
  }
  rt::Ref<item::BaseInventory> inv = (p ? p->getInventory() : ownerAsk(false)).as<item::BaseInventory>();
  if (p && !inv) inv = p->inventory;

  worn->increaseValue(inv, amount);
}

void Player::increaseValue(const rt::Ref<item::Item>& worn, int32_t amount) {
  _increaseValue(rt::Dynamic(rt::Ref<Player>(this)), worn, amount);
}

}  // namespace mining
