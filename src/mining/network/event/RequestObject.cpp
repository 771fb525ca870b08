#include "mining/network/event/RequestObject.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RecordIdHold.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::network::event {

namespace {
void trace(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

rt::Ref<rt::Array<rt::Ref<world::Object>>> subObjectsOf(const rt::Ref<world::Object>& o) {
  auto enemy = rt::as<enemy::Enemy>(o);
  return enemy ? enemy->subobjects : nullptr;
}

// Gives the object and all it holds their ids, sub-objects first and depth
// first, as the asking game pairs the answers. An enemy that already has an
// id would leave sub-objects without one (and the asker would take their
// 0xFFFFFF answers for refusals), so each sub-object is numbered by itself.
void assignIds(const rt::Ref<world::Object>& o) {
  if (auto subs = subObjectsOf(o))
    for (const rt::Ref<world::Object>& sub : subs->items())
      if (sub) assignIds(sub);
  o->__assignId();
}
}  // namespace

RequestObject::RequestObject(rt::Ref<world::Area> area, rt::Ref<world::Object> object)
    : AreaNetworkEvent(std::move(area)), object(std::move(object)) {}

void RequestObject::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  if (!object) rt::throwString(rt::kNullObjectReference);
  AreaNetworkEvent::write(out, users);
  auto record = rt::make<rt::io::BytesOutput>();
  {
    // Put back however the save leaves, by an exception too.
    world::Area::WritingIds ids;
    world::Object::save(object, record, true);
  }
  // `save` leaves out (and logs) an object it cannot write; the event would
  // be a bare area id that no game can read.
  if (record->length() == 0) rt::throwString("Object " + object->infoId().std() + " has no record to send");
  out->writeFullBytes(record->getBytes(), 0, record->length());
}

void RequestObject::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  object = nullptr;
  recordId = -1;
  rt::Ref<world::Object>* into = &object;
  auto load = [&] {
    world::Object::load(in, world::Area::RECORD_VERSION, rt::nativeFunction([into](rt::Args a) {
                          *into = a[0].as<world::Object>();
                          return rt::Dynamic();
                        }, 1));
  };
  if (Server::instance) {
    // The host registers the record's id only for a request it accepts.
    world::RecordIdHold hold;
    load();
    recordId = hold.id;
  } else {
    // A joined game takes the host's id as it comes.
    load();
  }
  forward = false;
  read_ = true;
  accepted_ = false;
}

bool RequestObject::isValid() {
  if (read_ && Server::instance) return true;
  return area != nullptr && object != nullptr;
}

void RequestObject::sendReceive(const rt::Ref<world::Object>& o, IConnection* connection) {
  if (!o || !connection) return;
  if (auto subs = subObjectsOf(o))
    for (const rt::Ref<world::Object>& sub : subs->items()) sendReceive(sub, connection);
  connection->sendEvent(rt::make<ReceiveObjectId>(o->__id & 0xFFFFFF));
}

void RequestObject::refuse(IConnection* connection) {
  if (connection) connection->sendEvent(rt::make<ReceiveObjectId>(REFUSED_ID));
}

void RequestObject::addToArea() {
  if (!area || !object || !area->objects) return;
  if (area->objects->contains(object.get())) return;
  // Straight into the object layer: bounds in the spatial tree, the member
  // list, then the layer's hook, which places the object in the area and
  // announces it.
  area->objects->add(object);
}

void RequestObject::execute(IConnection* connection) {
  if (Server::instance) {
    forward = false;
    accepted_ = false;
    if (!area || !object) {
      refuse(connection);
      return;
    }
    // The id the record carried is kept while no other live object holds
    // it; else the object is numbered afresh.
    if (recordId >= 0 && object->__id < 0) {
      rt::Ref<world::Object> holder = world::Object::getById(recordId);
      if (!holder || holder.get() == object.get())
        object->__loadId(recordId);
      else
        trace("Object " + object->infoId().std() + " came with id " + std::to_string(recordId) +
              ", which another object holds; it gets a new one");
    }
    assignIds(object);
    sendReceive(object, connection);
    if (connection) object->__owner = connection->fromUser();
    forward = true;
    accepted_ = true;
    return;
  }
  if (!area || !object) return;
  if (object->__id < 0) {
    trace("Object " + object->infoId().std() + " came without an id and is not added");
    return;
  }
  addToArea();
}

void RequestObject::afterForward(IConnection*) {
  if (accepted_) addToArea();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestObject, "com.tamsinvoll.mining.network.event.RequestObject",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::RequestObject::__reflect(rt::ClassBuilder<RequestObject>& b) {
  using E = RequestObject;
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<mining::world::Object>>()
      .field("object", &E::object)
      .field("forward", &E::forward)
      .field("recordId", &E::recordId)
      .staticValue("CODE", E::CODE)
      .staticValue("REFUSED_ID", E::REFUSED_ID);
}
