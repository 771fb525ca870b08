#pragma once
// The game's face of the mod-service bridge library: one static field per
// bridge operation, each a function value bound by the operation's export
// name, and the service's constants the game passes to the library
// unchanged. No instances.
//
// `bind` runs once, when the shell's start-up makes the mod-service session
// (after the runtime and its tables exist): it sets every field to `load` of
// its export's base name and argument count. When the library cannot be found every field
// is null and the game runs without the mod service; a library that lacks
// one export leaves only that field null. Nothing is shown or logged.
//
// Every static is readable by name ("com.tamsinvoll.mining.mods.Veskar"),
// and every operation field writable (tests put their own functions there);
// `ndll_name` is not written by name, so no script chooses what is loaded.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::mods {

class Veskar : public rt::Object {
 public:
  RT_CLASS(Veskar)

  // The library's base name on this platform.
  static rt::String ndll_name;

  // The bound operations (null without the library), in binding order.
  static rt::Dynamic init, process, emailRequest, emailExchange, galaxyAuth, steamAuthEncoded, isLoggedIn, logout,
      getAllMods, subscribeToMod, unsubscribeFromMod, installDownloadedMods, downloadMod, uninstallMod, pauseDownloads,
      resumeDownloads, prioritizeDownload, setDownloadListener, getModDownloadQueue, setUploadListener,
      getModfileUploadQueue, getInstalledMods, getModState, addMod, editMod, addModfile, getAuthenticatedUser,
      getUserSubscriptions, setEventListener;

  // The primitive `name` taking `argCount` arguments, or null.
  static rt::Dynamic load(const rt::String& name, int32_t argCount);
  // Binds every field (once; later calls do nothing). `rebind` binds again
  // (tests that move the library).
  static void bind();
  static void rebind();
  static bool bound;

  // Environment (first argument of `init`).
  static constexpr int32_t ENVIRONMENT_LIVE = 0, ENVIRONMENT_TEST = 1;
  // The levels of the library's log.
  static constexpr int32_t DEBUGLEVEL_ERROR = 0, DEBUGLEVEL_WARNING = 1, DEBUGLEVEL_LOG = 2;
  // A service event's "event_type".
  static constexpr int32_t EVENT_UNDEFINED = 0, EVENT_MODFILE_CHANGED = 1, EVENT_MOD_AVAILABLE = 2,
                           EVENT_MOD_UNAVAILABLE = 3, EVENT_MOD_EDITED = 4, EVENT_USER_TEAM_JOIN = 5,
                           EVENT_USER_TEAM_LEAVE = 6, EVENT_USER_SUBSCRIBE = 7, EVENT_USER_UNSUBSCRIBE = 8;
  // Listing order (first argument of `getAllMods`).
  static constexpr int32_t SORT_BY_ID = 0, SORT_BY_RATING = 1, SORT_BY_DATE_LIVE = 2, SORT_BY_DATE_UPDATED = 3;
  // Maturity flags (a bit set).
  static constexpr int32_t MATURITY_NONE = 0, MATURITY_ALCOHOL = 1, MATURITY_DRUGS = 2, MATURITY_VIOLENCE = 4,
                           MATURITY_EXPLICIT = 8;
  // A mod's state (`getModState`, a queued download's "state").
  static constexpr int32_t MOD_UNDEFINED = 0, MOD_NOT_INSTALLED = 1, MOD_QUEUED = 2, MOD_STARTING_DOWNLOAD = 3,
                           MOD_DOWNLOADING = 4, MOD_PAUSING = 5, MOD_PAUSED = 6, MOD_EXTRACTING = 7,
                           MOD_INSTALLED = 8, PRIORITIZING_OTHER_DOWNLOAD = 9;
  static constexpr int32_t HIDDEN = 0, PUBLIC = 1;
  static constexpr int32_t GRID_VIEW = 0, TABLE_VIEW = 1;
  static constexpr int32_t DISCUSSION_BOARD_ENABLED = 1, GUIDES_AND_NEWS_ENABLED = 2;
  static constexpr int32_t NO_CURATION = 0, PAID_CURATION = 1, FULL_CURATION = 2;
  static constexpr int32_t ALL_OPTIONS_DISABLED = 0, ALLOW_ACCESS_FROM_3RD_PARTIES = 1,
                           ALLOW_MODS_TO_BE_DOWNLOADED_DIRECTLY = 2;
  static constexpr int32_t ALLOW_MODS_TO_BE_SOLD = 1, ALLOW_MODS_TO_RECEIVE_DONATIONS = 2,
                           ALLOW_MODS_TO_BE_TRADED = 4, ALLOW_MODS_TO_CONTROL_SUPPLY_AND_SCARCITY = 8;
  static constexpr int32_t GENERIC_REPORT = 0, DMCA_REPORT = 1;
  static constexpr int32_t NOT_ACCEPTED = 0, ACCEPTED = 1, ARCHIVED = 2, DELETED = 3;
  static constexpr int32_t MOD_UPLOADS_CONTROLED = 0, MOD_UPLOADS_FROM_ANYWHERE = 1;
};

}  // namespace mining::mods
