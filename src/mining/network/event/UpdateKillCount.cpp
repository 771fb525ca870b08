/*
 * Stores a kill counter from another game in the local state. It shares the channel table of the
 * dig counters, but its code in the low byte keeps the two apart: key "ab" gives 49953 here and
 * 49952 there.
 */
#include "mining/network/event/UpdateKillCount.hpp"

namespace mining::network::event {

void UpdateKillCount::execute(IConnection*) {
  if (rt::Ref<State> state = localState()) state->setKillCount(id, value);
}

void UpdateKillCount::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeInt32(value); }

void UpdateKillCount::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readInt32(); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateKillCount, "com.tamsinvoll.mining.network.event.UpdateKillCount",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateKillCount::__reflect(rt::ClassBuilder<UpdateKillCount>& b) {
  b.ctor<>().field("value", &UpdateKillCount::value).staticValue("CODE", UpdateKillCount::CODE);
}
