#pragma once
// The game's session with the mod.io service. The service is reached only
// through the bridge library (`Veskar`); without the library the session
// made at start-up has no instance, and the game runs without the mod
// service. Made once by the game shell's start-up, last.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::mods {

class ModIO : public rt::Object {
 public:
  RT_CLASS(ModIO)
  // Throws "Only one mod.io instance can run at a time!" when a session runs;
  // without the bridge library the session stays without instance.
  ModIO();
  explicit ModIO(rt::EmptyTag) {}

  static constexpr const char* ONE_INSTANCE = "Only one mod.io instance can run at a time!";
  static constexpr const char* NOT_INITIALIZED = "Not initialized!";
  // The running session, or null (none made, or no bridge library).
  static rt::Ref<ModIO> instance;
  // The signed-in user's name: null while signed out, "<Unknown>" while the
  // name is being fetched.
  static rt::Ref<orvex::common::mutables::Mutable> username;
  // True with a session whose user is signed in; never without the library.
  static bool isLoggedIn();
  // Opens the e-mail sign-in window; throws "Not initialized!" without a
  // session.
  static void login();
  // Signs out (with a session) and clears `username` in every case.
  static void logout();
  // How many sessions were made (start-up makes one).
  static int32_t created;
};

}  // namespace mining::mods
