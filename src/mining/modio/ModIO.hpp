#pragma once
// The game's session with the mod.io service. The service is reached only
// through the bridge library; a build without the library (this one: no
// library is linked, `bridgeAvailable` is false) makes a session that has no
// instance, and the game runs without the mod service. Made once by the game
// shell's start-up, last.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::modio {

class ModIO : public rt::Object {
 public:
  RT_CLASS(ModIO)
  // Throws "Only one mod.io instance can run at a time!" when a session runs;
  // without the bridge library the session stays without instance.
  ModIO();

  static constexpr const char* ONE_INSTANCE = "Only one mod.io instance can run at a time!";
  // Whether the bridge library was found (false in this build).
  static bool bridgeAvailable;
  // The running session, or null (none made, or no bridge library).
  static rt::Ref<ModIO> instance;
  // The signed-in user's name: null while signed out.
  static rt::Ref<orvex::common::mutables::Mutable> username;
  // True with a session whose user is signed in; never without the library.
  static bool isLoggedIn();
  // How many sessions were made (start-up makes one).
  static int32_t created;
};

}  // namespace mining::modio
