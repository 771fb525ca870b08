/*
 * Replays an achievement change by one of two routes: a gain goes through the achievement keeper,
 * a loss straight to the local state. The flag travels as one byte, written and read by the value
 * hooks.
 */
#include "mining/network/event/UpdateAchievement.hpp"

#include "orvexfl/achievement/Achievements.hpp"

namespace mining::network::event {

void UpdateAchievement::execute(IConnection*) {
  if (value) {
    if (auto keeper = orvexfl::achievement::Achievements::instance) keeper->gainAchievement(id);
    // Returns even when there is no keeper, so a gain never falls through to the clearing below.
    return;
  }
  // Without a local state there is nothing to clear.
  if (rt::Ref<State> state = localState()) state->setAchievement(id, false);
}

void UpdateAchievement::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeByte(value ? 1 : 0); }

void UpdateAchievement::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readByte() == 1; }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateAchievement, "com.tamsinvoll.mining.network.event.UpdateAchievement",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateAchievement::__reflect(rt::ClassBuilder<UpdateAchievement>& b) {
  b.ctor<>().field("value", &UpdateAchievement::value).staticValue("CODE", UpdateAchievement::CODE);
}
