#include "mining/network/event/RequestArea.hpp"

#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void RequestArea::write(const rt::Ref<rt::io::Output>& out) {
  out->writeByte(CODE);
  out->writeStr(id);
}

rt::Ref<RequestArea> RequestArea::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t code = in->readByte();
  if (code != CODE) rt::throwString("Unexpected network event code: " + std::to_string(code));
  auto e = rt::make<RequestArea>();
  e->readBody(in);
  return e;
}

void RequestArea::readBody(const rt::Ref<rt::io::Input>& in) { id = in->readStr(); }

void RequestArea::execute(const rt::String& peer) {
  rt::Ref<Server> server = Server::instance;
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas) {
    if (server) server->refuse(peer, rt::String("not_ready"));
    return;
  }
  const bool had = areas->exists(id);
  rt::Ref<world::Area> area;
  rt::Ref<ReceiveArea> answer;
  world::Areas::__current_owner = peer;
  try {
    area = areas->get(id);
    // A new area was sent to every peer by the registry; one it already held
    // goes to the asking peer alone.
    if (area && had) answer = rt::make<ReceiveArea>(id, area);
  } catch (...) {
    world::Areas::__current_owner = rt::String();
    throw;
  }
  world::Areas::__current_owner = rt::String();
  if (!server) return;
  if (!area)
    server->refuse(peer, rt::String(world::Areas::MISSING_AREA));
  else if (answer)
    server->sendTo(peer, rt::Dynamic(answer));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestArea, "com.tamsinvoll.mining.network.event.RequestArea", rt::Object)
void mining::network::event::RequestArea::__reflect(rt::ClassBuilder<RequestArea>& b) {
  using E = RequestArea;
  b.ctor<>()
      .field("id", &E::id)
      .method("write", &E::write)
      .method("readBody", &E::readBody)
      .method("execute", &E::execute)
      .staticMethod("read", &E::read);
}
