#pragma once
// The host sends a whole area to the joined games (code 14): its string id,
// the user it was produced for (`Areas.__current_owner` when the event is
// made; null for the host's own) and the area record, written with
// `Area.__WRITE_IDS` set so the record carries the area's number and its
// objects' ids.
//
// Executed on a joined game: a live area under the id is removed (stopped,
// "remove_area"), the received one runs its definition's init only when it
// was produced for this game's player, and it is started and registered
// ("add_area"), which ends a waiting `Areas.get`.
//
// The host's answer to one game that asked for an area it already had live
// is marked `toAskerOnly`: it does not forward, so the asker's connection
// sends it to that game alone and the others keep their copies.
//
// Body (deflated): str id, u8 owner index (255: none), area record.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::world {
class Area;
}

namespace mining::network::event {

class ReceiveArea : public NetworkEvent {
 public:
  RT_CLASS(ReceiveArea)
  static constexpr int32_t CODE = 14;

  ReceiveArea() = default;
  ReceiveArea(rt::String id, rt::Ref<world::Area> area);

  rt::String id;
  // Null when the record made no area.
  rt::Ref<world::Area> area;
  rt::String owner;
  // An answer for the asking game alone (never read from the wire).
  bool toAskerOnly = false;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  // The area must be set.
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return area != nullptr; }
  bool compress() const override { return true; }
  size_t maxInflated() const override { return kMaxAreaRecord; }
  bool shouldForward() const override { return !toAskerOnly; }
};

}  // namespace mining::network::event
