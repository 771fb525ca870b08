#include "mining/network/event/ReceiveArea.hpp"

#include "mining/Main.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

ReceiveArea::ReceiveArea(const rt::String& id, const rt::Ref<world::Area>& area)
    : id(id), owner(world::Areas::__current_owner), area(area) {}

void ReceiveArea::write(const rt::Ref<rt::io::Output>& out) {
  if (!area) rt::throwString("Null Object Reference");
  out->writeByte(CODE);
  out->writeStr(id);
  out->writeStr(owner);
  world::Area::WritingIds ids;
  area->write(out);
}

rt::Ref<ReceiveArea> ReceiveArea::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t code = in->readByte();
  if (code != CODE) rt::throwString("Unexpected network event code: " + std::to_string(code));
  auto e = rt::make<ReceiveArea>();
  e->readBody(in);
  return e;
}

void ReceiveArea::readBody(const rt::Ref<rt::io::Input>& in) {
  id = in->readStr();
  owner = in->readStr();
  area = world::Area::readArea(id, in, 81, nullptr);
}

void ReceiveArea::execute() {
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas || !area) {
    RT_TRACE(rt::Dynamic(rt::String("Received area not taken: " + id.std())));
    return;
  }
  areas->__remove(id);
  const rt::String local = Main::getLocalName();
  if (!owner.isNull() && owner == local) area->runInit = true;
  areas->receiveArea(id, area);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveArea, "com.tamsinvoll.mining.network.event.ReceiveArea", rt::Object)
void mining::network::event::ReceiveArea::__reflect(rt::ClassBuilder<ReceiveArea>& b) {
  using E = ReceiveArea;
  b.ctor<>()
      .field("id", &E::id)
      .field("owner", &E::owner)
      .field("area", &E::area)
      .method("write", &E::write)
      .method("readBody", &E::readBody)
      .method("execute", &E::execute)
      .staticMethod("read", &E::read);
}
