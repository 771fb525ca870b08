/*
 * Holds one search result and turns choosing it into a join, handing the stored lobby id back to
 * the service that came with it.
 */
#include "gog/Lobby.hpp"

#include <utility>

#include "gog/ILobbies.hpp"

namespace gog {

Lobby::Lobby(rt::Ref<rt::Object> lobbies, rt::String lobby, rt::Ref<rt::Array<rt::String>> friends)
    : lobbies(std::move(lobbies)), lobby(std::move(lobby)), friends(std::move(friends)) {}

void Lobby::connect(const rt::String& name) {
  // The cast runs on each call because the field is a plain object reference; it also yields null
  // for a null `lobbies`.
  if (auto* service = dynamic_cast<ILobbies*>(lobbies.get())) service->connectLobby(name, lobby);
}

}  // namespace gog

RT_REGISTER(gog::Lobby, "com.tamsinvoll.gog.Lobby", rt::Object)
void gog::Lobby::__reflect(rt::ClassBuilder<gog::Lobby>& b) {
  using L = gog::Lobby;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Array<rt::String>>>()
      .field("lobbies", &L::lobbies)
      .field("lobby", &L::lobby)
      .field("friends", &L::friends)
      .method("connect", &L::connect);
}
