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
// session logs it and sends nothing. The request's framing, reading and
// answering rules are those of every `IdRequest`.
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
//     in its record to the other games, and after that forward (`afterForward`,
//     also when nothing was posted) the object joins the host's area, so the
//     host's area watcher sees an object that already has its id.
// On a joined game the host's record registers its id and the object joins
// the area; a record without an id (the object would be asked for again
// here) adds nothing.

#include "mining/network/event/IdRequest.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace mining::network::event {

class RequestObject : public IdRequest {
 public:
  RT_CLASS(RequestObject)
  static constexpr int32_t CODE = 64;

  RequestObject() = default;
  RequestObject(rt::Ref<world::Area> area, rt::Ref<world::Object> object);

  rt::Ref<world::Object> object;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;

  // Sends the ids of `object` and of everything that belongs to it (an
  // enemy's sub-objects, depth first, before the enemy) on `connection`.
  static void sendReceive(const rt::Ref<world::Object>& object, IConnection* connection);

 protected:
  bool hasRecord() const override { return object != nullptr; }
  std::string describe() const override;
  void writeRecord(const rt::Ref<rt::io::Output>& out) override;
  void clearRecord() override { object = nullptr; }
  void readRecord(const rt::Ref<rt::io::Input>& in) override;
  // Only the host holds the record's id back; a joined game takes the
  // host's id as it comes.
  bool holdsRecordId() const override;
  void answer(IConnection* connection, int32_t id) override;
  // Straight into the area's object layer, once.
  void addToArea() override;
};

}  // namespace mining::network::event
