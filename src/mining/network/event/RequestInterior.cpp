#include "mining/network/event/RequestInterior.hpp"

#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void RequestInterior::write(const rt::Ref<rt::io::Output>& out) {
  out->writeByte(CODE);
  out->writeInt32(vehicle);
}

rt::Ref<RequestInterior> RequestInterior::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t code = in->readByte();
  if (code != CODE) rt::throwString("Unexpected network event code: " + std::to_string(code));
  auto e = rt::make<RequestInterior>();
  e->readBody(in);
  return e;
}

void RequestInterior::readBody(const rt::Ref<rt::io::Input>& in) { vehicle = in->readInt32(); }

void RequestInterior::execute(const rt::String& peer) {
  rt::Ref<Server> server = Server::instance;
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas) {
    if (server) server->refuse(peer, rt::String("not_ready"));
    return;
  }
  rt::Ref<world::Object> v = world::Object::getById(vehicle);
  rt::Ref<world::Area> interior;
  rt::Ref<ReceiveInterior> answer;
  world::Areas::__current_owner = peer;
  try {
    if (rt::Ref<world::RideableObject> r = rt::as<world::RideableObject>(v)) {
      interior = rt::as<world::Area>(r->getInterior(areas));

      if (interior) answer = rt::make<ReceiveInterior>(vehicle, interior->id, interior);
    }
  } catch (...) {
    world::Areas::__current_owner = rt::String();
    throw;
  }
  world::Areas::__current_owner = rt::String();
  if (!server) return;
  if (answer)
    server->sendTo(peer, rt::Dynamic(answer));
  else
    server->refuse(peer, rt::String(world::Areas::MISSING_AREA));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestInterior, "com.tamsinvoll.mining.network.event.RequestInterior",
            rt::Object)
void mining::network::event::RequestInterior::__reflect(rt::ClassBuilder<RequestInterior>& b) {
  using E = RequestInterior;
  b.ctor<>()
      .field("vehicle", &E::vehicle)
      .method("write", &E::write)
      .method("readBody", &E::readBody)
      .method("execute", &E::execute)
      .staticMethod("read", &E::read);
}
