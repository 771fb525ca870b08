#include "mining/network/event/IdRequest.hpp"

#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RecordIdHold.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::network::event {

void IdRequest::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  if (!hasRecord()) rt::throwString(rt::kNullObjectReference);
  AreaNetworkEvent::write(out, users);
  auto record = rt::make<rt::io::BytesOutput>();
  {
    // Put back however the save leaves, by an exception too.
    world::Area::WritingIds ids;
    writeRecord(record);
  }
  // The save leaves out (and logs) a record it cannot write; the event would
  // be a bare area id that no game can read.
  if (record->length() == 0) rt::throwString(describe() + " has no record to send");
  out->writeFullBytes(record->getBytes(), 0, record->length());
}

void IdRequest::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  clearRecord();
  recordId = -1;
  if (holdsRecordId()) {
    world::RecordIdHold hold;
    readRecord(in);
    recordId = hold.id;
  } else {
    readRecord(in);
  }
  forward = false;
  read_ = true;
  accepted_ = false;
}

bool IdRequest::isValid() {
  if (read_ && Server::instance) return true;
  return area != nullptr && hasRecord();
}

void IdRequest::afterForward(IConnection*) {
  if (accepted_) addToArea();
}

void IdRequest::refuseUnread(IConnection* connection) {
  if (Server::instance && connection) refuse(connection);
}

bool IdRequest::beginAnswer(IConnection* connection) {
  forward = false;
  accepted_ = false;
  if (area && hasRecord()) return true;
  refuse(connection);
  return false;
}

}  // namespace mining::network::event
