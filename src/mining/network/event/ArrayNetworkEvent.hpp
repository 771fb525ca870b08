#pragma once
// Many small sub-events of one kind in a single message, so a burst of
// updates costs one deflated message. Body: u16 count, then each sub-event's
// own body (the concrete array knows their class: `readEvent`). The array
// travels on the sending user's own sequenced channel of its kind, is valid
// with one sub-event, replays the valid ones in order and blocks sends while
// it runs. Sub-events answer the code -1 and are never registered.
//
// A concrete array gives `getCode` and `newEvent` (an empty sub-event of its
// class, made as the registry makes events: no constructor arguments);
// `readEvent` reads one into such an instance. A hole in the list (a script
// may leave one) goes out as the body of an empty sub-event, which names no
// object and is skipped by the replay.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class ArrayNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(ArrayNetworkEvent)
  // The most sub-events one array carries.
  static constexpr int32_t MAX_EVENTS = 65535;

  ArrayNetworkEvent() = default;
  explicit ArrayNetworkEvent(rt::Ref<rt::Array<rt::Ref<NetworkEvent>>> events) : events(std::move(events)) {}

  rt::Ref<rt::Array<rt::Ref<NetworkEvent>>> events = rt::make<rt::Array<rt::Ref<NetworkEvent>>>();

  // More than MAX_EVENTS throws "Too many events!".
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // One sub-event read from the input: `newEvent`, then its `read`.
  virtual rt::Ref<NetworkEvent> readEvent(const rt::Ref<rt::io::Input>& in, const Users& users);
  // An empty sub-event of the array's class.
  virtual rt::Ref<NetworkEvent> newEvent() const;
  bool isValid() override { return events && events->length() > 0; }
  void execute(IConnection* connection) override;
  bool compress() const override { return true; }
  bool blockSendEvents() const override { return true; }
  // The code | the sender's user index << 8.
  int32_t getChannel(const rt::String& fromUser, const Users& users) override;
};

}  // namespace mining::network::event
