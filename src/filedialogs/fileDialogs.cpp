// The extension's exports: the resolver hand-off, the open-file and
// save-file dialogs and the program's waiting hook.
//
//   fileDialogsSetHost__2(wait, parent): `wait` is a function of no
//     arguments the dialogs call every few milliseconds while they are open
//     (it keeps the program's window answering the desktop); it answers
//     false when the dialog is to close. `parent` names the program's window
//     for the desktop ("x11:0x3a00007"), or is null.
//   fileDialogsOpenFile__3(title, message, filter): an array of the chosen
//     paths, or null when cancelled or failed.
//   fileDialogsSaveFile__4(title, message, initialName, filter): the chosen
//     path, or null. A pattern as the initial name ("*.csav") names no file;
//     an absolute path opens its folder with its name. Dialogs open in the
//     player's home folder otherwise.
//   fileDialogsLastFailure__0(): why the last dialog failed (the dialog
//     program crashed or ended with a bad status, the portal broke), or null
//     when it was chosen or cancelled (or no dialog could be shown): the
//     program tells a failed dialog from a cancel by it after a null.
// `filter` is a record with `count`, `descriptions` and `extensions`
// (parallel arrays: "Cragmere Save Files (*.csav)", "*.csav"; several
// patterns of one entry separated by ';' or blanks).
//
// A dialog is shown by the desktop portal when the session bus has one,
// else by zenity, else by kdialog; with none of them every dialog answers
// null and the first one says, once, on the standard error, what to install.
// A failed dialog answers null, says why on the standard error and leaves
// its reason for fileDialogsLastFailure__0.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "filedialogs/DialogRequest.hpp"
#include "filedialogs/PortalDialog.hpp"
#include "filedialogs/ProgramDialog.hpp"
#include "platform/ndll/ExtensionApi.h"

#define FILEDIALOGS_EXPORT extern "C" __attribute__((visibility("default")))

namespace filedialogs {
namespace {

// The value operations this extension calls, resolved when the program hands over its resolver.
struct Operations {
#define FILEDIALOGS_SLOT(ret, name, params, args) ret(*name) params = nullptr;
  CRAGMERE_EXTENSION_CORE_OPERATIONS(FILEDIALOGS_SLOT)
#undef FILEDIALOGS_SLOT
  bool complete = false;
};

Operations& ops() {
  static Operations o;
  return o;
}

void resolveAll(ext_resolver resolver) {
  Operations& o = ops();
  o.complete = resolver != nullptr;
#define FILEDIALOGS_RESOLVE(ret, name, params, args)                                       \
  o.name = resolver != nullptr ? reinterpret_cast<ret(*) params>(resolver(#name)) : nullptr; \
  if (o.name == nullptr) o.complete = false;
  CRAGMERE_EXTENSION_CORE_OPERATIONS(FILEDIALOGS_RESOLVE)
#undef FILEDIALOGS_RESOLVE
}

void log(const std::string& text) { std::fprintf(stderr, "[file dialogs] %s\n", text.c_str()); }

std::string readString(ext_value v) {
  if (v == nullptr || ops().val_type(v) != EXT_STRING) return std::string();
  const char* s = ops().val_string(v);
  const int n = ops().val_strlen(v);
  return s != nullptr && n > 0 ? std::string(s, static_cast<size_t>(n)) : std::string();
}

std::vector<std::string> readStrings(ext_value object, const char* name) {
  std::vector<std::string> out;
  if (object == nullptr || ops().val_type(object) != EXT_OBJECT) return out;
  ext_value array = ops().val_field(object, ops().val_id(name));
  if (array == nullptr || ops().val_type(array) != EXT_ARRAY) return out;
  const int n = ops().val_array_size(array);
  for (int i = 0; i < n && i < 64; ++i) out.push_back(readString(ops().val_array_i(array, i)));
  return out;
}

// The filter record: `count` entries of the parallel arrays (all of them when
// `count` is missing); an entry's patterns are split at ';' and blanks.
std::vector<DialogRequest::Filter> readFilters(ext_value record) {
  std::vector<DialogRequest::Filter> out;
  const std::vector<std::string> descriptions = readStrings(record, "descriptions");
  const std::vector<std::string> extensions = readStrings(record, "extensions");
  size_t count = extensions.size();
  if (record != nullptr && ops().val_type(record) == EXT_OBJECT) {
    ext_value c = ops().val_field(record, ops().val_id("count"));
    if (c != nullptr && (ops().val_type(c) == EXT_INT || ops().val_type(c) == EXT_FLOAT)) {
      const double n = ops().val_number(c);
      if (n >= 0 && n < static_cast<double>(count)) count = static_cast<size_t>(n);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    DialogRequest::Filter f;
    f.description = i < descriptions.size() ? descriptions[i] : std::string();
    std::string pattern;
    for (char ch : extensions[i] + ";") {
      if (ch == ';' || ch == ' ' || ch == '\t') {
        if (!pattern.empty()) f.patterns.push_back(pattern);
        pattern.clear();
      } else {
        pattern += ch;
      }
    }
    if (!f.patterns.empty()) out.push_back(std::move(f));
  }
  return out;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::string();
  struct stat st {};
  return stat(home, &st) == 0 && S_ISDIR(st.st_mode) ? std::string(home) : std::string();
}

// The program's waiting hook and window, as fileDialogsSetHost__2 left them,
// and why the last dialog failed ("" when it did not).
struct HostState {
  ext_root wait = nullptr;
  std::string parent;
  std::string lastFailure;
};
HostState& host() {
  static HostState h;
  return h;
}

// Calls the program's hook. What it throws is kept and thrown again once the
// dialog has been closed, so the dialog is never left open behind it.
class Waiter {
 public:
  bool operator()() {
    if (held_) return false;
    if (host().wait == nullptr) return true;
    try {
      ext_value fn = ops().root_load(host().wait);
      if (fn == nullptr) return true;
      ext_value r = ops().val_call0(fn);
      return !(r != nullptr && ops().val_type(r) == EXT_BOOL && !ops().val_bool(r));
    } catch (...) {
      held_ = std::current_exception();
      return false;
    }
  }
  void rethrow() {
    if (held_) std::rethrow_exception(held_);
  }

 private:
  std::exception_ptr held_;
};

DialogAnswer showDialog(const DialogRequest& request, Waiter& waiter) {
  const KeepWaiting keep = [&waiter] { return waiter(); };
  DialogAnswer answer = PortalDialog::show(request, keep);
  if (answer.kind != DialogAnswer::Unavailable) return answer;
  const std::string portalWhy = answer.reason;
  for (ProgramDialog::Program p : {ProgramDialog::Zenity, ProgramDialog::Kdialog}) {
    answer = ProgramDialog::show(p, request, keep);
    if (answer.kind != DialogAnswer::Unavailable) return answer;
  }
  static bool told = false;
  if (!told) {
    told = true;
    log("no file dialog can be shown (" + portalWhy +
        "; neither zenity nor kdialog is installed): every file dialog answers as cancelled. Install "
        "xdg-desktop-portal with a desktop's portal back end (xdg-desktop-portal-gtk, -kde, -gnome), or zenity, "
        "or kdialog.");
  }
  return DialogAnswer::cancelled();
}

// Runs one dialog for a primitive; null when the program's operations are missing.
DialogAnswer run(DialogRequest& request) {
  // A path as the initial name (the game asking again about a file of that name) opens its folder.
  const size_t slash = request.initialName.rfind('/');
  if (!request.initialName.empty() && request.initialName.front() == '/' && slash != std::string::npos) {
    request.startFolder = slash == 0 ? std::string("/") : request.initialName.substr(0, slash);
    request.initialName.erase(0, slash + 1);
  } else {
    request.startFolder = homeFolder();
  }
  request.parentWindow = host().parent;
  host().lastFailure.clear();
  Waiter waiter;
  DialogAnswer answer = showDialog(request, waiter);
  waiter.rethrow();
  if (answer.kind == DialogAnswer::Failed) {
    log("the file dialog failed: " + answer.reason);
    host().lastFailure = answer.reason.empty() ? std::string("the file dialog failed") : answer.reason;
  }
  return answer;
}

ext_value makeString(const std::string& s) { return ops().alloc_string_len(s.data(), static_cast<int>(s.size())); }

ext_value openFile(ext_value title, ext_value message, ext_value filter) {
  if (!ops().complete) return nullptr;
  DialogRequest request;
  request.title = readString(title);
  request.message = readString(message);
  request.filters = readFilters(filter);
  const DialogAnswer answer = run(request);
  if (answer.kind != DialogAnswer::Chosen) return ops().alloc_null();
  ext_value out = ops().alloc_array(0);
  for (const std::string& p : answer.paths) ops().val_array_push(out, makeString(p));
  return out;
}

ext_value saveFile(ext_value title, ext_value message, ext_value initialName, ext_value filter) {
  if (!ops().complete) return nullptr;
  DialogRequest request;
  request.save = true;
  request.title = readString(title);
  request.message = readString(message);
  request.initialName = readString(initialName);
  request.filters = readFilters(filter);
  const DialogAnswer answer = run(request);
  if (answer.kind != DialogAnswer::Chosen || answer.paths.size() != 1) return ops().alloc_null();
  return makeString(answer.paths.front());
}

ext_value setHost(ext_value wait, ext_value parent) {
  if (!ops().complete) return nullptr;
  HostState& h = host();
  if (wait != nullptr && ops().val_type(wait) == EXT_FUNCTION) {
    if (h.wait == nullptr) h.wait = ops().alloc_root();
    ops().root_store(h.wait, wait);
  } else if (h.wait != nullptr) {
    ops().free_root(h.wait);
    h.wait = nullptr;
  }
  h.parent = readString(parent);
  return ops().alloc_null();
}

ext_value lastFailure() {
  if (!ops().complete) return nullptr;
  const std::string& why = host().lastFailure;
  return why.empty() ? ops().alloc_null() : makeString(why);
}

}  // namespace
}  // namespace filedialogs

FILEDIALOGS_EXPORT ext_resolver hx_set_loader(ext_resolver resolver) {
  filedialogs::resolveAll(resolver);
  return resolver;
}

FILEDIALOGS_EXPORT void* fileDialogsOpenFile__3() { return reinterpret_cast<void*>(&filedialogs::openFile); }
FILEDIALOGS_EXPORT void* fileDialogsSaveFile__4() { return reinterpret_cast<void*>(&filedialogs::saveFile); }
FILEDIALOGS_EXPORT void* fileDialogsSetHost__2() { return reinterpret_cast<void*>(&filedialogs::setHost); }
FILEDIALOGS_EXPORT void* fileDialogsLastFailure__0() { return reinterpret_cast<void*>(&filedialogs::lastFailure); }
