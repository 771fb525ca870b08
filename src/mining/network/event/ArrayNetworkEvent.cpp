/*
 * Packs a list of sub-events behind a 16-bit count, unpacks them through newEvent and replays them
 * in list order. No length or code is written between the bodies, so each sub-event's read must
 * consume just the bytes its write produced, or the ones after it are misread.
 */
#include "mining/network/event/ArrayNetworkEvent.hpp"

#include "runtime/Throw.hpp"

namespace mining::network::event {

void ArrayNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  const int32_t n = events ? events->length() : 0;
  // Tested before the first byte goes out, as the count field cannot hold 65536.
  if (n > MAX_EVENTS) rt::throwString("Too many events!");
  out->writeUInt16(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<NetworkEvent> e = events->get(i);
    // The count already includes the hole, so a body has to stand in for it; leaving it out would
    // shift the reader onto wrong bytes.
    if (!e) e = newEvent();
    e->write(out, users);
  }
}

void ArrayNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  events = rt::make<rt::Array<rt::Ref<NetworkEvent>>>();
  const int32_t n = in->readUInt16();
  for (int32_t i = 0; i < n; ++i) events->push(readEvent(in, users));
}

rt::Ref<NetworkEvent> ArrayNetworkEvent::readEvent(const rt::Ref<rt::io::Input>& in, const Users& users) {
  rt::Ref<NetworkEvent> e = newEvent();
  if (!e) rt::throwString(rt::kNullObjectReference);
  e->read(in, users);
  return e;
}

// readEvent and the hole case in write both depend on a concrete array overriding this.
rt::Ref<NetworkEvent> ArrayNetworkEvent::newEvent() const { abstractMethod(); }

void ArrayNetworkEvent::execute(IConnection* connection) {
  if (!events) return;
  // A copy: a sub-event's replay may not change which ones run.
  const std::vector<rt::Ref<NetworkEvent>> all = events->items();
  // Validity is asked right before each replay, so it sees what the earlier sub-events changed.
  for (const rt::Ref<NetworkEvent>& e : all)
    if (e && e->isValid()) e->execute(connection);
}

int32_t ArrayNetworkEvent::getChannel(const rt::String& fromUser, const Users& users) {
  // Code 40 with user index 2 gives 40 | 512 = 552. Different user indexes give different channels
  // as long as the code stays below 256.
  return getCode() | (userIndex(users, fromUser) << 8);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ArrayNetworkEvent, "com.tamsinvoll.mining.network.event.ArrayNetworkEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::ArrayNetworkEvent::__reflect(rt::ClassBuilder<ArrayNetworkEvent>& b) {
  b.field("events", &ArrayNetworkEvent::events);
}
