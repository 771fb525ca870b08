#include "platform/SharedObject.hpp"

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/File.hpp"
#include "platform/SharedObjectInternal.hpp"
#include "platform/System.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

// Whether `path` is a regular file of mode 0600 holding exactly the bytes
// of `pieces` (read to compare, never followed as a link).
bool holdsExactly(const std::string& path, const std::vector<File::Piece>& pieces) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600) return false;
  size_t total = 0;
  for (const File::Piece& p : pieces) total += p.size;
  if (static_cast<uint64_t>(st.st_size) != total) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool same = true;
  uint8_t buf[16384];
  for (const File::Piece& p : pieces) {
    for (size_t at = 0; same && at < p.size;) {
      const ssize_t got = ::read(fd, buf, std::min(sizeof buf, p.size - at));
      if (got < 0 && errno == EINTR) continue;
      same = got > 0 && std::memcmp(buf, p.data + at, static_cast<size_t>(got)) == 0;
      if (same) at += static_cast<size_t>(got);
    }
    if (!same) break;
  }
  if (same) {
    ssize_t more;
    do more = ::read(fd, buf, 1);
    while (more < 0 && errno == EINTR);
    same = more == 0;
  }
  ::close(fd);
  return same;
}

struct Cache {
  std::mutex mutex;
  std::vector<std::pair<std::string, rt::Ref<SharedObject>>> stores;  // by file, in opening order
};

// Never destroyed: stores may still be flushed while statics are torn down.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  return out + "\"";
}

void checkName(const rt::String& name) {
  std::string_view n = name.view();
  if (name.isNull() || n.empty() || n.find('/') != n.npos || n.find('\\') != n.npos || n.find("..") != n.npos ||
      n.find('\0') != n.npos)
    rt::throwString(rt::String("Invalid local store name: " + quoted(n)));
}

void checkPath(std::string_view p) {
  if (p.front() == '/' || p.find("..") != p.npos || p.find('\\') != p.npos || p.find('\0') != p.npos)
    rt::throwString(rt::String("Invalid local store path: " + quoted(p)));
}

void warn(const std::string& text) { RT_TRACE(rt::String("Warning: " + text)); }

// Reads the whole file; false with errno set when it cannot be read.
bool readFile(const std::string& path, std::string& out) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (r == 0) break;
    out.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  return true;
}

// Temporary files "<file>.tmp-<pid>-<n>" of writers that died before their
// rename (see File::writeAtomic); those of live processes are left alone.
void removeDeadWritersTemps(const std::string& folder, const std::string& file) {
  std::string prefix = std::filesystem::path(file).filename().string() + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  std::vector<std::filesystem::path> dead;
  for (std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.rfind(prefix, 0) != 0) continue;
    long pid = std::strtol(n.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) dead.push_back(it->path());
  }
  for (const auto& p : dead) std::filesystem::remove(p, ec);
}

std::string errorText() { return rt::currentExceptionValue().toString().std(); }

// What a damaged file still held, for the warning.
std::string summary(const SharedObject::Reading& r) {
  const size_t kept = r.data->size();
  std::string out = kept == 0   ? std::string("nothing in it reads whole")
                    : kept == 1 ? std::string("1 entry reads whole and is kept")
                                : std::to_string(kept) + " entries read whole and are kept";
  if (!r.lost.empty()) {
    constexpr size_t kNamed = 20;
    out += "; lost: ";
    for (size_t i = 0; i < r.lost.size() && i < kNamed; ++i) out += (i ? ", " : "") + quoted(r.lost[i].view());
    if (r.lost.size() > kNamed) out += " and " + std::to_string(r.lost.size() - kNamed) + " more";
    if (r.unnamedLost) out += ", and maybe others whose names were damaged too";
  } else {
    out += r.unnamedLost ? "; entries whose names were damaged may be lost" : "; nothing is lost";
  }
  return out;
}

}  // namespace

SharedObject::SharedObject(rt::String name, std::string folder, std::string file)
    : name_(std::move(name)), folder_(std::move(folder)), file_(std::move(file)) {}

rt::Ref<SharedObject> SharedObject::getLocal(const rt::String& name, const rt::String& localPath) {
  checkName(name);
  std::string path = localPath.view().empty() ? std::string(kDefaultPath) : localPath.std();
  checkPath(path);
  std::string folder = System::dataDirectory() + "/" + path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string file = folder + "/" + name.std() + ".store";

  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  for (const auto& [f, store] : c.stores)
    if (f == file) return store;
  auto store = rt::make<SharedObject>(name, folder, file);
  store->load();
  c.stores.emplace_back(file, store);
  return store;
}

void SharedObject::forgetLost(const rt::String& name) {
  lost_.erase(std::remove(lost_.begin(), lost_.end(), name), lost_.end());
}

void SharedObject::load() {
  data = rt::make<rt::Anon>();
  lost_.clear();
  unnamedLost_ = false;
  aside_.clear();
  removeDeadWritersTemps(folder_, file_);
  std::string bytes;
  if (!readFile(file_, bytes)) {
    if (errno == ENOENT) return;  // a new store
    blocked_ = "the file " + file_ + " cannot be read (" + std::strerror(errno) + ")";
    warn("local store " + quoted(name_.view()) + " opens empty: " + blocked_ + "; it is not written until cleared");
    return;
  }
  Reading reading = read(bytes);
  if (reading.damage.empty()) {
    data = reading.data;
    return;
  }
  recover(reading);
}

// The file under file_ is damaged: keep what of it reads whole, keep the
// file aside so no flush overwrites it, and write the entries kept into a
// sound file at once, so they never live only in memory and in the damaged
// file that nothing reads.
void SharedObject::recover(const Reading& reading) {
  data = reading.data;
  lost_ = reading.lost;
  unnamedLost_ = reading.unnamedLost;
  const std::string what = "local store " + quoted(name_.view()) + " is damaged (" + reading.damage + ")";
  const bool kept = data->size() > 0;
  if (!keepAside(kept)) {
    blocked_ = "the damaged file " + file_ + " could not be kept aside (" + std::strerror(errno) + ")";
    warn(what + "; " + summary(reading) + "; " + blocked_ + ", so the store is not written until cleared");
    return;
  }
  if (!kept) {
    warn(what + "; " + summary(reading) + "; it opens empty and the damaged file is kept as " + aside_);
    return;
  }
  std::string unwritten;
  try {
    flush();
  } catch (...) {
    unwritten = "; the entries kept are not written yet (" + errorText() + "), the next flush tries again";
  }
  warn(what + "; " + summary(reading) + "; the damaged file is kept as " + aside_ + unwritten);
}

// Keeps the damaged file under "<file>.damaged-<time>": as a second name
// (the file stays in place until a flush replaces it, so a crash before
// that finds it again) when asLink, else, or when linking fails, by moving
// it. False with errno set when neither works.
bool SharedObject::keepAside(bool asLink) {
  std::string base = file_ + ".damaged-" + System::formatNow("%Y%m%d-%H%M%S").std();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec) || ec; ++n) {
    if (n > 1000) break;
    aside = base + "-" + std::to_string(n);
  }
  if ((asLink && ::link(file_.c_str(), aside.c_str()) == 0) || ::rename(file_.c_str(), aside.c_str()) == 0) {
    aside_ = aside;
    return true;
  }
  return false;
}

rt::String SharedObject::flush() {
  if (!blocked_.empty()) rt::throwString(rt::String("Cannot write local store " + quoted(name_.view()) + ": " + blocked_));
  store::Encoded file;
  store::encode(data, file);
  // A file that already holds these very bytes (a start that changed
  // nothing) is left as it is: no temporary file, no two syncs.
  if (holdsExactly(file_, file.pieces)) return rt::String("flushed");
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) rt::throwString(rt::String("Cannot write local store " + quoted(name_.view()) + ": " + ec.message()));
  File::writeAtomic(file_, file.pieces, 0600);
  return rt::String("flushed");
}

void SharedObject::clear() {
  if (data) {
    std::vector<rt::Atom> names;
    for (const auto& [n, v] : data->entries()) names.push_back(n);
    for (rt::Atom n : names) data->remove(n);
  } else {
    data = rt::make<rt::Anon>();
  }
  if (::unlink(file_.c_str()) != 0 && errno != ENOENT)
    rt::throwString(rt::String("Cannot clear local store " + quoted(name_.view()) + ": " + std::strerror(errno)));
  blocked_.clear();
  lost_.clear();  // nothing is missing from an emptied store
  unnamedLost_ = false;
}

void SharedObject::flushAll() {
  std::vector<rt::Ref<SharedObject>> stores;
  {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const auto& [f, s] : c.stores) stores.push_back(s);
  }
  for (const auto& s : stores) {
    try {
      s->flush();
    } catch (...) {
      warn("local store " + quoted(s->name_.view()) + " was not written: " + rt::currentExceptionValue().toString().std());
    }
  }
}

void SharedObject::closeAll() {
  std::vector<std::pair<std::string, rt::Ref<SharedObject>>> dropped;
  {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    dropped.swap(c.stores);
  }
}

RT_REGISTER(SharedObject, "platform.SharedObject", rt::Object)
void SharedObject::__reflect(rt::ClassBuilder<SharedObject>& b) {
  b.field("data", &SharedObject::data)
      .method("flush", &SharedObject::flush)
      .method("clear", &SharedObject::clear)
      .staticMethod("getLocal", &SharedObject::getLocal)
      .staticMethod("flushAll", &SharedObject::flushAll);
}

}  // namespace platform
