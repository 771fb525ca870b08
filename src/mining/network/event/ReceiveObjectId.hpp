#pragma once
// The host's answer to one `RequestObject` (code 65), sent on the asking
// game's connection only: an id the host gave the object (an enemy's
// sub-objects get one answer each, before the enemy's), or `REFUSED_ID`
// (0xFFFFFF) when it refused the request. A joined game hands the id to its
// player watcher, which pairs it with its oldest object waiting for an id;
// a refusal drops that entry and its object.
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
