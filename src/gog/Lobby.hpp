#pragma once
// One entry of the lobby list: the service that answered the search, the
// lobby's id (decimal text) and the friends list that came with the answer
// (the search always delivers it empty). The list window shows
// `lobbies.lobbyName(lobby)` on the entry and calls `connect` with the
// player name when the entry is chosen.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace gog {

class Lobby : public rt::Object {
 public:
  RT_CLASS(Lobby)
  Lobby() = default;
  // `lobbies` answers the ILobbies face (a GoGNetwork instance).
  Lobby(rt::Ref<rt::Object> lobbies, rt::String lobby, rt::Ref<rt::Array<rt::String>> friends);

  rt::Ref<rt::Object> lobbies;
  rt::String lobby;
  rt::Ref<rt::Array<rt::String>> friends;

  // Joins the lobby under `name`; nothing when `lobbies` has no ILobbies face.
  void connect(const rt::String& name);
};

}  // namespace gog
