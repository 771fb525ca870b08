#pragma once
// A player's looks changed (code 18): its whole colour map and tile-offset
// map, shown on that player's copy in every other game of the session. The
// watcher of the local player builds it on the player's "update_colors"
// with the value 1. The host applies it and passes it on to everyone but the
// player's own game.
//
// The constructor takes copies of both maps (the offset records themselves
// are shared), so a later change of the player does not alter an event
// already built.
//
// Body: u8 user index, then the colour record of the player record
// (`Player.writeColors`): every colour as str name and i32 value, 0xFFFF;
// every offset as str name and either i32 0xFFFFFF (hidden) or i32 offset
// and str tile, 0xFFFF. Read back as a player record of the current save
// version reads it: a hidden entry becomes the shared hidden record.

#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "orvexfl/LayerManager.hpp"
#include "runtime/StringMap.hpp"

namespace mining::network::event {

class ChangePColors : public PlayerNetworkEvent {
 public:
  RT_CLASS(ChangePColors)
  static constexpr int32_t CODE = 18;
  // The player record version whose colour layout the body has.
  static constexpr int32_t RECORD_VERSION = 81;

  ChangePColors() = default;
  // Copies of the maps; a null map is taken as an empty one.
  ChangePColors(rt::String user, const rt::Ref<rt::StringMap<int32_t>>& colors,
                const rt::Ref<orvexfl::LayerManager::Offsets>& offsets);

  rt::Ref<rt::StringMap<int32_t>> colors;
  rt::Ref<orvexfl::LayerManager::Offsets> offsets;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // The maps become the player's own and its sprite is recoloured
  // (`Player.updateSprite`).
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  bool shouldForward() const override { return true; }
};

}  // namespace mining::network::event
