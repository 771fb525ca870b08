#pragma once
// The functions the SDK calls back: one completion per shape of answer,
// routed to the game's callback by request id, and the three listeners,
// passed on to the game's current listener of each kind. All run inside the
// SDK's processing call; none lets an exception through the SDK's frames.

#include "modio/modio.h"

namespace veskar {

void completeResponse(void* cell, ModioResponse response);
void completeMod(void* cell, ModioResponse response, ModioMod mod);
void completeMods(void* cell, ModioResponse response, ModioMod* mods, int32_t count);
void completeUser(void* cell, ModioResponse response, ModioUser user);

void onDownload(int32_t code, int32_t modId);
void onUpload(int32_t code, int32_t modId);
void onEvents(ModioResponse response, ModioEvent* events, int32_t count);

}  // namespace veskar
