#pragma once
// The game's bridge to the GOG Galaxy service (platform::galaxy::Galaxy):
// start-up and shutdown, sign-in through the running Galaxy client, the
// per-frame callback pump, achievements, leaderboard scores, the player's
// Galaxy name, and 64-bit Galaxy ids as decimal text. All static; every
// operation is safe when the service did not start or nobody is signed in:
// it does nothing and answers false or null.
//
// Life cycle: not started -> (init) started, signed out -> (auth success)
// signed in, waiting for statistics and leaderboards -> (each retrieved)
// ready. Auth failure or loss: signed out again; a later success repeats the
// requests. shutdown: not started; init may start again.
//
// The callbacks of the service arrive only inside runCallbacks, which init
// hands to the frame-listener adder it is given, so it runs once per frame
// (also while the world is paused) until it answers false after shutdown.
//
// Credentials: clientId() and clientSecret() give the values the game starts
// with: the environment variables CRAGMERE_GOG_CLIENT_ID and
// CRAGMERE_GOG_CLIENT_SECRET, empty when not set (no value is built in).
// Neither is ever written to the trace log, and neither is reachable by
// name from scripts.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

namespace gog {

class AuthListener;
class UserStatsAndAchievementsRetrieveListener;

class GoGAPI : public rt::Object {
 public:
  RT_CLASS(GoGAPI)

  // --- state -----------------------------------------------------------------------
  // Started without error and not shut down since.
  static bool isInit;
  // The client ID of the last init that found the service not running.
  static rt::String __appId;
  // The last authentication callback said the player is signed in.
  static bool isLoggedIn;
  // Statistics and achievements retrieved since the last sign-in.
  static bool hasStats;
  // Leaderboard definitions retrieved since the last sign-in.
  static bool hasLeaderboards;
  // Runs once after the next successful sign-in; cleared before it runs.
  static rt::Ref<rt::Function> onLoggedIn;

  static constexpr const char* kFailedToLoad = "GOG Galaxy failed to load.";
  static constexpr const char* kAuthFailure = "GoG Auth Failure: ";
  static constexpr const char* kClientIdVariable = "CRAGMERE_GOG_CLIENT_ID";
  static constexpr const char* kClientSecretVariable = "CRAGMERE_GOG_CLIENT_SECRET";

  // The game's client credentials (see the header comment).
  static rt::String clientId();
  static rt::String clientSecret();

  // --- operations --------------------------------------------------------------------
  // Starts the service with the credentials and the configuration folder ".",
  // creates the sign-in listener, starts the sign-in and hands runCallbacks
  // (as a function value) to `addFrameListener`. True when the service runs;
  // on failure logs "GOG Galaxy failed to load." and answers false. A second
  // call while running answers true and does nothing.
  static bool init(const rt::String& clientId, const rt::String& clientSecret,
                   const rt::Ref<rt::Function>& addFrameListener);
  // While started: lets the service deliver its callbacks; true. Else false.
  static bool runCallbacks();
  // Unlocks one achievement and stores; false unless signed in with statistics.
  static bool setAchievement(const rt::String& name);
  // Unlocks every name of the iterator (hasNext/next) and stores once; false
  // when not ready or the iterator is empty.
  static bool setAchievements(const rt::Dynamic& names);
  // Sets the score on the named leaderboard and stores; false unless signed
  // in with leaderboards.
  static bool setLeaderboard(const rt::String& name, int32_t score);
  // The signed-in player's persona name; null when not signed in.
  static rt::String getUsername();
  // A decimal Galaxy id: leading white space, one sign, digits up to the first
  // other character; no digits give 0. Positive values up to 2^64-1 are read
  // as unsigned ids (so stringifyId's text reads back to the same bits),
  // larger ones give 2^64-1; negative values below -2^63 give -2^63.
  static int64_t parseId(const rt::String& text);
  // The id's 64 bits as an unsigned decimal number.
  static rt::String stringifyId(int64_t id);
  // Deletes the listeners and stops the service; nothing when not started.
  static void shutdown();

  // --- handlers (called by the listeners) ----------------------------------------------
  static void OnAuthSuccess();
  static void OnAuthFailure(int32_t reason);
  static void OnAuthLost();
  static void OnStatsRetrieved();
  static void OnLeaderboards();

 private:
  // Made by init and the first sign-in, deleted by shutdown. Plain pointers on
  // purpose: a program that exits without shutdown must not unregister them
  // from a service layer its own exit has already torn down.
  static AuthListener* authListener_;
  static UserStatsAndAchievementsRetrieveListener* statsListener_;
};

}  // namespace gog
