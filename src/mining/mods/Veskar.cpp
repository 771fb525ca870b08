/*
 * Fills a set of static function values from a native library, chosen by platform, and makes them
 * reachable by name. One table, kBindings, drives both jobs: rebind walks it to load each export
 * into its field, and the reflection code walks it to publish the same fields. Callers go through
 * bind, which does the work once; until then the fields are null. A failed load stays local to its
 * own field, so a caller has to test a field for null before calling it.
 */
#include "mining/mods/Veskar.hpp"

#include "platform/ndll/Loader.hpp"
#include "runtime/Throw.hpp"

namespace mining::mods {

namespace {

// The library's base name follows the platform it was built for.
const char* platformName() {
#if defined(_WIN32)
  // The pointer size tells the builds apart: 8 bytes for 64-bit, 4 bytes for 32-bit.
  return sizeof(void*) == 8 ? "veskarWindows_x64" : "veskarWindows_x86";
#elif defined(__APPLE__)
  // The same name is used on macOS whatever the processor, since the architecture is not tested in
  // this branch.
  return "veskarMac_x64";
#elif defined(__aarch64__)
  return "veskarLinux_arm64";
#elif defined(__x86_64__)
  return "veskarLinux_x64";
#else
  // Reached by any target that none of the tests above matched, not just 32-bit x86.
  return "veskarLinux_x86";
#endif
}

// One row of the table: the name the field is published under, the address of the static field to
// fill, the export's name in the library, and the argument count handed to the loader. Holding an
// address means that binding and access by name work on the same variable. A new operation needs a
// static field, its definition below and a row here.
struct Binding {
  const char* field;
  rt::Dynamic* slot;
  const char* base;
  int32_t argCount;
};

// Every bound operation, in binding order; `veskarLinkExternalAccount` is
// left unbound (the game never links accounts).
const Binding kBindings[] = {
    {"init", &Veskar::init, "veskarInit", 4},
    {"process", &Veskar::process, "veskarProcess", 0},
    {"emailRequest", &Veskar::emailRequest, "veskarEmailRequest", 2},
    {"emailExchange", &Veskar::emailExchange, "veskarEmailExchange", 2},
    {"galaxyAuth", &Veskar::galaxyAuth, "veskarGalaxyAuth", 2},
    {"steamAuthEncoded", &Veskar::steamAuthEncoded, "veskarSteamAuthEncoded", 2},
    {"isLoggedIn", &Veskar::isLoggedIn, "veskarIsLoggedIn", 0},
    {"logout", &Veskar::logout, "veskarLogout", 0},
    {"getAllMods", &Veskar::getAllMods, "veskarGetAllMods", 4},
    {"subscribeToMod", &Veskar::subscribeToMod, "veskarSubscribeToMod", 2},
    {"unsubscribeFromMod", &Veskar::unsubscribeFromMod, "veskarUnsubscribeFromMod", 2},
    {"installDownloadedMods", &Veskar::installDownloadedMods, "veskarInstallDownloadedMods", 0},
    {"downloadMod", &Veskar::downloadMod, "veskarDownloadMod", 1},
    {"uninstallMod", &Veskar::uninstallMod, "veskarUninstallMod", 1},
    {"pauseDownloads", &Veskar::pauseDownloads, "veskarPauseDownloads", 0},
    {"resumeDownloads", &Veskar::resumeDownloads, "veskarResumeDownloads", 0},
    {"prioritizeDownload", &Veskar::prioritizeDownload, "veskarPrioritizeDownload", 1},
    {"setDownloadListener", &Veskar::setDownloadListener, "veskarSetDownloadListener", 1},
    {"getModDownloadQueue", &Veskar::getModDownloadQueue, "veskarGetModDownloadQueue", 0},
    {"setUploadListener", &Veskar::setUploadListener, "veskarSetUploadListener", 1},
    {"getModfileUploadQueue", &Veskar::getModfileUploadQueue, "veskarGetModfileUploadQueue", 0},
    {"getInstalledMods", &Veskar::getInstalledMods, "veskarGetInstalledMods", 0},
    {"getModState", &Veskar::getModState, "veskarGetModState", 1},
    {"addMod", &Veskar::addMod, "veskarAddMod", 2},
    {"editMod", &Veskar::editMod, "veskarEditMod", 3},
    {"addModfile", &Veskar::addModfile, "veskarAddModfile", 2},
    {"getAuthenticatedUser", &Veskar::getAuthenticatedUser, "veskarGetAuthenticatedUser", 1},
    {"getUserSubscriptions", &Veskar::getUserSubscriptions, "veskarGetUserSubscriptions", 1},
    {"setEventListener", &Veskar::setEventListener, "veskarSetEventListener", 1},
};

}  // namespace

// Settled once at start-up from the compile-time platform; load reads it on each call, so a
// changed name takes effect at the next rebind.
rt::String Veskar::ndll_name = rt::String(platformName());
rt::Dynamic Veskar::init, Veskar::process, Veskar::emailRequest, Veskar::emailExchange, Veskar::galaxyAuth,
    Veskar::steamAuthEncoded, Veskar::isLoggedIn, Veskar::logout, Veskar::getAllMods, Veskar::subscribeToMod,
    Veskar::unsubscribeFromMod, Veskar::installDownloadedMods, Veskar::downloadMod, Veskar::uninstallMod,
    Veskar::pauseDownloads, Veskar::resumeDownloads, Veskar::prioritizeDownload, Veskar::setDownloadListener,
    Veskar::getModDownloadQueue, Veskar::setUploadListener, Veskar::getModfileUploadQueue, Veskar::getInstalledMods,
    Veskar::getModState, Veskar::addMod, Veskar::editMod, Veskar::addModfile, Veskar::getAuthenticatedUser,
    Veskar::getUserSubscriptions, Veskar::setEventListener;
// Records that binding was attempted, not that it succeeded.
bool Veskar::bound = false;

// On 64-bit x86 Linux the first row of the table becomes a request for "veskarInit" with 4
// arguments from "veskarLinux_x64". Any exception ends here as a null value, so one failed export
// does not stop the loop in rebind from going on to the next.
rt::Dynamic Veskar::load(const rt::String& name, int32_t argCount) {
  try {
    return platform::ndll::Loader::load(ndll_name, name, argCount);
  } catch (...) {
    // A missing library or export leaves the operation off; nothing is shown.
    return rt::Dynamic();
  }
}

// Fields that came out null are not tried again by later calls, because the flag is set even when
// nothing could be loaded; rebind is the way to try once more.
void Veskar::bind() {
  if (bound) return;
  rebind();
}

void Veskar::rebind() {
  // Set before the loop, so a call to bind made while the fields are being filled returns at once
  // instead of starting over.
  bound = true;
  // Each slot is overwritten, with null where the load fails. Functions that were put into the
  // fields by name are therefore lost on a rebind.
  for (const Binding& b : kBindings) *b.slot = load(rt::String(b.base), b.argCount);
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::Veskar, "com.tamsinvoll.mining.mods.Veskar", rt::Object)
void mining::mods::Veskar::__reflect(rt::ClassBuilder<mining::mods::Veskar>& b) {
  using V = mining::mods::Veskar;
  // The library's name reads by name but is not written so: no script chooses what the game loads.
  b.staticValue("ndll_name", rt::Dynamic(V::ndll_name)).staticMethod("load", &V::load);
  // Publishes the address of the field and not a copy, so a function written by name is the one
  // the game's own code then calls, and a later rebind shows up here too.
  for (const Binding& f : kBindings) b.staticField(f.field, f.slot);
  // Reflected so that a reset of every static (a restarted program, tests) binds the library again.
  b.staticField("bound", &V::bound);
  // Each name is spelled out beside its constant because C++ gives no way to list them at run
  // time; a constant added to the class can be read by name only after it gets a pair here.
  // Several groups share the same numbers, so a value alone does not say which group it is from: 1
  // is both SORT_BY_RATING and MOD_NOT_INSTALLED.
  const std::pair<const char*, int32_t> constants[] = {
      {"ENVIRONMENT_LIVE", V::ENVIRONMENT_LIVE}, {"ENVIRONMENT_TEST", V::ENVIRONMENT_TEST},
      {"DEBUGLEVEL_ERROR", V::DEBUGLEVEL_ERROR}, {"DEBUGLEVEL_WARNING", V::DEBUGLEVEL_WARNING},
      {"DEBUGLEVEL_LOG", V::DEBUGLEVEL_LOG}, {"EVENT_UNDEFINED", V::EVENT_UNDEFINED},
      {"EVENT_MODFILE_CHANGED", V::EVENT_MODFILE_CHANGED}, {"EVENT_MOD_AVAILABLE", V::EVENT_MOD_AVAILABLE},
      {"EVENT_MOD_UNAVAILABLE", V::EVENT_MOD_UNAVAILABLE}, {"EVENT_MOD_EDITED", V::EVENT_MOD_EDITED},
      {"EVENT_USER_TEAM_JOIN", V::EVENT_USER_TEAM_JOIN}, {"EVENT_USER_TEAM_LEAVE", V::EVENT_USER_TEAM_LEAVE},
      {"EVENT_USER_SUBSCRIBE", V::EVENT_USER_SUBSCRIBE}, {"EVENT_USER_UNSUBSCRIBE", V::EVENT_USER_UNSUBSCRIBE},
      {"SORT_BY_ID", V::SORT_BY_ID}, {"SORT_BY_RATING", V::SORT_BY_RATING},
      {"SORT_BY_DATE_LIVE", V::SORT_BY_DATE_LIVE}, {"SORT_BY_DATE_UPDATED", V::SORT_BY_DATE_UPDATED},
      {"MATURITY_NONE", V::MATURITY_NONE}, {"MATURITY_ALCOHOL", V::MATURITY_ALCOHOL},
      {"MATURITY_DRUGS", V::MATURITY_DRUGS}, {"MATURITY_VIOLENCE", V::MATURITY_VIOLENCE},
      {"MATURITY_EXPLICIT", V::MATURITY_EXPLICIT}, {"MOD_UNDEFINED", V::MOD_UNDEFINED},
      {"MOD_NOT_INSTALLED", V::MOD_NOT_INSTALLED}, {"MOD_QUEUED", V::MOD_QUEUED},
      {"MOD_STARTING_DOWNLOAD", V::MOD_STARTING_DOWNLOAD}, {"MOD_DOWNLOADING", V::MOD_DOWNLOADING},
      {"MOD_PAUSING", V::MOD_PAUSING}, {"MOD_PAUSED", V::MOD_PAUSED}, {"MOD_EXTRACTING", V::MOD_EXTRACTING},
      {"MOD_INSTALLED", V::MOD_INSTALLED}, {"PRIORITIZING_OTHER_DOWNLOAD", V::PRIORITIZING_OTHER_DOWNLOAD},
      {"HIDDEN", V::HIDDEN}, {"PUBLIC", V::PUBLIC}, {"GRID_VIEW", V::GRID_VIEW}, {"TABLE_VIEW", V::TABLE_VIEW},
      {"DISCUSSION_BOARD_ENABLED", V::DISCUSSION_BOARD_ENABLED},
      {"GUIDES_AND_NEWS_ENABLED", V::GUIDES_AND_NEWS_ENABLED}, {"NO_CURATION", V::NO_CURATION},
      {"PAID_CURATION", V::PAID_CURATION}, {"FULL_CURATION", V::FULL_CURATION},
      {"ALL_OPTIONS_DISABLED", V::ALL_OPTIONS_DISABLED},
      {"ALLOW_ACCESS_FROM_3RD_PARTIES", V::ALLOW_ACCESS_FROM_3RD_PARTIES},
      {"ALLOW_MODS_TO_BE_DOWNLOADED_DIRECTLY", V::ALLOW_MODS_TO_BE_DOWNLOADED_DIRECTLY},
      {"ALLOW_MODS_TO_BE_SOLD", V::ALLOW_MODS_TO_BE_SOLD},
      {"ALLOW_MODS_TO_RECEIVE_DONATIONS", V::ALLOW_MODS_TO_RECEIVE_DONATIONS},
      {"ALLOW_MODS_TO_BE_TRADED", V::ALLOW_MODS_TO_BE_TRADED},
      {"ALLOW_MODS_TO_CONTROL_SUPPLY_AND_SCARCITY", V::ALLOW_MODS_TO_CONTROL_SUPPLY_AND_SCARCITY},
      {"GENERIC_REPORT", V::GENERIC_REPORT}, {"DMCA_REPORT", V::DMCA_REPORT}, {"NOT_ACCEPTED", V::NOT_ACCEPTED},
      {"ACCEPTED", V::ACCEPTED}, {"ARCHIVED", V::ARCHIVED}, {"DELETED", V::DELETED},
      {"MOD_UPLOADS_CONTROLED", V::MOD_UPLOADS_CONTROLED},
      {"MOD_UPLOADS_FROM_ANYWHERE", V::MOD_UPLOADS_FROM_ANYWHERE},
  };
  // Published as plain values, in contrast to the operations above, since a constexpr has no
  // variable to write to.
  for (const auto& [name, value] : constants) b.staticValue(name, rt::Dynamic(value));
}
