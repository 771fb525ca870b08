#pragma once
// A joined player's skill changed level (code 21). The watcher of the local
// player builds it on its skills' "skill_change", with the level the skills
// now hold. The host sets the level on its copy of that player and passes
// it on to no one, and a hosting game's own skill changes go nowhere.
//
// The level travels in one byte. A level outside 0..255 (no player type
// allows one: the skills record holds at most 255) is sent as the nearest
// level the byte carries, with a warning, rather than wrapped to another.
//
// Body: u8 user index, str skill id (0xFFFF: null), u8 level.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class ChangeSkill : public PlayerNetworkEvent {
 public:
  RT_CLASS(ChangeSkill)
  static constexpr int32_t CODE = 21;
  static constexpr int32_t MAX_LEVEL = 0xFF;

  ChangeSkill() = default;
  ChangeSkill(rt::String user, rt::String skill, int32_t value)
      : PlayerNetworkEvent(std::move(user)), skill(std::move(skill)), value(value) {}

  // The skill definition's id and its new level.
  rt::String skill;
  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Sets the level through the player's skills (`Skills.set`), which apply
  // it to the stats and announce it; an unknown skill changes nothing.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
