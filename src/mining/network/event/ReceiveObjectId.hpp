#pragma once
// The host's answer to one `RequestObject` (code 65), sent on the asking
// game's connection only: the id it gave the object (or one of its
// sub-objects), or `REFUSED_ID` (0xFFFFFF) when it gave none. A joined game
// hands it to its player watcher, which pairs it with its oldest object
// waiting for an id.
//
// Body: u24 id (its low 24 bits).

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class ReceiveObjectId : public NetworkEvent {
 public:
  RT_CLASS(ReceiveObjectId)
  static constexpr int32_t CODE = 65;
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  ReceiveObjectId() = default;
  explicit ReceiveObjectId(int32_t id) : id(id) {}

  int32_t id = REFUSED_ID;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Only ever sent on the asking game's connection.
  bool sendTo(const rt::String&) const override { return false; }
  bool shouldForward() const override { return false; }
};

}  // namespace mining::network::event
