#pragma once
// What a lobby list entry asks of the service that found it: the lobby's
// display name (an observable that updates when the lobby's data arrives)
// and a join under a player name. Lobby ids travel as their decimal text.
// GoGNetwork instances answer it; implementers name this class record in
// `.implements(...)` so that `Std.is` answers for it.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace gog {

class ILobbies {
 public:
  virtual ~ILobbies() = default;

  virtual rt::Ref<orvex::common::mutables::Mutable> lobbyName(const rt::String& lobby) = 0;
  virtual void connectLobby(const rt::String& name, const rt::String& lobby) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ILobbies>& b);
};

}  // namespace gog
