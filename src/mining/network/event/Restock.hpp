#pragma once
// A market restocked (code 56): only the host restocks, and it sends the
// whole new stock with the countdown to the next restock; every joined game
// replaces its copy's stock with it, takes the countdown and clears the
// restock notice flag, so the notice shows again for the new stock.
//
// Body (deflated): u24 structure id (the structure event header), u16 the
// countdown in frames of 1/50 s (a countdown outside 0..65535 is sent as the
// nearest of them, with a warning), then the stock as an inventory record
// (`Inventory.write`; stacks whose definition the receiving game does not
// register are skipped while reading).
//
// The event carries a copy of the stock made when it is built. Valid when
// the structure resolves to a market. Its replay blocks this game's sends.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::item {
class Inventory;
}
namespace mining::structure {
class Market;
}

namespace mining::network::event {

class Restock : public StructureNetworkEvent {
 public:
  RT_CLASS(Restock)
  static constexpr int32_t CODE = 56;

  Restock() = default;
  // The market must not be null.
  explicit Restock(rt::Ref<structure::Market> market);

  // The new stock.
  rt::Ref<item::Inventory> inv;
  // The market's restock countdown.
  int32_t restock_ct = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool compress() const override { return true; }
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
