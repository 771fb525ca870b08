/*
 * Copies a market's stock into an event and overwrites another copy of that market with it. The
 * constructor takes the stock and the countdown, write and read carry them in the same order, and
 * execute empties the market before filling it, so the resulting stock does not depend on what the
 * market held.
 */
#include "mining/network/event/Restock.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/structure/Market.hpp"

namespace mining::network::event {

namespace {
// The record version the stock is read with.
constexpr int32_t kStockVersion = 81;
}  // namespace

Restock::Restock(rt::Ref<structure::Market> market) : StructureNetworkEvent(market) {
  // An inventory of the event's own: execute clears the market's inventory before adding from this
  // one, so the two must not be the same object.
  inv = rt::make<item::Inventory>();
  if (market->inventory) inv->addAll(market->inventory);
  restock_ct = market->restock_ct;
}

bool Restock::isValid() { return rt::as<structure::Market>(structure) != nullptr; }

void Restock::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  WireU16::write(out, restock_ct, "Restock", "restock_ct");
  (inv ? inv : rt::make<item::Inventory>())->write(out);
}

void Restock::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  restock_ct = in->readUInt16();
  inv = rt::make<item::Inventory>();
  inv->read(in, kStockVersion);
}

void Restock::execute(IConnection*) {
  auto market = rt::as<structure::Market>(structure);
  if (!market) return;
  if (!market->inventory) market->inventory = rt::make<item::Inventory>();
  market->inventory->clear();
  // Without inv the market ends up empty; it does not keep its old stock.
  if (inv) market->inventory->addAll(inv);
  market->restock_ct = restock_ct;
  market->restock_message = false;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::Restock, "com.tamsinvoll.mining.network.event.Restock",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::Restock::__reflect(rt::ClassBuilder<Restock>& b) {
  using E = Restock;
  b.ctor<rt::Ref<mining::structure::Market>>()
      .field("inv", &E::inv)
      .field("restock_ct", &E::restock_ct)
      .staticValue("CODE", E::CODE);
}
