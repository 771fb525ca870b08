#pragma once
// One stat of a player after its permanent or temporary buff changed (code
// 20), from the game that owns the player to the host, which copies the
// buffs into its copy of the player (the stat is made there when the copy
// has none of that id) and announces "updated". Only the "light" stat is
// forwarded, to every game but the player's own; the rest stop at the host.
//
// Body (little-endian): u8 user (the player header), then the stat's record
// as the saved stats lay it out, written even when every buff is 0: str id,
// u8 permanent buff, i8 temporary buff, u16 remaining time (values outside
// those fields are written clamped with a warning). The base part never
// travels. Valid when the user resolves and the stat has a non-empty id.

#include "mining/Stat.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class ChangeStat : public PlayerNetworkEvent {
 public:
  RT_CLASS(ChangeStat)
  static constexpr int32_t CODE = 20;
  // The one stat the other games see.
  static inline const char* const FORWARDED = "light";

  ChangeStat() = default;
  ChangeStat(rt::String user, rt::Ref<Stat> stat) : PlayerNetworkEvent(std::move(user)), stat(std::move(stat)) {}

  rt::Ref<Stat> stat;

  int32_t getCode() const override { return CODE; }
  bool isValid() override {
    return PlayerNetworkEvent::isValid() && stat && !stat->id.isNull() && stat->id.length() > 0;
  }
  bool shouldForward() const override;
  // Throws "ChangeStat without a stat" without one (nothing is sent).
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Copies the buffs into the copy's stat of that id.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
