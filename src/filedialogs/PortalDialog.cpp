/*
 * Shows a file dialog through the desktop portal on the D-Bus session bus and turns the outcome
 * into a DialogAnswer. PortalDialog::show opens a private connection, looks for the portal, adds
 * its signal matches, sends the call and polls until something ends the wait. The reply to the
 * call only confirms the request and may name its object path; the chosen files come in a separate
 * Response signal on that path. So the matches must be in place before the call goes out, and the
 * token sent in the options must be the one the expected path was built from.
 */
#include "filedialogs/PortalDialog.hpp"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace filedialogs {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// The longest one pass of the wait loop sleeps for bus traffic, and so roughly how often
// keepWaiting runs while the bus is quiet.
constexpr int kBusPollMilliseconds = 16;
// The portal answers the call itself at once (it starts first when it is only startable).
constexpr auto kCallTime = std::chrono::seconds(25);
// A dialog nobody closes for this long is closed, so the wait is bounded.
constexpr auto kMaxPortalDialogTime = std::chrono::hours(12);

// Texts go on the bus as UTF-8 only (the bus library refuses others): bytes
// that do not form it are dropped.
std::string utf8(const std::string& text) {
  if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
  std::string out;
  // ASCII alone is valid UTF-8, so keeping just the bytes below 0x80 gives a text the bus library
  // accepts.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x80) out += c;
  return out;
}

// Owns one private bus connection for the length of a dialog. Not copyable, since two owners would
// close and release the same connection twice.
class Connection {
 public:
  Connection() = default;
  ~Connection() {
    if (c_ == nullptr) return;
    // libdbus wants a private connection closed explicitly before its last reference is dropped;
    // unref alone is not enough.
    dbus_connection_close(c_);
    dbus_connection_unref(c_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The session bus; never started on the way (no autolaunch): the address
  // from the environment, else the user's bus socket.
  bool open(std::string& why) {
    std::string address;
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env != nullptr && *env != '\0') {
      address = env;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
      const std::string socket = std::string(runtime) + "/bus";
      struct stat st {};
      // The path is used only if it exists and really is a socket; otherwise the address stays
      // empty and open() reports that there is no session bus.
      if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) address = "unix:path=" + socket;
    }
    if (address.empty()) {
      why = "no session bus";
      return false;
    }
    DBusError e;
    dbus_error_init(&e);
    // Private, not shared: show() pops every message off this connection and closes it at the end,
    // which would disturb other users of a shared one.
    c_ = dbus_connection_open_private(address.c_str(), &e);
    if (c_ != nullptr) {
      // With this off, losing the bus does not make libdbus end the process; show() answers Failed
      // instead.
      dbus_connection_set_exit_on_disconnect(c_, FALSE);
      // A connection opened by address must register before it can use the bus. This also gives it
      // the unique name that show() builds the request path from.
      if (!dbus_bus_register(c_, &e)) {
        dbus_connection_close(c_);
        dbus_connection_unref(c_);
        c_ = nullptr;
      }
    }
    if (c_ == nullptr) {
      // The message text belongs to the error, so it is copied into `why` before the error is
      // freed.
      why = std::string("no session bus: ") + (dbus_error_is_set(&e) ? e.message : "refused");
      dbus_error_free(&e);
      return false;
    }
    return true;
  }
  DBusConnection* get() const { return c_; }

 private:
  DBusConnection* c_ = nullptr;
};

// Takes over one reference to a message and drops it at scope end, so the early returns below need
// no cleanup. Null is allowed and means that there is no message; callers test get() first.
class Message {
 public:
  explicit Message(DBusMessage* m) : m_(m) {}
  ~Message() {
    if (m_ != nullptr) dbus_message_unref(m_);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  DBusMessage* get() const { return m_; }

 private:
  DBusMessage* m_;
};

// True if the portal has an owner on the bus now or is in the bus's list of startable services. A
// failed query counts as "not there", and show() then answers Unavailable.
bool portalPresent(DBusConnection* c) {
  DBusError e;
  dbus_error_init(&e);
  const bool running = dbus_bus_name_has_owner(c, kPortal, &e);
  dbus_error_free(&e);
  if (running) return true;
  // Not running but startable by the bus.
  Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "ListActivatableNames"));
  if (call.get() == nullptr) return false;
  // Blocks for at most 5000 ms. Freeing the error above also reset it, so it can be used again
  // here.
  Message reply(dbus_connection_send_with_reply_and_block(c, call.get(), 5000, &e));
  dbus_error_free(&e);
  if (reply.get() == nullptr) return false;
  DBusMessageIter it, names;
  if (!dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return false;
  dbus_message_iter_recurse(&it, &names);
  while (dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING) {
    const char* name = nullptr;
    dbus_message_iter_get_basic(&names, &name);
    if (name != nullptr && std::strcmp(name, kPortal) == 0) return true;
    dbus_message_iter_next(&names);
  }
  return false;
}

// ---- Building the options a{sv} -----------------------------------------------

void appendString(DBusMessageIter* it, const std::string& text) {
  const std::string clean = utf8(text);
  // For basic values libdbus takes the address of the value, here a pointer to the pointer.
  // `clean` has to outlive the append, which copies the text.
  const char* s = clean.c_str();
  dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s);
}

// Adds one {sv} entry to the options: the key, then a variant whose content `body` appends.
// `signature` must describe exactly what `body` writes. Containers are closed in the reverse order
// of opening, as libdbus requires.
template <class Body>
void option(DBusMessageIter* dict, const char* key, const char* signature, Body body) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  body(&variant);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// Writes one filter as (sa(us)): the description, then its patterns. The signatures used in
// buildCall repeat this layout, so they have to change together.
void appendFilter(DBusMessageIter* it, const DialogRequest::Filter& f) {
  DBusMessageIter filter, patterns;
  dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &filter);
  appendString(&filter, f.description);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  for (const std::string& p : f.patterns) {
    DBusMessageIter pattern;
    // The number says how the string after it is read: 0 means a glob pattern.
    const dbus_uint32_t glob = 0;
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
    dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob);
    appendString(&pattern, p);
    dbus_message_iter_close_container(&patterns, &pattern);
  }
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(it, &filter);
}

// Drops empty patterns and then filters left without any; a missing description becomes the first
// pattern. For example, one filter with no description and the patterns "" and "*.png" becomes
// "*.png" with that single pattern, followed by "All files".
std::vector<DialogRequest::Filter> usableFilters(const DialogRequest& request) {
  std::vector<DialogRequest::Filter> out;
  for (const DialogRequest::Filter& f : request.filters) {
    DialogRequest::Filter clean{f.description, {}};
    for (const std::string& p : f.patterns)
      if (!p.empty()) clean.patterns.push_back(p);
    if (clean.patterns.empty()) continue;
    if (clean.description.empty()) clean.description = clean.patterns.front();
    out.push_back(std::move(clean));
  }
  // Added only beside other filters. With none left the list stays empty, and buildCall leaves out
  // both filter options.
  if (!out.empty()) out.push_back({"All files", {"*"}});
  return out;
}

// Builds the OpenFile or SaveFile call; the caller owns the result, which is null if the message
// could not be created. The arguments go by position: parent window, title, options.
DBusMessage* buildCall(const DialogRequest& request, const std::string& token) {
  DBusMessage* m = dbus_message_new_method_call(kPortal, kPortalPath, kChooser, request.save ? "SaveFile" : "OpenFile");
  if (m == nullptr) return nullptr;
  DBusMessageIter it, dict;
  dbus_message_iter_init_append(m, &it);
  appendString(&it, request.parentWindow);
  appendString(&it, request.title);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  // The portal uses this token as the last part of the request's object path, which lets show()
  // work out that path before calling.
  option(&dict, "handle_token", "s", [&](DBusMessageIter* v) { appendString(v, token); });
  option(&dict, "modal", "b", [](DBusMessageIter* v) {
    // dbus_bool_t is 32 bits wide and libdbus reads that much, so a C++ bool would not do here.
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes);
  });
  if (!request.save)
    option(&dict, "multiple", "b", [](DBusMessageIter* v) {
      const dbus_bool_t no = FALSE;
      dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &no);
    });
  const std::vector<DialogRequest::Filter> filters = usableFilters(request);
  if (!filters.empty()) {
    option(&dict, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
      DBusMessageIter list;
      dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
      for (const DialogRequest::Filter& f : filters) appendFilter(&list, f);
      dbus_message_iter_close_container(v, &list);
    });
    // Preselects the program's first usable filter. It is written in full again, since the portal
    // expects a filter here and not an index.
    option(&dict, "current_filter", "(sa(us))", [&](DBusMessageIter* v) { appendFilter(v, filters.front()); });
  }
  if (request.save) {
    if (const std::string name = request.concreteInitialName(); !name.empty())
      option(&dict, "current_name", "s", [&](DBusMessageIter* v) { appendString(v, name); });
    if (!request.startFolder.empty())
      option(&dict, "current_folder", "ay", [&](DBusMessageIter* v) {
        // A path as bytes, with its closing NUL.
        DBusMessageIter bytes;
        dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes);
        const char* p = request.startFolder.c_str();
        // The count includes the NUL that c_str() guarantees: "/tmp" is sent as 5 bytes. The
        // folder does not pass through utf8(), so a name in another encoding keeps its bytes.
        dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &p,
                                             static_cast<int>(request.startFolder.size() + 1));
        dbus_message_iter_close_container(v, &bytes);
      });
  }
  dbus_message_iter_close_container(&it, &dict);
  return m;
}

// ---- Reading the Response ------------------------------------------------------

DialogAnswer readResponse(DBusMessage* signal) {
  // The signal carries a number and then a dictionary of results. Types are tested before values
  // are read, because libdbus does not check them when reading.
  DBusMessageIter it;
  if (!dbus_message_iter_init(signal, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
    return DialogAnswer::failed("the portal's answer is malformed");
  dbus_uint32_t response = 0;
  dbus_message_iter_get_basic(&it, &response);
  // 1 means the user cancelled and 0 means success; other numbers become Failed with the number in
  // the reason.
  if (response == 1) return DialogAnswer::cancelled();
  if (response != 0) return DialogAnswer::failed("the portal ended the dialog (" + std::to_string(response) + ")");
  std::vector<std::string> uris;
  bool sawUris = false;
  if (dbus_message_iter_next(&it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
    DBusMessageIter dict;
    dbus_message_iter_recurse(&it, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
      DBusMessageIter entry, variant;
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      // `key` stays null for an entry whose key is not a string, and the test below then skips the
      // entry.
      if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&entry, &key);
      if (key != nullptr && std::strcmp(key, "uris") == 0 && dbus_message_iter_next(&entry) &&
          dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
          sawUris = true;
          DBusMessageIter list;
          dbus_message_iter_recurse(&variant, &list);
          while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&list, &uri);
            uris.emplace_back(uri != nullptr ? uri : "");
            dbus_message_iter_next(&list);
          }
        }
      }
      dbus_message_iter_next(&dict);
    }
  }
  if (!sawUris || uris.empty()) return DialogAnswer::failed("the portal named no file");
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    std::string path = PortalDialog::pathOfUri(uri);
    // One address that is not a local file fails the whole answer, so the caller does not get a
    // partial list.
    if (path.empty()) return DialogAnswer::failed("the portal named no local file: " + uri.substr(0, 200));
    paths.push_back(std::move(path));
  }
  return DialogAnswer::chosen(std::move(paths));
}

// The process id and a counter make the token differ between dialogs: the third one of process
// 4321 ends in "4321_3". Only letters, digits and underscores are used, as an object path element
// allows no others. The counter is atomic, so threads do not draw the same number.
std::string nextToken() {
  static std::atomic<unsigned> counter{0};
  return "cragmere" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

void addMatch(DBusConnection* c, const std::string& rule) {
  DBusError e;
  dbus_error_init(&e);
  // Given an error to fill, libdbus waits for the bus's answer, so an accepted rule is in force on
  // return. A refusal is not reported to the caller.
  dbus_bus_add_match(c, rule.c_str(), &e);
  dbus_error_free(&e);
}

void closeRequest(DBusConnection* c, const std::string& handle) {
  Message close(dbus_message_new_method_call(kPortal, handle.c_str(), kRequest, "Close"));
  if (close.get() == nullptr) return;
  // Nobody listens for an answer any more, so none is requested.
  dbus_message_set_no_reply(close.get(), TRUE);
  dbus_connection_send(c, close.get(), nullptr);
  // The connection is closed soon after this, and a message still in the queue would be lost
  // without the flush.
  dbus_connection_flush(c);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PortalDialog::pathOfUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.size() <= scheme.size() || uri.compare(0, scheme.size(), scheme) != 0) return std::string();
  const size_t slash = uri.find('/', scheme.size());
  if (slash == std::string::npos) return std::string();
  const std::string host = uri.substr(scheme.size(), slash - scheme.size());
  if (!host.empty() && host != "localhost") return std::string();
  std::string path;
  for (size_t i = slash; i < uri.size(); ++i) {
    const char c = uri[i];
    if (c == '?' || c == '#') return std::string();  // no query or fragment belongs to a file
    if (c != '%') {
      path += c;
      continue;
    }
    // Both digits must exist: "%4" at the end is refused, while "%41" at the end just fits.
    if (i + 2 >= uri.size()) return std::string();
    const int hi = hexDigit(uri[i + 1]), lo = hexDigit(uri[i + 2]);
    // %00 is refused along with bad digits, because a NUL would cut the path short wherever it is
    // used as a C string.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::string();
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return path;
}

// Follows the portal's naming rule: the unique name loses its colon and its dots become
// underscores. ":1.42" with token "t" gives "/org/freedesktop/portal/desktop/request/1_42/t".
std::string PortalDialog::requestPath(const std::string& uniqueName, const std::string& token) {
  std::string sender = uniqueName;
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Blocks until the dialog ends, calling keepWaiting between polls once the call is sent. `bus` is
// declared before the messages, so it is destroyed after them.
DialogAnswer PortalDialog::show(const DialogRequest& request, const KeepWaiting& keepWaiting) {
  dbus_threads_init_default();
  Connection bus;
  std::string why;
  if (!bus.open(why)) return DialogAnswer::unavailable(why);
  DBusConnection* c = bus.get();
  if (!portalPresent(c)) return DialogAnswer::unavailable("no desktop portal on the session bus");

  const std::string token = nextToken();
  const char* unique = dbus_bus_get_unique_name(c);
  const std::string expected = requestPath(unique != nullptr ? unique : "", token);
  std::string handle = expected;
  // Listening before the call, so an answer that comes at once is not missed.
  const std::string responseRule = std::string("type='signal',interface='") + kRequest + "',member='Response',path='";
  addMatch(c, responseRule + expected + "'");
  addMatch(c, std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                          "member='NameOwnerChanged',arg0='") +
                  kPortal + "'");

  Message call(buildCall(request, token));
  if (call.get() == nullptr) return DialogAnswer::failed("out of memory");
  // The reply is recognised by this serial in the loop below, as the call is sent without a
  // pending-call object.
  dbus_uint32_t serial = 0;
  if (!dbus_connection_send(c, call.get(), &serial)) return DialogAnswer::failed("the call could not be sent");
  dbus_connection_flush(c);

  // Set once the portal has accepted the call. From then on the call's time limit no longer
  // applies, the portal leaving the bus is a failure, and giving up sends Close.
  bool replied = false;
  // Both time limits count from here, on a clock that changes to the system time do not affect.
  const auto started = std::chrono::steady_clock::now();
  while (true) {
    if (!dbus_connection_read_write(c, kBusPollMilliseconds)) return DialogAnswer::failed("the session bus closed");
    // Empties the queue before the next time check; `m` releases each message on every way out of
    // the body.
    while (DBusMessage* raw = dbus_connection_pop_message(c)) {
      Message m(raw);
      const int type = dbus_message_get_type(raw);
      if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
          dbus_message_get_reply_serial(raw) == serial) {
        if (type == DBUS_MESSAGE_TYPE_ERROR) {
          const char* name = dbus_message_get_error_name(raw);
          const std::string error = name != nullptr ? name : "an error";
          // These errors mean that no chooser was there to take the call, so another way of
          // showing the dialog can be tried. Other errors end the request as Failed.
          if (error == DBUS_ERROR_SERVICE_UNKNOWN || error == DBUS_ERROR_NAME_HAS_NO_OWNER ||
              error == DBUS_ERROR_UNKNOWN_METHOD || error == DBUS_ERROR_UNKNOWN_INTERFACE)
            return DialogAnswer::unavailable("the portal has no file chooser (" + error + ")");
          return DialogAnswer::failed("the portal refused the dialog (" + error + ")");
        }
        replied = true;
        const char* path = nullptr;
        DBusMessageIter it;
        if (dbus_message_iter_init(raw, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_OBJECT_PATH)
          dbus_message_iter_get_basic(&it, &path);
        // An older portal chooses the request's path itself.
        if (path != nullptr && handle != path) {
          handle = path;
          addMatch(c, responseRule + handle + "'");
        }
        continue;
      }
      if (dbus_message_is_signal(raw, kRequest, "Response")) {
        const char* path = dbus_message_get_path(raw);
        // Either path is accepted, as `handle` may have moved away from the expected one.
        // Responses on other paths are ignored.
        if (path != nullptr && (handle == path || expected == path)) return readResponse(raw);
        continue;
      }
      if (dbus_message_is_signal(raw, "org.freedesktop.DBus", "NameOwnerChanged")) {
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        DBusError e;
        dbus_error_init(&e);
        if (dbus_message_get_args(raw, &e, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before, DBUS_TYPE_STRING,
                                  &after, DBUS_TYPE_INVALID) &&
            std::strcmp(name, kPortal) == 0 && after[0] == '\0' && replied)
          return DialogAnswer::failed("the portal left the session bus");
        dbus_error_free(&e);
        continue;
      }
      if (dbus_message_is_signal(raw, DBUS_INTERFACE_LOCAL, "Disconnected"))
        return DialogAnswer::failed("the session bus closed");
    }
    const auto now = std::chrono::steady_clock::now();
    if (!replied && now - started > kCallTime) return DialogAnswer::failed("the portal did not answer");
    // An empty keepWaiting means go on. Being told to stop and reaching the 12 hours both answer
    // Cancelled.
    if ((keepWaiting && !keepWaiting()) || now - started > kMaxPortalDialogTime) {
      if (replied) closeRequest(c, handle);
      return DialogAnswer::cancelled();
    }
  }
}

}  // namespace filedialogs
