#pragma once
// A growth slot's percentage moved by a change (code 52; the change, not
// the value). The receiving game sets its slot to its own percentage plus
// the change; the slot clamps it to 0..its maximum, completes at the maximum
// and announces "update_percent" with what it actually changed. Sends are
// blocked while it runs.
//
// Body: the crop event header (u24 structure id, u8 slot index), i16 change.
// A change outside -32768..32767 does not fit the field: `pieces` splits it
// into changes that do, all of one sign and summing to it, and a sender
// sends one event per piece, in order: steps of one sign pass through the
// values the whole change passes, so the slot ends where one step would have
// taken it (writing one larger change fails with the byte stream's overflow
// error). Valid when the slot resolved and the change is not 0. Reliable,
// forwarded to every other game.

#include <vector>

#include "mining/item/CropSlot.hpp"
#include "mining/network/event/CropNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class CropPercentEvent : public CropNetworkEvent {
 public:
  RT_CLASS(CropPercentEvent)
  static constexpr int32_t CODE = 52;
  // The changes one body carries.
  static constexpr int32_t MIN_CHANGE = -0x8000;
  static constexpr int32_t MAX_CHANGE = 0x7FFF;

  CropPercentEvent() = default;
  CropPercentEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index,
                   int32_t percent)
      : CropNetworkEvent(std::move(structure), std::move(slot), index), percent(percent) {}

  // The change of the slot's percentage (new minus old).
  int32_t percent = 0;

  // The change as bodies carry it: itself when it fits (0 included), else
  // pieces of the largest size of its sign first and the rest last.
  static std::vector<int32_t> pieces(int64_t change);

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return slot != nullptr && percent != 0; }
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
