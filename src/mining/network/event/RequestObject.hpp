#pragma once
// A world object that appears in every game of a session under one id (code
// 64, deflated). A joined game sends it to the host to ask an id for an
// object it has just made; the host sends it to the joined games to make the
// object there. Only the host hands ids out.
//
// Body: u16 area id (the area event header), then the object's record as
// `Object::save` writes it with force and the record ids on, so an object
// with an id ends its payload with it as u24. A record that cannot be written
// (a payload too large, a definition id too long) fails the write: the
// session logs it and sends nothing.
//
// On the host every request read is answered on the asking connection, so
// the asking game's queue of waiting objects stays paired with the answers:
//   - the area is unknown here or the record makes no object: `REFUSED_ID`,
//     nothing else (the asking game drops the entry and its object);
//   - otherwise the object gets the host's ids (an enemy's sub-objects first,
//     depth first, then the enemy; the id its record carries, registered only
//     now, is kept unless another live object holds it), the asker receives
//     one `ReceiveObjectId` per id in that order, the object is
//     marked with the asker's user name, the request is forwarded with the id
//     in its record to the other games, and after that forward (`afterForward`)
//     the object joins the host's area, so the host's area watcher sees an
//     object that already has its id.
// On a joined game the host's record registers its id and the object joins
// the area; a record without an id (the object would be asked for again
// here) adds nothing.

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
  // Whether the host passes the event on: true for one made here, false once
  // read, true again when the host accepted the object.
  bool forward = true;
  // On the host, the id the record read carried (-1: none): it is
  // registered only for an accepted request, and only while no other live
  // object holds it.
  int32_t recordId = -1;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // A joined game checks the area and the object; the host takes every
  // request it read, to answer it.
  bool isValid() override;
  bool compress() const override { return true; }
  bool shouldForward() const override { return forward; }
  // Adds an accepted object to the host's area.
  void afterForward(IConnection* connection) override;

  // Sends the ids of `object` and of everything that belongs to it (an
  // enemy's sub-objects, depth first, before the enemy) on `connection`.
  static void sendReceive(const rt::Ref<world::Object>& object, IConnection* connection);
  // Answers the asking connection with `REFUSED_ID`: the session calls it
  // for a request it could not read, which is never executed.
  static void refuse(IConnection* connection);

 private:
  bool read_ = false;
  bool accepted_ = false;
  void addToArea();
};

}  // namespace mining::network::event
