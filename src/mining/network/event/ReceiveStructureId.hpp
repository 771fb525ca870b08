#pragma once
// The host's answer to one `RequestStructure` (code 46), sent on the asking
// game's connection only: the id it gave the structure, or `REFUSED_ID`
// (0xFFFFFF) when it gave none. A joined game hands the id to its player
// watcher, which pairs it with its oldest structure waiting for an id.
//
// An id that this game already knows under another live structure means the
// host matched the request with a structure another game placed on the same
// spot first (that structure's copy arrived here before the answer): this
// game's own structure lost the race and is taken as refused, so the player
// watcher removes it instead of registering a second structure under the id.
//
// Body: u24 id (its low 24 bits), as every `IdAnswer`.

#include "mining/network/event/IdAnswer.hpp"

namespace mining::network::event {

class ReceiveStructureId : public IdAnswer {
 public:
  RT_CLASS(ReceiveStructureId)
  static constexpr int32_t CODE = 46;

  ReceiveStructureId() = default;
  explicit ReceiveStructureId(int32_t id) : IdAnswer(id) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
