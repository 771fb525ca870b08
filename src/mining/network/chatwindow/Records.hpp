#pragma once
// What the chat commands look up in the running game: the player records of
// everyone who ever joined it, and its own player.

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "runtime/StringMap.hpp"

namespace mining::network::chatwindow {

// The running game's records by user name; null without a game.
inline rt::Ref<rt::DynStringMap> records() {
  rt::Ref<Main> app = Main::running();
  return app ? app->remotePlayers : nullptr;
}

// The running game's own player; null without a game.
inline rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<Player>(app->player) : nullptr;
}

}  // namespace mining::network::chatwindow
