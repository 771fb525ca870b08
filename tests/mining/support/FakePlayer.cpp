/*
 * Storages are made at the first request for their id and kept in a map, and the registration lets
 * code reach the player's members by name.
 */
#include "mining/support/FakePlayer.hpp"

#include "orvexfl/events/ObjectEvent.hpp"

namespace minetest {

FakePlayer::FakePlayer()
    : state(rt::make<mining::State>()),
      inventory(rt::make<mining::item::Inventory>()),
      storages(rt::make<rt::StringMap<rt::Ref<mining::item::Storage>>>()) {}

// A repeated id returns the kept storage without an event. The map is filled before the event goes
// out, so a listener asking for the same id gets this storage.
rt::Ref<mining::item::Storage> FakePlayer::getStorage(const rt::String& id) {
  if (auto s = storages->get(id)) return s;
  auto s = rt::make<mining::item::Storage>(id, inventory);
  s->update();
  storages->set(id, s);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_storage"), rt::Dynamic(s)));
  return s;
}

}  // namespace minetest

RT_REGISTER(minetest::FakePlayer, "test.mining.FakePlayer", rt::EventDispatcher)
void minetest::FakePlayer::__reflect(rt::ClassBuilder<FakePlayer>& b) {
  b.ctor<>()
      .field("state", &FakePlayer::state)
      .field("inventory", &FakePlayer::inventory)
      .field("exp", &FakePlayer::exp)
      .method("getStorage", &FakePlayer::getStorage)
      .method("addExp", &FakePlayer::addExp);
}
