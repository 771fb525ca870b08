#include "mining/network/event/RemoveArea.hpp"

#include "mining/network/Server.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void RemoveArea::write(const rt::Ref<rt::io::Output>& out) {
  out->writeByte(CODE);
  out->writeStr(id);
}

rt::Ref<RemoveArea> RemoveArea::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t code = in->readByte();
  if (code != CODE) rt::throwString("Unexpected network event code: " + std::to_string(code));
  auto e = rt::make<RemoveArea>();
  e->readBody(in);
  return e;
}

void RemoveArea::readBody(const rt::Ref<rt::io::Input>& in) { id = in->readStr(); }

void RemoveArea::execute() {
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas) return;
  if (Server::instance)
    areas->remove(id);
  else
    areas->__remove(id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveArea, "com.tamsinvoll.mining.network.event.RemoveArea", rt::Object)
void mining::network::event::RemoveArea::__reflect(rt::ClassBuilder<RemoveArea>& b) {
  using E = RemoveArea;
  b.ctor<>()
      .field("id", &E::id)
      .method("write", &E::write)
      .method("readBody", &E::readBody)
      .method("execute", &E::execute)
      .staticMethod("read", &E::read);
}
