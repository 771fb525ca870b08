#pragma once
// What the host's answers to the id requests share: one id (its low 24
// bits) or `REFUSED_ID` (0xFFFFFF) when the host gave none, sent on the
// asking game's connection only and never forwarded. `ReceiveObjectId` and
// `ReceiveStructureId` say what a joined game does with it.
//
// Body: u24 id.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class IdAnswer : public NetworkEvent {
 public:
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  IdAnswer() = default;
  explicit IdAnswer(int32_t id) : id(id) {}

  int32_t id = REFUSED_ID;

  void write(const rt::Ref<rt::io::Output>& out, const Users&) override { out->writeUInt24(id & 0xFFFFFF); }
  void read(const rt::Ref<rt::io::Input>& in, const Users&) override { id = in->readUInt24(); }
  // Only ever sent on the asking game's connection.
  bool sendTo(const rt::String&) const override { return false; }
  bool shouldForward() const override { return false; }
};

}  // namespace mining::network::event
