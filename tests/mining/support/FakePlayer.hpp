#pragma once
// A player as the game state reaches it by name: named storages created on
// demand ("add_storage" announced), an inventory, experience.

#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Storage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"

namespace minetest {

class FakePlayer : public rt::EventDispatcher {
 public:
  RT_CLASS(FakePlayer)

  FakePlayer();

  rt::Ref<mining::State> state;
  rt::Ref<mining::item::Inventory> inventory;
  rt::Ref<rt::StringMap<rt::Ref<mining::item::Storage>>> storages;
  int32_t exp = 0;

  rt::Ref<mining::item::Storage> getStorage(const rt::String& id);
  void addExp(int32_t amount) { exp += amount; }
  int32_t coins() { return getStorage("coins")->getValue(); }
};

}  // namespace minetest
