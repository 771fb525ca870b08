/* The mod-service SDK's entry points, as the bridge library veskar uses them.
 *
 * This build carries its own library behind these declarations (the test
 * double under src/modio/, see README.md there): it keeps its state in
 * memory and under `<root>/.modio/`, answers from a script or from a test,
 * and records every call. A build against the vendor's library links that
 * library in its place (CMake option CRAGMERE_MODIO_SDK).
 *
 * Rules every caller relies on:
 * - Every completion and every listener notice is delivered exactly once,
 *   and only from inside `modioProcess`, on the thread that calls it.
 * - A call made from inside a completion or a notice is accepted; its answer
 *   comes at a later `modioProcess`.
 * - Records handed to a completion or a listener, and the texts they point
 *   to, live only until that function returns. Records filled by the list
 *   calls (`modioGetAllInstalledMods` and the two queues) stay valid until the
 *   next call into the library.
 * - A descriptor (mod creator, mod editor, modfile creator, filter) is set up
 *   with its initialiser and its setters, which copy the texts they get, and
 *   is handed by value to the call that uses it, which releases it: a
 *   descriptor is used once.
 * - Texts are UTF-8; a null text in a record means the service sent none.
 *
 * Plain C, so that a bridge written in C or C++ shares it. */
#ifndef CRAGMERE_MODIO_H
#define CRAGMERE_MODIO_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#define MODIO_EXPORT __declspec(dllexport)
#else
#define MODIO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Environments of `modioInit`. */
enum { MODIO_ENVIRONMENT_LIVE = 0, MODIO_ENVIRONMENT_TEST = 1 };

/* Mod states of `modioGetModState` and of a queued download. */
enum {
  MODIO_MOD_UNDEFINED = 0,
  MODIO_MOD_NOT_INSTALLED = 1,
  MODIO_MOD_QUEUED = 2,
  MODIO_MOD_STARTING_DOWNLOAD = 3,
  MODIO_MOD_DOWNLOADING = 4,
  MODIO_MOD_PAUSING = 5,
  MODIO_MOD_PAUSED = 6,
  MODIO_MOD_EXTRACTING = 7,
  MODIO_MOD_INSTALLED = 8,
  MODIO_PRIORITIZING_OTHER_DOWNLOAD = 9
};

/* ---- Records ---------------------------------------------------------- */

typedef struct ModioError {
  int32_t code;
  char* message;
  int32_t error_ref;
  char** errors_array;       /* the service's messages for the answer */
  int32_t errors_array_size;
} ModioError;

typedef struct ModioResponse {
  int32_t code;              /* the service's status; 200 is success */
  int32_t result_count;
  int32_t result_limit;
  int32_t result_offset;
  int32_t result_total;
  ModioError error;          /* present on success too (code 0, no messages) */
} ModioResponse;

typedef struct ModioLogo {
  char* filename;
  char* original;
  char* thumb_320x180;
  char* thumb_640x360;
  char* thumb_1280x720;
} ModioLogo;

typedef struct ModioAvatar {
  char* filename;
  char* original;
  char* thumb_50x50;
  char* thumb_100x100;
} ModioAvatar;

typedef struct ModioUser {
  int32_t id;
  int64_t date_online;
  char* username;
  char* name_id;
  char* timezone;
  char* language;
  char* profile_url;
  ModioAvatar avatar;
} ModioUser;

typedef struct ModioDownload {
  int64_t date_expires;
  char* binary_url;
} ModioDownload;

typedef struct ModioFilehash {
  char* md5;
} ModioFilehash;

typedef struct ModioModfile {
  int32_t id;
  int32_t mod_id;
  int32_t virus_status;
  int32_t virus_positive;
  int64_t date_added;
  int64_t date_scanned;
  int64_t filesize;
  char* filename;
  char* version;
  char* virustotal_hash;
  char* changelog;
  char* metadata_blob;
  ModioDownload download;
  ModioFilehash filehash;
} ModioModfile;

typedef struct ModioTag {
  int64_t date_added;
  char* name;
} ModioTag;

typedef struct ModioMod {
  int32_t id;
  int32_t game_id;
  int32_t status;
  int32_t visible;
  int32_t maturity_option;
  int64_t date_added;
  int64_t date_updated;
  int64_t date_live;
  char* homepage_url;
  char* name;
  char* name_id;
  char* summary;
  char* description;
  char* description_plaintext;
  char* metadata_blob;
  char* profile_url;
  ModioLogo logo;
  ModioUser submitted_by;
  ModioModfile modfile;
  ModioTag* tags_array;
  int32_t tags_array_size;
} ModioMod;

typedef struct ModioEvent {
  int32_t id;
  int32_t mod_id;
  int32_t user_id;
  int32_t event_type;
  int64_t date_added;
} ModioEvent;

typedef struct ModioInstalledMod {
  int32_t mod_id;
  int32_t modfile_id;
  int64_t date_updated;
  char* path;                /* the installed mod's folder */
  ModioMod mod;
} ModioInstalledMod;

typedef struct ModioQueuedModDownload {
  int32_t state;             /* MODIO_MOD_* */
  double current_progress;   /* bytes */
  double total_size;         /* bytes */
  int32_t mod_id;
  char* url;
  char* path;
  ModioMod mod;
} ModioQueuedModDownload;

typedef struct ModioQueuedModfileUpload {
  int32_t state;
  double current_progress;
  double total_size;
  int32_t mod_id;
  char* path;
} ModioQueuedModfileUpload;

/* ---- Descriptors ------------------------------------------------------ */

typedef struct ModioModCreator {
  char* logo;
  char* name;
  char* name_id;
  char* summary;
  char* description;
  char* homepage_url;
  char* metadata_blob;
  int32_t visible;           /* -1: not set */
  int32_t maturity_option;   /* -1: not set */
  char** tags;
  int32_t tags_size;
} ModioModCreator;

typedef struct ModioModEditor {
  char* name;
  char* name_id;
  char* summary;
  char* description;
  char* homepage_url;
  char* metadata_blob;
  int32_t visible;           /* -1: not set */
  int32_t maturity_option;   /* -1: not set */
} ModioModEditor;

typedef struct ModioModfileCreator {
  char* path;
  char* version;
  char* changelog;
  char* filehash;
  bool active;
} ModioModfileCreator;

typedef struct ModioFilterCreator {
  int32_t limit;             /* -1: the service's default */
  int32_t offset;            /* -1: from the start */
  char* sort_field;          /* null: the service's default order */
  bool sort_ascending;
} ModioFilterCreator;

/* ---- Completions and listeners ---------------------------------------- */

typedef void (*ModioResponseCallback)(void* object, ModioResponse response);
typedef void (*ModioModCallback)(void* object, ModioResponse response, ModioMod mod);
typedef void (*ModioModsCallback)(void* object, ModioResponse response, ModioMod* mods, int32_t mods_size);
typedef void (*ModioUserCallback)(void* object, ModioResponse response, ModioUser user);

typedef void (*ModioDownloadListener)(int32_t response_code, int32_t mod_id);
typedef void (*ModioUploadListener)(int32_t response_code, int32_t mod_id);
typedef void (*ModioEventListener)(ModioResponse response, ModioEvent* events, int32_t events_size);

/* ---- Initialisation and processing ------------------------------------ */

/* `root_path` null: the working folder. The library keeps its files under
 * `<root>/.modio/`. */
MODIO_EXPORT void modioInit(int32_t environment, int32_t game_id, bool retrieve_mods_from_other_games,
                            bool polling_enabled, const char* api_key, const char* root_path);
MODIO_EXPORT void modioProcess(void);
MODIO_EXPORT void modioSetDownloadListener(ModioDownloadListener listener);
MODIO_EXPORT void modioSetUploadListener(ModioUploadListener listener);
MODIO_EXPORT void modioSetEventListener(ModioEventListener listener);

/* ---- Sign-in ---------------------------------------------------------- */

MODIO_EXPORT void modioEmailRequest(void* object, const char* email, ModioResponseCallback callback);
MODIO_EXPORT void modioEmailExchange(void* object, const char* security_code, ModioResponseCallback callback);
MODIO_EXPORT void modioGalaxyAuth(void* object, const char* appdata, ModioResponseCallback callback);
MODIO_EXPORT void modioLinkExternalAccount(void* object, int32_t service, const char* service_id, const char* email,
                                           ModioResponseCallback callback);
MODIO_EXPORT bool modioIsLoggedIn(void);
MODIO_EXPORT void modioLogout(void);
MODIO_EXPORT void modioGetAuthenticatedUser(void* object, ModioUserCallback callback);

/* ---- Listing and subscriptions ---------------------------------------- */

MODIO_EXPORT void modioInitFilter(ModioFilterCreator* filter);
MODIO_EXPORT void modioSetFilterLimit(ModioFilterCreator* filter, int32_t limit);
MODIO_EXPORT void modioSetFilterOffset(ModioFilterCreator* filter, int32_t offset);
MODIO_EXPORT void modioSetFilterSort(ModioFilterCreator* filter, const char* field, bool ascending);
MODIO_EXPORT void modioGetAllMods(void* object, ModioFilterCreator filter, ModioModsCallback callback);
MODIO_EXPORT void modioGetUserSubscriptions(void* object, ModioFilterCreator filter, ModioModsCallback callback);
MODIO_EXPORT void modioSubscribeToMod(void* object, int32_t mod_id, ModioModCallback callback);
MODIO_EXPORT void modioUnsubscribeFromMod(void* object, int32_t mod_id, ModioResponseCallback callback);
MODIO_EXPORT int32_t modioGetModState(int32_t mod_id);

/* ---- Downloads and installation --------------------------------------- */

MODIO_EXPORT void modioDownloadMod(int32_t mod_id);
MODIO_EXPORT void modioPauseDownloads(void);
MODIO_EXPORT void modioResumeDownloads(void);
/* Moves every finished download into `<root>/.modio/mods/<id>/`; the mods are
 * installed when it returns. */
MODIO_EXPORT void modioInstallDownloadedMods(void);
MODIO_EXPORT void modioUninstallMod(int32_t mod_id);
MODIO_EXPORT int32_t modioGetAllInstalledModsCount(void);
MODIO_EXPORT void modioGetAllInstalledMods(ModioInstalledMod* installed_mods);
MODIO_EXPORT int32_t modioGetModDownloadQueueCount(void);
MODIO_EXPORT void modioGetModDownloadQueue(ModioQueuedModDownload* queue);

/* ---- Creation and editing --------------------------------------------- */

MODIO_EXPORT void modioInitModCreator(ModioModCreator* creator);
MODIO_EXPORT void modioSetModCreatorLogoPath(ModioModCreator* creator, const char* logo_path);
MODIO_EXPORT void modioSetModCreatorName(ModioModCreator* creator, const char* name);
MODIO_EXPORT void modioSetModCreatorSummary(ModioModCreator* creator, const char* summary);
MODIO_EXPORT void modioSetModCreatorVisible(ModioModCreator* creator, int32_t visible);
MODIO_EXPORT void modioSetModCreatorMaturityOption(ModioModCreator* creator, int32_t maturity_option);
MODIO_EXPORT void modioSetModCreatorNameid(ModioModCreator* creator, const char* name_id);
MODIO_EXPORT void modioSetModCreatorDescription(ModioModCreator* creator, const char* description);
MODIO_EXPORT void modioSetModCreatorHomepageURL(ModioModCreator* creator, const char* homepage_url);
MODIO_EXPORT void modioSetModCreatorMetadataBlob(ModioModCreator* creator, const char* metadata_blob);
MODIO_EXPORT void modioAddModCreatorTag(ModioModCreator* creator, const char* tag);
MODIO_EXPORT void modioAddMod(void* object, ModioModCreator creator, ModioModCallback callback);

MODIO_EXPORT void modioInitModEditor(ModioModEditor* editor);
MODIO_EXPORT void modioSetModEditorVisible(ModioModEditor* editor, int32_t visible);
MODIO_EXPORT void modioSetModEditorMaturityOption(ModioModEditor* editor, int32_t maturity_option);
MODIO_EXPORT void modioSetModEditorName(ModioModEditor* editor, const char* name);
MODIO_EXPORT void modioSetModEditorNameid(ModioModEditor* editor, const char* name_id);
MODIO_EXPORT void modioSetModEditorSummary(ModioModEditor* editor, const char* summary);
MODIO_EXPORT void modioSetModEditorDescription(ModioModEditor* editor, const char* description);
MODIO_EXPORT void modioSetModEditorHomepageURL(ModioModEditor* editor, const char* homepage_url);
MODIO_EXPORT void modioSetModEditorMetadataBlob(ModioModEditor* editor, const char* metadata_blob);
MODIO_EXPORT void modioEditMod(void* object, int32_t mod_id, ModioModEditor editor, ModioModCallback callback);

MODIO_EXPORT void modioInitModfileCreator(ModioModfileCreator* creator);
MODIO_EXPORT void modioSetModfileCreatorPath(ModioModfileCreator* creator, const char* path);
MODIO_EXPORT void modioSetModfileCreatorVersion(ModioModfileCreator* creator, const char* version);
MODIO_EXPORT void modioSetModfileCreatorChangelog(ModioModfileCreator* creator, const char* changelog);
MODIO_EXPORT void modioSetModfileCreatorActive(ModioModfileCreator* creator, bool active);
MODIO_EXPORT void modioSetModfileCreatorFilehash(ModioModfileCreator* creator, const char* filehash);
/* Answers only through the upload listener. */
MODIO_EXPORT void modioAddModfile(int32_t mod_id, ModioModfileCreator creator);
MODIO_EXPORT int32_t modioGetModfileUploadQueueCount(void);
MODIO_EXPORT void modioGetModfileUploadQueue(ModioQueuedModfileUpload* queue);

#ifdef __cplusplus
}
#endif

#endif
