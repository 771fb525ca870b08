/*
 * Carries a skill id with its absolute level, not a gain, so applying the same event twice ends at
 * the same level. The range is enforced in write, and read can only yield 0 to 255 because the
 * level is a single byte.
 */
#include "mining/network/event/ChangeSkill.hpp"

#include <algorithm>
#include <string>

#include "mining/Player.hpp"
#include "mining/Skills.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

void ChangeSkill::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(skill);
  // Only the sent number is limited and the event's own value stays as it was: 300 goes out as 255
  // and -4 as 0.
  const int32_t sent = std::clamp(value, 0, MAX_LEVEL);
  if (sent != value)
    RT_TRACE(rt::Dynamic(rt::String("Warning: skill " + (skill.isNull() ? std::string("null") : skill.std()) +
                                    ": level " + std::to_string(value) + " sent as " + std::to_string(sent))));
  out->writeByte(sent);
}

void ChangeSkill::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  skill = in->readStr();
  value = in->readByte();
}

void ChangeSkill::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // A player without skills ignores the event without an error.
  if (player->skills) player->skills->set(skill, value);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeSkill, "com.tamsinvoll.mining.network.event.ChangeSkill",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::ChangeSkill::__reflect(rt::ClassBuilder<ChangeSkill>& b) {
  using E = ChangeSkill;
  b.ctor<>().field("skill", &E::skill).field("value", &E::value).staticValue("CODE", E::CODE);
}
