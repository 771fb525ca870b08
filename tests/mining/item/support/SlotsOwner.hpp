#pragma once
// An equipment owner for the slot tests: its own player, with a game state,
// an inventory, a pickaxe choice, and a log of what the slots did to it
// (abilities set and removed, warnings shown, script notes).

#include <initializer_list>
#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/world/IEquippable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace minetest {

// A list of slot ids, in the order given.
inline rt::Ref<rt::Array<rt::String>> ids(std::initializer_list<const char*> names) {
  auto a = rt::make<rt::Array<rt::String>>();
  for (const char* n : names) a->push(rt::String(n));
  return a;
}

class SlotsOwner : public rt::EventDispatcher, public mining::world::IEquippable {
 public:
  RT_CLASS(SlotsOwner)

  SlotsOwner();

  rt::Ref<mining::State> state;
  rt::Ref<mining::item::Inventory> inventory;
  rt::Ref<mining::item::EquipmentSlots> equipment;
  rt::Dynamic identify;
  rt::Ref<mining::item::Item> pickaxe;
  std::vector<std::string> log;

  rt::Dynamic getInventory() override { return rt::Dynamic(inventory); }
  rt::Dynamic getEquipment() override { return rt::Dynamic(equipment); }
  rt::String getId() override { return rt::String("owner"); }
  rt::Dynamic getOwner() override { return rt::Dynamic(rt::Ref<SlotsOwner>(this)); }
  rt::Ref<orvexfl::IXml> getXml() override { return nullptr; }
  void setAbility(const rt::Dynamic& ability) override;
  void removeAbility(const rt::Dynamic& ability) override;
  // The warning's current text, logged as "warn:<text>".
  void showWarning(const rt::Dynamic& text);
  rt::Ref<mining::item::Item> getPickaxe() { return pickaxe; }
  // Scripts log through `object.note(text)`.
  void note(const rt::String& text);
};

}  // namespace minetest
