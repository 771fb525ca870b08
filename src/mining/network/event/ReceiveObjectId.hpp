#pragma once
// The host's answer to one `RequestObject` (code 65), sent on the asking
// game's connection only: an id the host gave the object (an enemy's
// sub-objects get one answer each, before the enemy's), or `REFUSED_ID`
// (0xFFFFFF) when it refused the request. A joined game hands the id to its
// player watcher, which pairs it with its oldest object waiting for an id;
// a refusal drops that entry and its object.
//
// Body: u24 id (its low 24 bits), as every `IdAnswer`.

#include "mining/network/event/IdAnswer.hpp"

namespace mining::network::event {

class ReceiveObjectId : public IdAnswer {
 public:
  RT_CLASS(ReceiveObjectId)
  static constexpr int32_t CODE = 65;

  ReceiveObjectId() = default;
  explicit ReceiveObjectId(int32_t id) : IdAnswer(id) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
