/*
 * Keeps one Galaxy session in static flags and gates the game's calls on them. init starts the
 * service and the sign-in; after that, runCallbacks lets the service reach the listeners, whose
 * reports end in the On... handlers. These set isLoggedIn, hasStats and hasLeaderboards, which the
 * achievement and leaderboard calls test before they touch the service.
 */
#include "gog/GoGAPI.hpp"
#include "gog/GoGNetwork.hpp"

#include <cstdlib>
#include <string>

#include "gog/AuthListener.hpp"
#include "gog/UserStatsAndAchievementsRetrieveListener.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IFriends.hpp"
#include "platform/galaxy/IStats.hpp"
#include "platform/galaxy/IUser.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace gog {

using platform::galaxy::Galaxy;

namespace {

// The game's registration with GOG Galaxy (a 17-digit client ID and a
// 64-digit hexadecimal secret) is a setting of whoever builds and ships the
// game, never a value in the source: empty when the variable is not set.
rt::String fromEnvironment(const char* variable) {
  const char* v = std::getenv(variable);
  return rt::String(v ? v : "");
}

// Callers ask right after the Galaxy call whose outcome they want.
bool noError() { return !Galaxy::getError().has_value(); }

// Written out by hand so that the result does not depend on the locale, as std::isspace does.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool GoGAPI::isInit = false;
rt::String GoGAPI::__appId;
bool GoGAPI::isLoggedIn = false;
bool GoGAPI::hasStats = false;
bool GoGAPI::hasLeaderboards = false;
rt::Ref<rt::Function> GoGAPI::onLoggedIn;
AuthListener* GoGAPI::authListener_ = nullptr;
UserStatsAndAchievementsRetrieveListener* GoGAPI::statsListener_ = nullptr;

rt::String GoGAPI::clientId() { return fromEnvironment(kClientIdVariable); }

rt::String GoGAPI::clientSecret() { return fromEnvironment(kClientSecretVariable); }

bool GoGAPI::init(const rt::String& id, const rt::String& secret, const rt::Ref<rt::Function>& addFrameListener) {
  // Without this, a second call would overwrite authListener_ and add a second pump.
  if (isInit) return true;
  // Set before the start, so it holds the ID even when the start fails.
  __appId = id;
  platform::galaxy::InitOptions options;
  options.clientID = id.std();
  options.clientSecret = secret.std();
  options.configFilePath = ".";
  Galaxy::init(options);
  isInit = noError();
  if (!isInit) {
    RT_TRACE(rt::String(kFailedToLoad));
    return false;
  }
  // Made before the sign-in is requested, so that its outcome finds a receiver.
  authListener_ = new AuthListener();
  Galaxy::user().signInGalaxy(false, nullptr);
  if (addFrameListener) {
    const rt::Dynamic pump(rt::fn([]() -> bool { return GoGAPI::runCallbacks(); }));
    addFrameListener->call(rt::Args(&pump, 1));
  }
  // Read again, so a shutdown made by the adder's own code shows in the answer.
  return isInit;
}

bool GoGAPI::runCallbacks() {
  if (!isInit) return false;
  Galaxy::processData();
  return true;
}

bool GoGAPI::setAchievement(const rt::String& name) {
  if (!(isLoggedIn && hasStats)) return false;
  auto& stats = Galaxy::stats();
  stats.setAchievement(name.std());
  stats.storeStatsAndAchievements();
  return noError();
}

bool GoGAPI::setAchievements(const rt::Dynamic& names) {
  if (!isLoggedIn || !hasStats || names.isNull()) return false;
  static const rt::Atom kHasNext("hasNext"), kNext("next");
  // Asked before the service is touched, so an empty iterator stores nothing. The loop below then
  // starts with next: two names mean three hasNext calls, two unlocks and one store.
  if (!rt::Reflect::callField(names, kHasNext, {}).toBool()) return false;
  auto& stats = Galaxy::stats();
  do {
    stats.setAchievement(rt::Reflect::callField(names, kNext, {}).toString().std());
  } while (rt::Reflect::callField(names, kHasNext, {}).toBool());
  stats.storeStatsAndAchievements();
  return noError();
}

bool GoGAPI::setLeaderboard(const rt::String& name, int32_t score) {
  if (!(isLoggedIn && hasLeaderboards)) return false;
  auto& stats = Galaxy::stats();
  stats.setLeaderboardScore(name.std(), score, false);
  stats.storeStatsAndAchievements();
  return noError();
}

rt::String GoGAPI::getUsername() {
  if (!isLoggedIn) return rt::String();
  std::string name = Galaxy::friends().getPersonaName();
  // A service error also gives null, not an empty or partial name.
  if (!noError()) return rt::String();
  return rt::String(name);
}

int64_t GoGAPI::parseId(const rt::String& text) {
  const std::string_view s = text.view();
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  // One sign is taken at most: in "+-5" the minus is then no digit, and the result is 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The magnitude, clamped at the limit of its sign: 2^64-1 for positive
  // ids, 2^63 for negative ones.
  const uint64_t limit = negative ? (uint64_t{1} << 63) : UINT64_MAX;
  uint64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(s[i] - '0');
    // Tests for overflow before multiplying. With the positive limit 18446744073709551615 and
    // value 1844674407370955161, digit 5 still fits exactly, while digit 6 gives the limit. Once
    // there, the value stays at the limit for all further digits.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  // Two's complement in unsigned arithmetic: the bits of the signed result.
  return static_cast<int64_t>(negative ? ~value + 1 : value);
}

// The cast makes -1 come out as 18446744073709551615, which parseId turns back into -1.
rt::String GoGAPI::stringifyId(int64_t id) { return rt::String(std::to_string(static_cast<uint64_t>(id))); }

void GoGAPI::shutdown() {
  // The lobby listener goes first: it unregisters while the service runs.
  GoGNetwork::shutdown();
  if (!isInit) return;
  // Both listeners go before Galaxy::shutdown, because AuthListener's destructor still calls the
  // registrar.
  delete authListener_;
  authListener_ = nullptr;
  delete statsListener_;
  statsListener_ = nullptr;
  Galaxy::shutdown();
  // hasStats and hasLeaderboards keep their values; isLoggedIn blocks their use until
  // OnAuthSuccess clears them.
  isInit = false;
  isLoggedIn = false;
}

void GoGAPI::OnAuthSuccess() {
  // The service is asked again, so the flag follows its present answer and not the mere arrival of
  // the callback.
  isLoggedIn = Galaxy::user().isSignedIn();
  if (!isLoggedIn) return;
  // Cleared before the new requests, so that data of an earlier sign-in does not count as
  // retrieved for this one.
  hasStats = false;
  hasLeaderboards = false;
  // Has to exist before the requests below, and is kept for later sign-ins.
  if (!statsListener_) statsListener_ = new UserStatsAndAchievementsRetrieveListener();
  auto& stats = Galaxy::stats();
  stats.requestUserStatsAndAchievements(0, nullptr);
  stats.requestLeaderboards(nullptr);
  if (onLoggedIn) {
    // Cleared first: the callback may set it again for the following sign-in.
    auto callback = onLoggedIn;
    // The local reference keeps the function alive while it runs.
    onLoggedIn = nullptr;
    callback->call(rt::Args());
  }
}

void GoGAPI::OnAuthFailure(int32_t reason) {
  RT_TRACE(rt::String(kAuthFailure + std::to_string(reason)));
  isLoggedIn = false;
}

void GoGAPI::OnAuthLost() { isLoggedIn = false; }

// Sends the achievements held by the game's own store to the service. hasStats must be set first,
// or setAchievements would refuse; without a store it gets null and does nothing.
void GoGAPI::OnStatsRetrieved() {
  hasStats = true;
  auto store = orvexfl::achievement::Achievements::instance;
  setAchievements(store ? rt::Dynamic(store->iterator()) : rt::Dynamic());
}

void GoGAPI::OnLeaderboards() { hasLeaderboards = true; }

}  // namespace gog

RT_REGISTER(gog::GoGAPI, "com.tamsinvoll.gog.GoGAPI", rt::Object)
void gog::GoGAPI::__reflect(rt::ClassBuilder<GoGAPI>& b) {
  // clientId and clientSecret have no entry here; adding one would let scripts reach them by name.
  b.staticField("isInit", &GoGAPI::isInit)
      .staticField("__appId", &GoGAPI::__appId)
      .staticField("isLoggedIn", &GoGAPI::isLoggedIn)
      .staticField("hasStats", &GoGAPI::hasStats)
      .staticField("hasLeaderboards", &GoGAPI::hasLeaderboards)
      .staticField("onLoggedIn", &GoGAPI::onLoggedIn)
      .staticMethod("init", &GoGAPI::init)
      .staticMethod("runCallbacks", &GoGAPI::runCallbacks)
      .staticMethod("setAchievement", &GoGAPI::setAchievement)
      .staticMethod("setAchievements", &GoGAPI::setAchievements)
      .staticMethod("setLeaderboard", &GoGAPI::setLeaderboard)
      .staticMethod("getUsername", &GoGAPI::getUsername)
      .staticMethod("parseId", &GoGAPI::parseId)
      .staticMethod("stringifyId", &GoGAPI::stringifyId)
      .staticMethod("shutdown", &GoGAPI::shutdown)
      .staticMethod("OnAuthSuccess", &GoGAPI::OnAuthSuccess)
      .staticMethod("OnAuthFailure", &GoGAPI::OnAuthFailure)
      .staticMethod("OnAuthLost", &GoGAPI::OnAuthLost)
      .staticMethod("OnStatsRetrieved", &GoGAPI::OnStatsRetrieved)
      .staticMethod("OnLeaderboards", &GoGAPI::OnLeaderboards);
}
