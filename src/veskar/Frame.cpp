#include "veskar/Frame.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace veskar {

namespace {

ext_resolver g_resolver = nullptr;

// ---- Buffers, for a program that offers none --------------------------------

std::vector<std::unique_ptr<std::string>>& buffers() {
  static std::vector<std::unique_ptr<std::string>> all;
  return all;
}
ext_buffer fallbackAllocBuffer(const char* text) {
  buffers().push_back(std::make_unique<std::string>(text != nullptr ? text : ""));
  return reinterpret_cast<ext_buffer>(buffers().back().get());
}
void fallbackBufferAppend(ext_buffer buffer, const char* text) {
  if (buffer != nullptr && text != nullptr) reinterpret_cast<std::string*>(buffer)->append(text);
}
ext_value fallbackBufferToString(ext_buffer buffer) {
  if (buffer == nullptr) return nullptr;
  auto* s = reinterpret_cast<std::string*>(buffer);
  return ops::alloc_string_len(s->data(), static_cast<int>(s->size()));
}

void* fallbackFor(const char* name) {
  if (std::strcmp(name, "alloc_buffer") == 0) return reinterpret_cast<void*>(&fallbackAllocBuffer);
  if (std::strcmp(name, "buffer_append") == 0) return reinterpret_cast<void*>(&fallbackBufferAppend);
  if (std::strcmp(name, "buffer_to_string") == 0) return reinterpret_cast<void*>(&fallbackBufferToString);
  return nullptr;
}

// A program that never calls `hx_set_loader` may still export its resolver.
ext_resolver findHostResolver() {
  const char* names[] = {"hx_resolve_operation", "ext_resolve"};
  if (void* self = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)) {
    for (const char* n : names)
      if (void* f = dlsym(self, n)) return reinterpret_cast<ext_resolver>(f);
  }
  for (const char* n : names)
    if (void* f = dlsym(RTLD_DEFAULT, n)) return reinterpret_cast<ext_resolver>(f);
  return nullptr;
}

void* resolveOperation(const char* name) {
  if (g_resolver == nullptr) g_resolver = findHostResolver();
  if (g_resolver == nullptr) {
    std::fprintf(stderr, "No value interface: the program handed the library no resolver\n");
    std::exit(1);
  }
  void* f = g_resolver(name);
  if (f == nullptr) f = fallbackFor(name);
  if (f == nullptr) {
    std::fprintf(stderr, "Could not find function:%s \n", name);
    std::exit(1);
  }
  return f;
}

struct Request {
  ext_root callback = nullptr;
  std::unique_ptr<int32_t> cell;
};

// Requests by id. Entries stay after their completion ran: nothing reads them
// again, but the cells the SDK was handed stay valid and owned here.
std::map<int32_t, Request>& requests() {
  // Never destroyed, so the roots stay reachable until the process is gone.
  static auto& all = *new std::map<int32_t, Request>();
  return all;
}
int32_t g_counter = 0;

ext_root g_listeners[3] = {nullptr, nullptr, nullptr};

std::exception_ptr g_held;

std::filesystem::path& logPath() {
  static std::filesystem::path path = std::filesystem::path(".modio") / "log";
  return path;
}

}  // namespace

// ---- The operation table ------------------------------------------------------

namespace ops {
#define VESKAR_STUB(ret, name, params, args)                                     \
  static ret name##_stub params;                                                 \
  ret(*name) params = name##_stub;                                               \
  static ret name##_stub params {                                                \
    name = reinterpret_cast<ret(*) params>(resolveOperation(#name));             \
    return name args;                                                            \
  }
CRAGMERE_EXTENSION_OPERATIONS(VESKAR_STUB)
#undef VESKAR_STUB
}  // namespace ops

ext_resolver& resolver() { return g_resolver; }

// ---- Readers --------------------------------------------------------------

namespace {
int typeOf(ext_value v) { return v == nullptr ? EXT_NULL : ops::val_type(v); }
}  // namespace

int32_t readInt(ext_value v) { return typeOf(v) == EXT_INT ? ops::val_int(v) : -1; }
bool readBool(ext_value v) { return typeOf(v) == EXT_BOOL ? ops::val_bool(v) : false; }
std::string readString(ext_value v) {
  if (typeOf(v) != EXT_STRING) return std::string();
  const char* text = ops::val_string(v);
  return text != nullptr ? std::string(text) : std::string();
}
bool isObject(ext_value v) {
  int t = typeOf(v);
  return t == EXT_OBJECT || t == EXT_ENUM || t == EXT_CLASS;
}
ext_value field(ext_value object, const char* name) {
  if (object == nullptr) return nullptr;
  return ops::val_field(object, ops::val_id(name));
}
std::vector<std::string> stringListField(ext_value object, const char* name, int32_t count) {
  std::vector<std::string> out;
  ext_value list = field(object, name);
  if (count <= 0 || typeOf(list) != EXT_ARRAY) return out;
  int32_t length = ops::val_array_size(list);
  if (count > length) count = length;
  for (int32_t i = 0; i < count; ++i) out.push_back(readString(ops::val_array_i(list, i)));
  return out;
}

// ---- Checks ---------------------------------------------------------------

bool checkObject(ext_value v) {
  if (isObject(v)) return true;
  std::fputs("No object found\n", stdout);
  std::fflush(stdout);
  return false;
}

bool checkFunction(ext_value v, int args, const char* file, int line) {
  if (typeOf(v) == EXT_FUNCTION) {
    int n = ops::val_fun_nargs(v);
    if (n == args || n == -1) return true;
  }
  ops::hx_fail("Bad function", file, line);
  return false;
}

// ---- Requests -------------------------------------------------------------

bool startRequest(ext_value callback, int args, int line, int32_t& id) {
  id = ++g_counter;
  if (!checkFunction(callback, args, "veskar", line)) return false;
  Request& r = requests()[id];
  if (r.callback == nullptr) r.callback = ops::alloc_root();
  ops::root_store(r.callback, callback);
  return true;
}

void* requestCell(int32_t id) {
  Request& r = requests()[id];
  // One cell per id: a cell the SDK still holds is never replaced.
  if (!r.cell) r.cell = std::make_unique<int32_t>(id);
  return r.cell.get();
}

ext_value requestCallback(void* cell) {
  if (cell == nullptr) return nullptr;
  auto it = requests().find(*static_cast<int32_t*>(cell));
  if (it == requests().end() || it->second.callback == nullptr) return nullptr;
  return ops::root_load(it->second.callback);
}

// ---- Listener slots -------------------------------------------------------

ext_root& listenerSlot(Listener which) { return g_listeners[static_cast<int>(which)]; }

void clearListeners() {
  for (ext_root& slot : g_listeners) {
    if (slot != nullptr) ops::free_root(slot);
    slot = nullptr;
  }
}

// ---- Exceptions -----------------------------------------------------------

void holdException(std::exception_ptr e) {
  std::string what = "an exception of unknown kind";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    what = x.what();
  } catch (...) {
  }
  writeLog(LogError, "Game callback failed: " + what);
  if (!g_held) g_held = e;
}

void rethrowHeld() {
  if (!g_held) return;
  std::exception_ptr e = g_held;
  g_held = nullptr;
  std::rethrow_exception(e);
}

// ---- Building values -------------------------------------------------------

ext_value makeText(const char* text) {
  return ops::alloc_string_len(text, static_cast<int>(std::strlen(text)));
}
void setValue(ext_value object, const char* name, ext_value v) { ops::alloc_field(object, ops::val_id(name), v); }
void setInt(ext_value object, const char* name, int64_t v) {
  setValue(object, name, ops::alloc_int(static_cast<int32_t>(v)));
}
void setText(ext_value object, const char* name, const char* text) {
  if (text != nullptr) setValue(object, name, makeText(text));
}
void setTextAlways(ext_value object, const char* name, const char* text) {
  setValue(object, name, makeText(text != nullptr ? text : ""));
}

// ---- Log ------------------------------------------------------------------

void writeLog(int level, const std::string& message) {
  std::FILE* f = std::fopen(logPath().c_str(), "a");
  if (f == nullptr) return;
  std::fputs("[wrapper] ", f);
  if (level == LogError) std::fputs("[Error] ", f);
  if (level == LogWarning) std::fputs("[WARNING] ", f);
  if (level == LogInfo) std::fputs("[LOG] ", f);
  std::fputs(message.c_str(), f);
  std::fputs("\n", f);
  std::fclose(f);
}

void setLogRoot(const std::string& root) {
  std::filesystem::path folder = (root.empty() ? std::filesystem::path(".") : std::filesystem::path(root)) / ".modio";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  logPath() = folder / "log";
}

}  // namespace veskar
