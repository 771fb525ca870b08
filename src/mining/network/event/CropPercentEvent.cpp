/*
 * Moves a slot's percentage on other games by a signed change. Senders split large changes with
 * pieces; execute adds each one to the receiver's own percentage.
 */
#include "mining/network/event/CropPercentEvent.hpp"

#include "mining/item/CropSlot.hpp"

namespace mining::network::event {

// Takes 64 bits so that a difference of two 32-bit percentages fits. 70000 becomes 32767, 32767
// and 4466; -40000 becomes -32768 and -7232.
std::vector<int32_t> CropPercentEvent::pieces(int64_t change) {
  std::vector<int32_t> out;
  if (change >= MIN_CHANGE && change <= MAX_CHANGE) {
    out.push_back(static_cast<int32_t>(change));
    return out;
  }
  const int64_t step = change > 0 ? MAX_CHANGE : MIN_CHANGE;
  while (change > MAX_CHANGE || change < MIN_CHANGE) {
    out.push_back(static_cast<int32_t>(step));
    change -= step;
  }
  // An exact multiple such as 65534 leaves no rest; a trailing 0 would make an invalid event.
  if (change != 0) out.push_back(static_cast<int32_t>(change));
  return out;
}

void CropPercentEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  CropNetworkEvent::write(out, users);
  out->writeInt16(percent);
}

void CropPercentEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  CropNetworkEvent::read(in, users);
  percent = in->readInt16();
}

void CropPercentEvent::execute(IConnection*) {
  if (!slot) return;
  rt::Ref<item::CropSlot> held = slot;
  // Adds to the local value: a slot at 40 that receives -15 is set to 25, whatever the sender's
  // slot held.
  held->setPercent(static_cast<int32_t>(static_cast<int64_t>(held->percent) + percent));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CropPercentEvent, "com.tamsinvoll.mining.network.event.CropPercentEvent",
            mining::network::event::CropNetworkEvent)
void mining::network::event::CropPercentEvent::__reflect(rt::ClassBuilder<CropPercentEvent>& b) {
  using E = CropPercentEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::CropSlot>, int32_t, int32_t>()
      .field("percent", &E::percent)
      .staticValue("CODE", E::CODE);
}
