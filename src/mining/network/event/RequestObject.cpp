#include "mining/network/event/RequestObject.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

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
    : IdRequest(std::move(area)), object(std::move(object)) {}

std::string RequestObject::describe() const { return "Object " + object->infoId().std(); }

void RequestObject::writeRecord(const rt::Ref<rt::io::Output>& out) { world::Object::save(object, out, true); }

void RequestObject::readRecord(const rt::Ref<rt::io::Input>& in) {
  rt::Ref<world::Object>* into = &object;
  world::Object::load(in, world::Area::RECORD_VERSION, rt::nativeFunction([into](rt::Args a) {
                        *into = a[0].as<world::Object>();
                        return rt::Dynamic();
                      }, 1));
}

bool RequestObject::holdsRecordId() const { return Server::instance != nullptr; }

void RequestObject::sendReceive(const rt::Ref<world::Object>& o, IConnection* connection) {
  if (!o || !connection) return;
  if (auto subs = subObjectsOf(o))
    for (const rt::Ref<world::Object>& sub : subs->items()) sendReceive(sub, connection);
  connection->sendEvent(rt::make<ReceiveObjectId>(o->__id & 0xFFFFFF));
}

void RequestObject::answer(IConnection* connection, int32_t id) {
  if (connection) connection->sendEvent(rt::make<ReceiveObjectId>(id & 0xFFFFFF));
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
    if (!beginAnswer(connection)) return;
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
    accept();
    return;
  }
  if (!area || !object) return;
  if (object->__id < 0) {
    trace("Object " + object->infoId().std() + " came without an id and is not added");
    return;
  }
  addToArea();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestObject, "com.tamsinvoll.mining.network.event.RequestObject",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::RequestObject::__reflect(rt::ClassBuilder<RequestObject>& b) {
  using E = RequestObject;
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<mining::world::Object>>()
      .field("object", &E::object)
      .field<bool>("forward", &E::forward)
      .field<int32_t>("recordId", &E::recordId)
      .staticValue("CODE", E::CODE)
      .staticValue("REFUSED_ID", E::REFUSED_ID);
}
