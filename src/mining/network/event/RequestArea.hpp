#pragma once
// A joined game asks the host for an area it does not hold, by string id
// (code 13). Only a joined game sends it and only the host acts on it: it is
// sent to no peer and never passed on.
//
// Executed on the host for the asking peer: the registry looks the area up
// on the peer's behalf (`Areas.__current_owner` is the peer's name around the
// lookup, so a new area leaves its init to that player and the registry sends
// it to every game). An area that was already live goes to the asking peer
// alone, without an owner (its init ran long ago). No area, or a lookup that
// throws, refuses the peer with "missing_area".
//
// Body: str id.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class RequestArea : public NetworkEvent {
 public:
  RT_CLASS(RequestArea)
  static constexpr int32_t CODE = 13;

  RequestArea() = default;
  explicit RequestArea(rt::String id) : id(std::move(id)) {}

  rt::String id;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool sendTo(const rt::String& /*user*/) const override { return false; }
  bool shouldForward() const override { return false; }
};

}  // namespace mining::network::event
