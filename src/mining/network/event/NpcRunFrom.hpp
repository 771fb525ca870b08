#pragma once
// A wandering NPC flees from an object (code 118). Body: the object header,
// then u24 the id of `from` (its low 24 bits), looked up among this game's
// world objects on reading. Valid only for an NPC whose `from` resolved. The
// receiver hands `from` to the NPC's job when it is a Wander
// (`Wander.runFrom`: the talk ends, and the NPC flees here when a player of
// this game is in its area); any other job does nothing. Reliable; nothing
// is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class NpcRunFrom : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcRunFrom)
  static constexpr int32_t CODE = 118;

  NpcRunFrom() = default;
  NpcRunFrom(rt::Ref<world::Object> object, rt::Ref<world::Object> from)
      : ObjectNetworkEvent(std::move(object)), from(std::move(from)) {}

  // What the NPC flees from; null when its id named no object here.
  rt::Ref<world::Object> from;
  // Its id as read (-1 until read; a resolved `from` writes its own).
  int32_t __from_id = -1;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
