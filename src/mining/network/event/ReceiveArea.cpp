/*
 * Sends a whole area to another game and puts it in place of the one held there under the same id.
 * The constructor notes whose request is being served, write packs that name into a one-byte index
 * into the user list, and read turns it back into a name. The id is read first because readArea
 * needs it.
 */
#include "mining/network/event/ReceiveArea.hpp"

#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

ReceiveArea::ReceiveArea(rt::String id, rt::Ref<world::Area> area)
    : id(std::move(id)), area(std::move(area)), owner(world::Areas::__current_owner) {}

void ReceiveArea::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // Checked before the first write, so a null area leaves nothing in the output.
  if (!area) rt::throwString(rt::kNullObjectReference);
  out->writeStr(id);
  out->writeByte(userIndex(users, owner));
  // Has to be declared before the area is written: it stays in force until the function ends.
  world::Area::WritingIds ids;
  area->write(out);
}

void ReceiveArea::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  id = in->readStr();
  owner = userAt(users, in->readByte());
  area = world::Area::readArea(id, in, Main::SAVE_VERSION, nullptr);
}

void ReceiveArea::execute(IConnection*) {
  rt::Ref<world::Areas> areas = world::Areas::local();
  if (!areas || !area) return;
  areas->__remove(id);
  const rt::String local = Main::getLocalName();
  // Set before receiveArea, which starts the area; a null owner matches no player.
  if (!owner.isNull() && owner == local) area->runInit = true;
  areas->receiveArea(id, area);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveArea, "com.tamsinvoll.mining.network.event.ReceiveArea",
            mining::network::event::NetworkEvent)
void mining::network::event::ReceiveArea::__reflect(rt::ClassBuilder<ReceiveArea>& b) {
  using E = ReceiveArea;
  b.ctor<>().field("id", &E::id).field("area", &E::area).field("owner", &E::owner);
}
