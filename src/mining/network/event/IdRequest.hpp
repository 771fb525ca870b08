#pragma once
// A record that asks the host for an id: a joined game sends the record of
// something it has just made in an area (a world object, a structure), the
// host numbers it, answers the asking connection alone with the id and
// forwards the record, now carrying the id, to the other games; on a joined
// game the host's copy makes the thing there. Only the host hands ids out.
//
// Body: u16 area id (the area event header), then the record as the kind's
// save writes it with the record ids on (an id ends its payload as u24). A
// record that cannot be written fails the write: the session logs it and
// sends nothing. The body travels deflated.
//
// The host answers every request it read, so the asking game's queue of
// waiting entries stays paired with the answers in order: the kind's
// `execute` answers the ones it executes, and the session calls
// `refuseUnread` for one it could not read or check (`REFUSED_ID`). The id a
// record carries is kept aside while it is read (`world::RecordIdHold`,
// where the kind asks for it) and only `execute` registers one.
//
// What stays with each kind: its record, its answer event, where the thing
// joins the area and when (`addToArea`, run by `afterForward` for a request
// the host accepted).

#include <string>

#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

class IdRequest : public AreaNetworkEvent, public ServerNetworkEvent {
 public:
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  // Whether the host passes the event on: true for one made here, false once
  // read, true again when the host accepted the record.
  bool forward = true;
  // The id the record read carried (-1: none); registered only by
  // `execute`.
  int32_t recordId = -1;

  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // A joined game checks the area and the record; the host takes every
  // request it read, to answer it.
  bool isValid() override;
  bool compress() const override { return true; }
  size_t maxInflated() const override { return kMaxAreaRecord; }
  bool shouldForward() const override { return forward; }
  // Puts a request the host accepted into the host's area (when `execute`
  // has not already).
  void afterForward(IConnection* connection) override;

  // Answers the asking connection with `REFUSED_ID`.
  void refuse(IConnection* connection) { answer(connection, REFUSED_ID); }
  // The session calls it for a request it could not read or check, which is
  // never executed: on the host the asker still gets its refusal; a joined
  // game answers nobody.
  virtual void refuseUnread(IConnection* connection);

 protected:
  IdRequest() = default;
  explicit IdRequest(rt::Ref<world::Area> area) : AreaNetworkEvent(std::move(area)) {}

  // Whether the event holds its object or structure.
  virtual bool hasRecord() const = 0;
  // "Object box", "Structure post": names the record in errors and traces.
  virtual std::string describe() const = 0;
  // Writes the record (the record ids are on); writing nothing means it
  // cannot be sent.
  virtual void writeRecord(const rt::Ref<rt::io::Output>& out) = 0;
  // Forgets the record, then reads one.
  virtual void clearRecord() = 0;
  virtual void readRecord(const rt::Ref<rt::io::Input>& in) = 0;
  // Whether reading keeps the record's id aside in `recordId` (else the
  // record registers it as it comes).
  virtual bool holdsRecordId() const { return true; }
  // Sends the kind's answer event with the id to the asking connection.
  virtual void answer(IConnection* connection, int32_t id) = 0;
  virtual void addToArea() = 0;

  // The host's start of an answer: nothing goes on yet; a request without
  // its area or record is refused (false).
  bool beginAnswer(IConnection* connection);
  // The host took the record: it is forwarded, and `afterForward` adds it.
  void accept() {
    forward = true;
    accepted_ = true;
  }

 private:
  bool read_ = false;
  bool accepted_ = false;
};

}  // namespace mining::network::event
