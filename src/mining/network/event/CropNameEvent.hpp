#pragma once
// An animal in a pen was renamed (code 54): the receiving game gives its
// animal the name (`Animal.setName`: stored, shown and announced with
// "update_name" only when it differs; the empty string is a name, null
// clears it). Sends are not blocked: the watcher sends names only while
// this game acts, which a replay never is.
//
// Body: the crop event header (u24 structure id, u8 slot index), str name
// (0xFFFF: none). Valid when the slot resolved and holds an animal.
// Reliable, forwarded to every other game.

#include "mining/item/CropSlot.hpp"
#include "mining/network/event/CropNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class CropNameEvent : public CropNetworkEvent {
 public:
  RT_CLASS(CropNameEvent)
  static constexpr int32_t CODE = 54;

  CropNameEvent() = default;
  CropNameEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index, rt::String name)
      : CropNetworkEvent(std::move(structure), std::move(slot), index), name(std::move(name)) {}

  // The animal's new custom name; null for none.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
