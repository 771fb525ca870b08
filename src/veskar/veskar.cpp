// The bridge's primitives and their exports. Each export, named after its
// operation and argument count, answers the primitive's address; each
// primitive reads the game's values, calls the SDK and answers null unless it
// has a result of its own. Asynchronous operations answer through the
// completions of veskarCallbacks.cpp during `veskarProcess__0`.

#include <cstdio>
#include <memory>

#include "modio/modio.h"
#include "veskar/Callbacks.hpp"
#include "veskar/Frame.hpp"
#include "veskar/Records.hpp"

using namespace veskar;
using namespace veskar::ops;

namespace {

const char* const kFile = "veskar";

// A text for the SDK: null in place of an empty one where the SDK wants that.
const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// ---- Initialisation and processing ------------------------------------

ext_value init(ext_value environment, ext_value gameId, ext_value apiKey, ext_value rootPath) {
  int32_t env = readInt(environment);
  int32_t game = readInt(gameId);
  std::string key = readString(apiKey);
  std::string root = readString(rootPath);
  clearListeners();
  modioSetDownloadListener(&onDownload);
  modioSetUploadListener(&onUpload);
  modioSetEventListener(&onEvents);
  modioInit(env, game, false, true, key.c_str(), orNull(root));
  setLogRoot(root);
  writeLog(LogInfo, "Wrapper v0.6.4 initialized");
  return nullptr;
}

ext_value process() {
  modioProcess();
  // What a game callback threw inside the SDK's call reaches the game here.
  rethrowHeld();
  return nullptr;
}

// ---- Sign-in ----------------------------------------------------------

ext_value emailRequest(ext_value email, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 1, __LINE__, id)) return nullptr;
  std::string text = readString(email);
  modioEmailRequest(requestCell(id), text.c_str(), &completeResponse);
  return nullptr;
}

ext_value emailExchange(ext_value code, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 1, __LINE__, id)) return nullptr;
  std::string text = readString(code);
  modioEmailExchange(requestCell(id), text.c_str(), &completeResponse);
  return nullptr;
}

ext_value galaxyAuth(ext_value appdata, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 1, __LINE__, id)) return nullptr;
  std::string text = readString(appdata);
  modioGalaxyAuth(requestCell(id), text.c_str(), &completeResponse);
  return nullptr;
}

ext_value linkExternalAccount(ext_value service, ext_value serviceId, ext_value email, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 1, __LINE__, id)) return nullptr;
  int32_t kind = readInt(service);
  std::string account = readString(serviceId);
  std::string address = readString(email);
  modioLinkExternalAccount(requestCell(id), kind, account.c_str(), address.c_str(), &completeResponse);
  return nullptr;
}

ext_value isLoggedIn() { return alloc_bool(modioIsLoggedIn()); }

ext_value logout() {
  modioLogout();
  return nullptr;
}

ext_value getAuthenticatedUser(ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  modioGetAuthenticatedUser(requestCell(id), &completeUser);
  return nullptr;
}

// ---- Listing and subscriptions ----------------------------------------

ext_value getAllMods(ext_value sort, ext_value limit, ext_value offset, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  int32_t order = readInt(sort);
  int32_t count = readInt(limit);
  int32_t from = readInt(offset);
  ModioFilterCreator filter;
  modioInitFilter(&filter);
  modioSetFilterLimit(&filter, count);
  modioSetFilterOffset(&filter, from);
  switch (order) {
    case 1: modioSetFilterSort(&filter, "rating", false); break;
    case 2: modioSetFilterSort(&filter, "date_live", false); break;
    case 3: modioSetFilterSort(&filter, "date_updated", false); break;
    default: break;
  }
  modioGetAllMods(requestCell(id), filter, &completeMods);
  return nullptr;
}

ext_value getUserSubscriptions(ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  ModioFilterCreator filter;
  modioInitFilter(&filter);
  modioGetUserSubscriptions(requestCell(id), filter, &completeMods);
  return nullptr;
}

ext_value subscribeToMod(ext_value modId, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  int32_t mod = readInt(modId);
  modioSubscribeToMod(requestCell(id), mod, &completeMod);
  return nullptr;
}

ext_value unsubscribeFromMod(ext_value modId, ext_value callback) {
  int32_t id;
  if (!startRequest(callback, 1, __LINE__, id)) return nullptr;
  int32_t mod = readInt(modId);
  modioUnsubscribeFromMod(requestCell(id), mod, &completeResponse);
  return nullptr;
}

ext_value getModState(ext_value modId) { return alloc_int(modioGetModState(readInt(modId))); }

// ---- Downloads and installation ---------------------------------------

ext_value downloadMod(ext_value modId) {
  modioDownloadMod(readInt(modId));
  return nullptr;
}

ext_value uninstallMod(ext_value modId) {
  modioUninstallMod(readInt(modId));
  return nullptr;
}

ext_value pauseDownloads() {
  modioPauseDownloads();
  return nullptr;
}

// The export of `veskarPrioritizeDownload__1` hands out this one-argument
// primitive, which pauses all downloads as `veskarPauseDownloads__0` does.
ext_value prioritizeDownload(ext_value) {
  modioPauseDownloads();
  return nullptr;
}

ext_value resumeDownloads() {
  modioResumeDownloads();
  return nullptr;
}

ext_value installDownloadedMods() {
  writeLog(LogInfo, "Installing downloaded mods...");
  modioInstallDownloadedMods();
  return nullptr;
}

template <class Record, class Convert>
ext_value list(int32_t (*count)(), void (*fill)(Record*), Convert convert) {
  int32_t n = count();
  if (n < 0) n = 0;
  // Room for at least one record, so that the fill never gets a null pointer.
  std::unique_ptr<Record[]> room(new Record[n > 0 ? n : 1]());
  fill(room.get());
  ext_value out = alloc_array(n);
  for (int32_t i = 0; i < n; ++i) val_array_set_i(out, i, convert(room[i]));
  return out;
}

ext_value getInstalledMods() {
  return list<ModioInstalledMod>(&modioGetAllInstalledModsCount, &modioGetAllInstalledMods, &toInstalledMod);
}

ext_value getModDownloadQueue() {
  return list<ModioQueuedModDownload>(&modioGetModDownloadQueueCount, &modioGetModDownloadQueue, &toQueuedDownload);
}

ext_value getModfileUploadQueue() {
  return list<ModioQueuedModfileUpload>(&modioGetModfileUploadQueueCount, &modioGetModfileUploadQueue,
                                        &toQueuedUpload);
}

// ---- Listeners ----------------------------------------------------------

ext_value setListener(Listener which, ext_value fn, int line) {
  ext_root& slot = listenerSlot(which);
  if (slot == nullptr) slot = alloc_root();
  if (!checkFunction(fn, 2, kFile, line)) return nullptr;
  root_store(slot, fn);
  return nullptr;
}

ext_value setDownloadListener(ext_value fn) { return setListener(Listener::Download, fn, __LINE__); }
ext_value setUploadListener(ext_value fn) { return setListener(Listener::Upload, fn, __LINE__); }
ext_value setEventListener(ext_value fn) {
  setListener(Listener::Event, fn, __LINE__);
  std::fputs("Event listener set\n", stdout);
  std::fflush(stdout);
  return nullptr;
}

// ---- Creation and editing ---------------------------------------------

ext_value addMod(ext_value descriptor, ext_value callback) {
  if (!checkObject(descriptor)) return nullptr;
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  std::string logo = stringField(descriptor, "logo_path");
  std::string name = stringField(descriptor, "name");
  std::string summary = stringField(descriptor, "summary");
  int32_t visible = intField(descriptor, "visible");
  int32_t maturity = intField(descriptor, "maturity_option");
  std::string nameId = stringField(descriptor, "name_id");
  std::string description = stringField(descriptor, "description");
  std::string homepage = stringField(descriptor, "homepage");
  std::string metadata = stringField(descriptor, "metadata");
  int32_t tagCount = intField(descriptor, "tags_size");
  std::vector<std::string> tags = stringListField(descriptor, "tags", tagCount);

  ModioModCreator creator;
  modioInitModCreator(&creator);
  if (!logo.empty()) modioSetModCreatorLogoPath(&creator, logo.c_str());
  if (!name.empty()) modioSetModCreatorName(&creator, name.c_str());
  if (!summary.empty()) modioSetModCreatorSummary(&creator, summary.c_str());
  if (visible != -1) modioSetModCreatorVisible(&creator, visible);
  if (maturity != -1) modioSetModCreatorMaturityOption(&creator, maturity);
  if (!nameId.empty()) modioSetModCreatorNameid(&creator, nameId.c_str());
  if (!description.empty()) modioSetModCreatorDescription(&creator, description.c_str());
  if (!homepage.empty()) modioSetModCreatorHomepageURL(&creator, homepage.c_str());
  if (!metadata.empty()) modioSetModCreatorMetadataBlob(&creator, metadata.c_str());
  for (const std::string& tag : tags) modioAddModCreatorTag(&creator, tag.c_str());
  modioAddMod(requestCell(id), creator, &completeMod);
  return nullptr;
}

ext_value editMod(ext_value modId, ext_value descriptor, ext_value callback) {
  if (!checkObject(descriptor)) return nullptr;
  int32_t id;
  if (!startRequest(callback, 2, __LINE__, id)) return nullptr;
  int32_t mod = readInt(modId);
  int32_t visible = intField(descriptor, "visible");
  int32_t maturity = intField(descriptor, "maturity_option");
  // Read as the descriptor carries them; the editor has no setter for either.
  (void)intField(descriptor, "status");
  (void)intField(descriptor, "modfile_id");
  std::string name = stringField(descriptor, "name");
  std::string nameId = stringField(descriptor, "name_id");
  std::string summary = stringField(descriptor, "summary");
  std::string description = stringField(descriptor, "description");
  std::string homepage = stringField(descriptor, "homepage");
  std::string metadata = stringField(descriptor, "metadata");

  ModioModEditor editor;
  modioInitModEditor(&editor);
  if (visible != -1) modioSetModEditorVisible(&editor, visible);
  if (maturity != -1) modioSetModEditorMaturityOption(&editor, maturity);
  if (!name.empty()) modioSetModEditorName(&editor, name.c_str());
  if (!nameId.empty()) modioSetModEditorNameid(&editor, nameId.c_str());
  if (!summary.empty()) modioSetModEditorSummary(&editor, summary.c_str());
  if (!description.empty()) modioSetModEditorDescription(&editor, description.c_str());
  if (!homepage.empty()) modioSetModEditorHomepageURL(&editor, homepage.c_str());
  if (!metadata.empty()) modioSetModEditorMetadataBlob(&editor, metadata.c_str());
  modioEditMod(requestCell(id), mod, editor, &completeMod);
  return nullptr;
}

ext_value addModfile(ext_value modId, ext_value descriptor) {
  if (!checkObject(descriptor)) return nullptr;
  int32_t mod = readInt(modId);
  std::string path = stringField(descriptor, "path");
  std::string version = stringField(descriptor, "version");
  std::string changelog = stringField(descriptor, "changelog");
  bool active = boolField(descriptor, "active");
  std::string filehash = stringField(descriptor, "filehash");

  ModioModfileCreator creator;
  modioInitModfileCreator(&creator);
  if (!path.empty()) modioSetModfileCreatorPath(&creator, path.c_str());
  if (!version.empty()) modioSetModfileCreatorVersion(&creator, version.c_str());
  if (!changelog.empty()) modioSetModfileCreatorChangelog(&creator, changelog.c_str());
  modioSetModfileCreatorActive(&creator, active);
  if (!filehash.empty()) modioSetModfileCreatorFilehash(&creator, filehash.c_str());
  modioAddModfile(mod, creator);
  return nullptr;
}

}  // namespace

// ---- Exports ------------------------------------------------------------------

VESKAR_EXPORT ext_resolver hx_set_loader(ext_resolver r) {
  resolver() = r;
  return r;
}

#define VESKAR_PRIMITIVE(exportName, fn) \
  VESKAR_EXPORT void* exportName() { return reinterpret_cast<void*>(&fn); }

VESKAR_PRIMITIVE(veskarAddMod__2, addMod)
VESKAR_PRIMITIVE(veskarAddModfile__2, addModfile)
VESKAR_PRIMITIVE(veskarDownloadMod__1, downloadMod)
VESKAR_PRIMITIVE(veskarEditMod__3, editMod)
VESKAR_PRIMITIVE(veskarEmailExchange__2, emailExchange)
VESKAR_PRIMITIVE(veskarEmailRequest__2, emailRequest)
VESKAR_PRIMITIVE(veskarGalaxyAuth__2, galaxyAuth)
VESKAR_PRIMITIVE(veskarGetAllMods__4, getAllMods)
VESKAR_PRIMITIVE(veskarGetAuthenticatedUser__1, getAuthenticatedUser)
VESKAR_PRIMITIVE(veskarGetInstalledMods__0, getInstalledMods)
VESKAR_PRIMITIVE(veskarGetModDownloadQueue__0, getModDownloadQueue)
VESKAR_PRIMITIVE(veskarGetModState__1, getModState)
VESKAR_PRIMITIVE(veskarGetModfileUploadQueue__0, getModfileUploadQueue)
VESKAR_PRIMITIVE(veskarGetUserSubscriptions__1, getUserSubscriptions)
VESKAR_PRIMITIVE(veskarInit__4, init)
VESKAR_PRIMITIVE(veskarInstallDownloadedMods__0, installDownloadedMods)
VESKAR_PRIMITIVE(veskarIsLoggedIn__0, isLoggedIn)
VESKAR_PRIMITIVE(veskarLinkExternalAccount__4, linkExternalAccount)
VESKAR_PRIMITIVE(veskarLogout__0, logout)
VESKAR_PRIMITIVE(veskarPauseDownloads__0, pauseDownloads)
VESKAR_PRIMITIVE(veskarPrioritizeDownload__1, prioritizeDownload)
VESKAR_PRIMITIVE(veskarProcess__0, process)
VESKAR_PRIMITIVE(veskarResumeDownloads__0, resumeDownloads)
VESKAR_PRIMITIVE(veskarSetDownloadListener__1, setDownloadListener)
VESKAR_PRIMITIVE(veskarSetEventListener__1, setEventListener)
VESKAR_PRIMITIVE(veskarSetUploadListener__1, setUploadListener)
VESKAR_PRIMITIVE(veskarSteamAuthEncoded__2, galaxyAuth)
VESKAR_PRIMITIVE(veskarSubscribeToMod__2, subscribeToMod)
VESKAR_PRIMITIVE(veskarUninstallMod__1, uninstallMod)
VESKAR_PRIMITIVE(veskarUnsubscribeFromMod__2, unsubscribeFromMod)
