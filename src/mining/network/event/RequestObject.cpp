#include "mining/network/event/RequestObject.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

namespace {
// Records in the requests are read as this save version.
constexpr int32_t kRecordVersion = 81;
}  // namespace

RequestObject::RequestObject(rt::Ref<world::Area> area, rt::Ref<world::Object> object)
    : AreaNetworkEvent(std::move(area)), object(std::move(object)) {}

void RequestObject::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  if (!object) rt::throwString(rt::kNullObjectReference);
  AreaNetworkEvent::write(out, users);
  world::Area::WritingIds ids;
  // Forced: an object whose definition is not saved travels all the same.
  world::Object::save(object, out, true);
}

void RequestObject::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  object = nullptr;
  rt::Ref<world::Object>* into = &object;
  world::Object::load(in, kRecordVersion, rt::nativeFunction([into](rt::Args a) {
                        // The record's sub-objects come inside it; the one
                        // handed over first is the record's own object.
                        if (!*into) *into = a.empty() ? nullptr : a[0].as<world::Object>();
                        return rt::Dynamic();
                      }, 1));
  read_ = true;
  forward_ = false;
  accepted_ = false;
}

bool RequestObject::isValid() {
  if (read_ && Server::instance) return true;
  return area != nullptr && object != nullptr;
}

void RequestObject::refuse(IConnection* connection) {
  if (connection) connection->sendEvent(rt::make<ReceiveObjectId>(REFUSED_ID));
}

void RequestObject::sendReceive(const rt::Ref<world::Object>& object, IConnection* connection) {
  if (!object || !connection) return;
  if (auto enemy = rt::as<enemy::Enemy>(object); enemy && enemy->subobjects)
    for (const rt::Ref<world::Object>& sub : enemy->subobjects->items()) sendReceive(sub, connection);
  connection->sendEvent(rt::make<ReceiveObjectId>(object->__id & 0xFFFFFF));
}

void RequestObject::addToArea() {
  if (!area || !object || !area->objects) return;
  // Straight into the object layer: the area's general add would announce
  // the object again.
  if (area->objects->objectList && area->objects->objectList->indexOf(object) >= 0) return;
  area->objects->add(object);
}

void RequestObject::execute(IConnection* connection) {
  if (Server::instance) {
    forward_ = false;
    if (!area || !object) {
      refuse(connection);
      return;
    }
    object->__assignId();
    sendReceive(object, connection);
    if (connection) object->__owner = connection->fromUser();
    forward_ = true;
    accepted_ = true;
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
      .staticValue("CODE", E::CODE);
}
