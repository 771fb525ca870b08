#pragma once
// A world object that appears in every game of a session under one id (code
// 64, deflated). A joined game sends it to the host to ask an id for an
// object it has just made; the host sends it on to the other joined games
// with the id inside the record. Only the host hands ids out.
//
// Body: u16 area id (the area event header), then one object record as
// `Object.save` writes it with force and the record ids on, so an object
// that has an id ends its payload with it as u24. Read back at record
// version 81; a record with an id gives the object that id.
//
// On the host every request read is answered on the asking connection:
//   - the area or the record did not resolve here: `REFUSED_ID` alone (the
//     asking game pairs answers with its waiting objects by order, so a
//     request without an answer would give every later object the wrong
//     id);
//   - otherwise the object keeps its id or takes the host's next one (an
//     enemy numbers its sub-objects first), every id goes back to the asker
//     (`sendReceive`: sub-objects first, then the object), the object is
//     marked as the asker's, the request is forwarded to the other games and
//     only then (`afterForward`) put into the host's area, so the host's own
//     area watcher sees it with an id and announces nothing.
// A joined game puts the host's copy into its area.

#include "mining/network/event/AreaNetworkEvent.hpp"

namespace mining::world {
class Object;
}

namespace mining::network::event {

class RequestObject : public AreaNetworkEvent, public ServerNetworkEvent {
 public:
  RT_CLASS(RequestObject)
  static constexpr int32_t CODE = 64;
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  RequestObject() = default;
  RequestObject(rt::Ref<world::Area> area, rt::Ref<world::Object> object);

  rt::Ref<world::Object> object;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // A joined game checks the area and the record; the host takes every
  // request it read, to answer it.
  bool isValid() override;
  bool compress() const override { return true; }
  bool shouldForward() const override { return forward_; }
  // Adds an accepted object to the host's area.
  void afterForward(IConnection* connection) override;

  // Sends the ids of `object` and of its sub-objects (an enemy's, depth
  // first, before its own) on `connection` alone.
  static void sendReceive(const rt::Ref<world::Object>& object, IConnection* connection);
  // Answers the asking connection with `REFUSED_ID`: the session calls it
  // for a request it could not read, which is never executed.
  static void refuse(IConnection* connection);

 private:
  bool read_ = false;
  bool forward_ = true;
  bool accepted_ = false;
  void addToArea();
};

}  // namespace mining::network::event
