/*
 * Passes a dialogue point's title between games and sets it through the point's setter. The base
 * class writes and reads the structure part of the body first, and the title follows it in both
 * directions.
 */
#include "mining/network/event/UpdateTitle.hpp"

#include "mining/structure/Dialogue.hpp"

namespace mining::network::event {

UpdateTitle::UpdateTitle(rt::Ref<structure::Dialogue> dialogue, rt::String t)
    : StructureNetworkEvent(std::move(dialogue)), title(std::move(t)) {}

// The title plays no part in validity: null is a legal value that clears it.
bool UpdateTitle::isValid() { return rt::as<structure::Dialogue>(structure) != nullptr; }

void UpdateTitle::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(title);
}

void UpdateTitle::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  title = in->readStr();
}

void UpdateTitle::execute(IConnection*) {
  if (auto point = rt::as<structure::Dialogue>(structure)) point->set_title(title);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateTitle, "com.tamsinvoll.mining.network.event.UpdateTitle",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::UpdateTitle::__reflect(rt::ClassBuilder<UpdateTitle>& b) {
  using E = UpdateTitle;
  b.ctor<rt::Ref<mining::structure::Dialogue>, rt::String>().field("title", &E::title).staticValue("CODE", E::CODE);
}
