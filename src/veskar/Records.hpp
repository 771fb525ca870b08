#pragma once
// The SDK's records as the game's anonymous objects: field names as the
// service names them, set in a fixed order; a null text leaves its field out.

#include "modio/modio.h"
#include "platform/ndll/ExtensionApi.h"

namespace veskar {

ext_value toResponse(const ModioResponse& response);
ext_value toError(const ModioError& error);
ext_value toMod(const ModioMod& mod);
ext_value toModList(const ModioMod* mods, int32_t count);
ext_value toUser(const ModioUser& user);
ext_value toEvent(const ModioEvent& event);
ext_value toEventList(const ModioEvent* events, int32_t count);
ext_value toInstalledMod(const ModioInstalledMod& installed);
ext_value toQueuedDownload(const ModioQueuedModDownload& download);
ext_value toQueuedUpload(const ModioQueuedModfileUpload& upload);
// A byte count as a 32-bit integer: truncated toward zero, held within the
// 32-bit range (0 for a count that is no number).
int32_t byteCount(double bytes);

}  // namespace veskar
