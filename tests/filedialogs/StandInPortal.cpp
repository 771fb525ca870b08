/*
 * Runs a private dbus-daemon and plays the desktop portal on it. The constructor writes a bus
 * configuration, forks the daemon, reads the bus address from its output, takes the portal's name
 * and hands the connection to a thread running serve. That thread decodes each file chooser call
 * into a Seen, replies with the request path and sends a queued answer as the Response signal. The
 * test's thread and serve share the answers, the records, the close count and the stop flag, all
 * under mutex_.
 */
#include "filedialogs/StandInPortal.hpp"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>

#include "filedialogs/PortalDialog.hpp"
#include "filedialogs/ProgramDialog.hpp"

namespace filedialogstest {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
// Counted from the start of serve, this ends the thread even if stop_ is not set.
constexpr auto kLifetime = std::chrono::seconds(120);

// The type check matters because dbus_message_iter_get_basic writes whatever type is there into
// the pointer. Another type, or the end of the arguments, reads as an empty string. The iterator
// is not moved on.
std::string readString(DBusMessageIter* it) {
  const char* s = nullptr;
  if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(it, &s);
  return s != nullptr ? s : "";
}

// A filter is a struct of a name and an array of (number, pattern) structs. The patterns of all
// filters go into one flat list in the order sent, so the list alone does not show which filter a
// pattern came from.
void readFilter(DBusMessageIter* filter, StandInPortal::Seen& seen) {
  DBusMessageIter fields, patterns;
  dbus_message_iter_recurse(filter, &fields);
  seen.filterNames.push_back(readString(&fields));
  dbus_message_iter_next(&fields);
  dbus_message_iter_recurse(&fields, &patterns);
  while (dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT) {
    DBusMessageIter pattern;
    dbus_message_iter_recurse(&patterns, &pattern);
    // Steps over the number that precedes the pattern string.
    dbus_message_iter_next(&pattern);
    seen.patterns.push_back(readString(&pattern));
    dbus_message_iter_next(&patterns);
  }
}

// OpenFile and SaveFile start with the same arguments, the parent window, the title and a
// dictionary of options, so one reader serves both. Options with other keys are skipped.
StandInPortal::Seen readCall(DBusMessage* m) {
  StandInPortal::Seen seen;
  seen.method = dbus_message_get_member(m);
  DBusMessageIter it, dict;
  dbus_message_iter_init(m, &it);
  seen.parent = readString(&it);
  dbus_message_iter_next(&it);
  seen.title = readString(&it);
  dbus_message_iter_next(&it);
  dbus_message_iter_recurse(&it, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&dict, &entry);
    const std::string key = readString(&entry);
    dbus_message_iter_next(&entry);
    // Each option value is wrapped in a variant, so it takes one more recursion to reach the value
    // itself.
    dbus_message_iter_recurse(&entry, &value);
    if (key == "handle_token") seen.token = readString(&value);
    if (key == "current_name") {
      seen.hasCurrentName = true;
      seen.currentName = readString(&value);
    }
    if (key == "modal") {
      // libdbus writes a boolean as a 32-bit dbus_bool_t; reading it straight into a C++ bool
      // would write past its end.
      dbus_bool_t b = FALSE;
      dbus_message_iter_get_basic(&value, &b);
      seen.modal = b;
    }
    if (key == "filters") {
      DBusMessageIter list;
      dbus_message_iter_recurse(&value, &list);
      while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT) {
        readFilter(&list, seen);
        dbus_message_iter_next(&list);
      }
    }
    dbus_message_iter_next(&dict);
  }
  return seen;
}

// Builds the signal's two arguments, the response code and a dictionary of results. The dictionary
// is appended even when there are no URIs, because the receiver expects both arguments.
void sendResponse(DBusConnection* c, const std::string& path, const StandInPortal::Answer& a) {
  DBusMessage* s = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
  DBusMessageIter it, dict, entry, variant, list;
  dbus_message_iter_init_append(s, &it);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &a.response);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  if (!a.uris.empty()) {
    const char* key = "uris";
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
    for (const std::string& u : a.uris) {
      // For strings libdbus wants the address of a char pointer, so each URI needs a named
      // pointer.
      const char* p = u.c_str();
      dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &p);
    }
    // Containers must be closed from the innermost outwards; the parent iterator may not be used
    // while a child is open.
    dbus_message_iter_close_container(&variant, &list);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
  }
  dbus_message_iter_close_container(&it, &dict);
  dbus_connection_send(c, s, nullptr);
  dbus_connection_flush(c);
  // The connection keeps its own reference to a message it has queued, so this gives up only the
  // local one.
  dbus_message_unref(s);
}

}  // namespace

// A failing step sets error_, leaves address_ empty and returns, so tests check the address before
// going on. Whatever was made up to then is released by the destructor.
StandInPortal::StandInPortal(bool ownName) {
  // libdbus is used from two threads here, the test's own and serve, so its locking is set up
  // before any connection is made.
  dbus_threads_init_default();
  const std::string daemon = filedialogs::ProgramDialog::find("dbus-daemon");
  if (daemon.empty()) {
    error_ = "dbus-daemon is not installed";
    return;
  }
  // A bus of its own configuration: no service folders, so nothing of the
  // machine's (a real portal) is started on it.
  char folder[] = "/tmp/standin-portal-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error_ = "no folder for the bus";
    return;
  }
  folder_ = folder;
  const std::string config = folder_ + "/bus.conf";
  if (FILE* f = std::fopen(config.c_str(), "w")) {
    // unix:dir lets the daemon pick a socket name inside the folder, so the address is known only
    // once the daemon prints it.
    std::fprintf(f,
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>\n"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                 folder_.c_str());
    std::fclose(f);
  }
  const std::string configArgument = "--config-file=" + config;
  int out[2];
  // Both pipe ends close when the daemon is executed. The copy that dup2 puts on descriptor 1 does
  // not inherit the flag and stays open for the address.
  if (pipe2(out, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  daemon_ = fork();
  if (daemon_ == 0) {
    // The setting survives the exec, so the daemon is told to end when the thread that forked it
    // dies, even if a crash skips the destructor.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], 1);
    execl(daemon.c_str(), "dbus-daemon", configArgument.c_str(), "--nofork", "--nopidfile", "--print-address=1",
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the exit handlers and buffered output copied
    // from the test process alone.
    _exit(127);
  }
  // With the parent's write end still open, read would not see the end of the output if the daemon
  // died early.
  close(out[1]);
  // The address is its first line.
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd fd{out[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the loop's test, so the 20 second limit is
    // checked at least about every 100 ms.
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(out[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  if (line.find('\n') == std::string::npos) {
    error_ = "dbus-daemon printed no address";
    return;
  }
  address_ = line.substr(0, line.find('\n'));
  // The bus is up and its address known, but no connection is opened and no thread started.
  if (!ownName) return;
  DBusError e;
  dbus_error_init(&e);
  // A private connection is not shared with other users of libdbus in this process, so it may be
  // closed here or in serve. It also has to be registered with the bus by hand before a name can
  // be requested.
  DBusConnection* c = dbus_connection_open_private(address_.c_str(), &e);
  if (c == nullptr || !dbus_bus_register(c, &e) ||
      dbus_bus_request_name(c, kPortal, DBUS_NAME_FLAG_DO_NOT_QUEUE, &e) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    error_ = std::string("the portal's name could not be taken: ") + (dbus_error_is_set(&e) ? e.message : "");
    dbus_error_free(&e);
    // Tests take an empty address as the sign of failure, so the working bus address is withdrawn
    // when the portal's name could not be taken.
    address_.clear();
    if (c != nullptr) {
      dbus_connection_close(c);
      dbus_connection_unref(c);
    }
    return;
  }
  // From here on the thread owns the connection, and serve closes it.
  thread_ = std::thread([this, c] { serve(c); });
}

// The order counts: the thread is joined first so that it closes its connection while the bus
// still runs, then the daemon is ended and reaped, and last the folder with its socket is deleted.
StandInPortal::~StandInPortal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  if (thread_.joinable()) thread_.join();
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    int status = 0;
    waitpid(daemon_, &status, 0);
  }
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

// Answers are used in the order queued, one for each dialog call, and may be queued before or
// between calls.
void StandInPortal::answer(Answer a) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(std::move(a));
}

// Returns a copy made under the lock, because the thread may append while the test reads.
std::vector<StandInPortal::Seen> StandInPortal::seen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

int StandInPortal::closed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

// The void pointer keeps the libdbus header out of the class's header. Each round checks the stop
// flag, waits up to 10 ms for traffic and then empties the queue of received messages.
void StandInPortal::serve(void* connection) {
  auto* c = static_cast<DBusConnection*>(connection);
  const auto until = std::chrono::steady_clock::now() + kLifetime;
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    if (!dbus_connection_read_write(c, 10)) break;
    while (DBusMessage* m = dbus_connection_pop_message(c)) {
      const bool open = dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile");
      const bool save = dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile");
      if (open || save) {
        Seen seen = readCall(m);
        // The caller can work out the same path from its own bus name and token, so it can listen
        // for the Response before the reply arrives.
        const std::string path = filedialogs::PortalDialog::requestPath(dbus_message_get_sender(m), seen.token);
        DBusMessage* reply = dbus_message_new_method_return(m);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        // The reply is queued before any Response, so the caller sees the request path first.
        dbus_connection_send(c, reply, nullptr);
        dbus_message_unref(reply);
        bool have = false;
        Answer a;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          seen_.push_back(std::move(seen));
          if (!answers_.empty()) {
            // The answer is copied out under the lock and sent after it is released, so no bus
            // traffic happens while the mutex is held.
            a = answers_.front();
            answers_.pop_front();
            have = true;
          }
        }
        if (have) sendResponse(c, path, a);
        dbus_connection_flush(c);
      } else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++closed_;
      }
      dbus_message_unref(m);
    }
  }
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

}  // namespace filedialogstest
