#pragma once
// What every operation of the bridge stands on: the program's value
// operations (resolved by name on first use), the readers of the game's
// values, the argument checks, the request counter and map, the listener
// slots, the exception held across the SDK's processing call, and the log.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/ndll/ExtensionApi.h"

#define VESKAR_EXPORT extern "C" __attribute__((visibility("default")))

namespace veskar {

// One slot per value operation of the program, named as the program names
// it. Each starts at a stub that resolves it and then calls through.
namespace ops {
#define VESKAR_DECLARE_OPERATION(ret, name, params, args) extern ret(*name) params;
CRAGMERE_EXTENSION_OPERATIONS(VESKAR_DECLARE_OPERATION)
#undef VESKAR_DECLARE_OPERATION
}  // namespace ops

// The resolver `hx_set_loader` stored (null: none yet).
ext_resolver& resolver();

// ---- Readers --------------------------------------------------------------

int32_t readInt(ext_value v);              // -1 unless an integer
bool readBool(ext_value v);                // false unless a boolean
std::string readString(ext_value v);       // "" unless a string
bool isObject(ext_value v);                // object, enum value or class
ext_value field(ext_value object, const char* name);
inline int32_t intField(ext_value object, const char* name) { return readInt(field(object, name)); }
inline bool boolField(ext_value object, const char* name) { return readBool(field(object, name)); }
inline std::string stringField(ext_value object, const char* name) { return readString(field(object, name)); }
// The first `count` texts of the array in the field, fewer when the array is
// shorter (none when the field holds no array).
std::vector<std::string> stringListField(ext_value object, const char* name, int32_t count);

// ---- Checks ---------------------------------------------------------------

// "No object found" on the standard output when `v` is no object.
bool checkObject(ext_value v);
// A function taking `args` arguments or any number; otherwise "Bad function"
// through the program's `hx_fail` (which throws). False when it returned.
bool checkFunction(ext_value v, int args, const char* file, int line);

// ---- Requests -------------------------------------------------------------

// Takes the next request id (1, 2, 3, ...), checks the callback and keeps it
// under that id. The id is used up even when the check fails (false).
bool startRequest(ext_value callback, int args, int line, int32_t& id);
// The user data handed to the SDK for request `id`: a cell holding the id.
void* requestCell(int32_t id);
// The callback of the request whose cell the SDK handed back (null: none).
ext_value requestCallback(void* cell);

// ---- Listener slots -------------------------------------------------------

enum class Listener { Download, Upload, Event };
// The slot of a listener, allocated by its first setter call.
ext_root& listenerSlot(Listener which);
// Empties all three slots (initialisation).
void clearListeners();

// ---- Exceptions from the game's callbacks --------------------------------

void holdException(std::exception_ptr e);
// Runs a game callback called from inside the SDK: whatever it throws is
// written to the log and held (the first one), never let through the SDK.
template <class F>
void guarded(F&& body) {
  try {
    body();
  } catch (...) {
    holdException(std::current_exception());
  }
}
// Throws the held exception again, if any, and forgets it.
void rethrowHeld();

// ---- Building values -------------------------------------------------------

ext_value makeText(const char* text);
void setInt(ext_value object, const char* name, int64_t v);
// Sets the field only when `text` is not null.
void setText(ext_value object, const char* name, const char* text);
// Sets the field in every case ("" for null).
void setTextAlways(ext_value object, const char* name, const char* text);
void setValue(ext_value object, const char* name, ext_value v);

// ---- Log ------------------------------------------------------------------

enum LogLevel { LogError = 0, LogWarning = 1, LogInfo = 2 };
// Appends "[wrapper] ", the level's tag, the message and "\n".
void writeLog(int level, const std::string& message);
// Moves the log under `<root>/.modio/` (the working folder for ""), making the folder.
void setLogRoot(const std::string& root);

}  // namespace veskar
