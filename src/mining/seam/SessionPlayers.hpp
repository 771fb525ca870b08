#pragma once
// Tells the HUD about the other players of a network session, so that the
// session face (client and server) need not include the HUD's locators: a
// session starting or ending forgets every remote player, a player joining
// gets a locator (faded in, or at once for the login's own), a player
// leaving loses it. The user-interface layer installs the answers when its
// `ui/WindowNames.cpp` is loaded (the engine library is linked whole);
// before that the calls do nothing.

#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining::seam {

class SessionPlayers {
 public:
  struct Calls {
    void (*reset)();
    void (*connected)(const rt::String& user, const rt::Ref<rt::Object>& player, bool fadeIn);
    void (*disconnected)(const rt::String& user);
  };
  static void install(const Calls& calls) noexcept { calls_ = calls; }

  static void reset() {
    if (calls_.reset) calls_.reset();
  }
  static void connected(const rt::String& user, const rt::Ref<rt::Object>& player, bool fadeIn) {
    if (calls_.connected) calls_.connected(user, player, fadeIn);
  }
  static void disconnected(const rt::String& user) {
    if (calls_.disconnected) calls_.disconnected(user);
  }

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
