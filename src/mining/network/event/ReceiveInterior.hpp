#pragma once
// The host sends the interior of a rideable object to the joined games (code
// 80): the object's id (the object event header), the user it was produced
// for (`Areas.__current_owner` when the event is made; null for the host's
// own), the interior's string id and its area record, written with
// `Area.__WRITE_IDS` set. The reader takes the id and record only when the
// object resolved and is rideable (the record is read as that object's
// interior); otherwise the rest is left unread and the event is invalid.
//
// Executed on a joined game: an interior the object had before is stopped
// and its number released, the received one becomes the object's interior
// (running its init only when produced for this game's player) and, when the
// object stands in an area, follows that area's start and stop, starts when
// it is started, and "interior_init" is dispatched on the object. The
// interior is reached through its object, not the area registry.
//
// The host's answer to one game that asked for an interior that existed
// already is marked `toAskerOnly`: it does not forward, so the asker's
// connection sends it to that game alone and the others keep their copies.
//
// Body (deflated): u24 object id, u8 owner index (255: none), str interior
// id, area record.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::world {
class Area;
}

namespace mining::network::event {

class ReceiveInterior : public ObjectNetworkEvent {
 public:
  RT_CLASS(ReceiveInterior)
  static constexpr int32_t CODE = 80;

  ReceiveInterior() = default;
  ReceiveInterior(rt::Ref<world::Object> object, rt::Ref<world::Area> area);

  // Null when it was not read (the object did not resolve or is not rideable).
  rt::Ref<world::Area> area;
  rt::String owner;
  // An answer for the asking game alone (never read from the wire).
  bool toAskerOnly = false;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  // The area must be set.
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override;
  bool compress() const override { return true; }
  size_t maxInflated() const override { return kMaxAreaRecord; }
  bool shouldForward() const override { return !toAskerOnly; }
};

}  // namespace mining::network::event
