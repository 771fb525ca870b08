#include "veskar/Callbacks.hpp"
#include "veskar/Frame.hpp"
#include "veskar/Records.hpp"

namespace veskar {

using namespace ops;

namespace {

const char* const kFile = "veskarCallbacks";

// The listener in `slot` after its check ("Bad function" throws, and is held
// like any other exception), or null when none was set.
ext_value listener(Listener which, int line) {
  ext_root slot = listenerSlot(which);
  if (slot == nullptr) return nullptr;
  ext_value fn = root_load(slot);
  return checkFunction(fn, 2, kFile, line) ? fn : nullptr;
}

}  // namespace

void completeResponse(void* cell, ModioResponse response) {
  guarded([&] {
    if (ext_value fn = requestCallback(cell)) val_call1(fn, toResponse(response));
  });
}

void completeMod(void* cell, ModioResponse response, ModioMod mod) {
  guarded([&] {
    if (ext_value fn = requestCallback(cell)) val_call2(fn, toResponse(response), toMod(mod));
  });
}

void completeMods(void* cell, ModioResponse response, ModioMod* mods, int32_t count) {
  guarded([&] {
    if (ext_value fn = requestCallback(cell)) val_call2(fn, toResponse(response), toModList(mods, count));
  });
}

void completeUser(void* cell, ModioResponse response, ModioUser user) {
  guarded([&] {
    if (ext_value fn = requestCallback(cell)) val_call2(fn, toResponse(response), toUser(user));
  });
}

void onDownload(int32_t code, int32_t modId) {
  guarded([&] {
    writeLog(LogInfo, "Download listener called");
    if (ext_value fn = listener(Listener::Download, __LINE__)) val_call2(fn, alloc_int(code), alloc_int(modId));
  });
}

void onUpload(int32_t code, int32_t modId) {
  guarded([&] {
    if (ext_value fn = listener(Listener::Upload, __LINE__)) val_call2(fn, alloc_int(code), alloc_int(modId));
  });
}

void onEvents(ModioResponse response, ModioEvent* events, int32_t count) {
  guarded([&] {
    if (ext_value fn = listener(Listener::Event, __LINE__)) {
      ext_value list = toEventList(events, count);
      val_call2(fn, toResponse(response), list);
    }
  });
}

}  // namespace veskar
