#include "platform/SharedObject.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Utf8.hpp"

namespace platform {

namespace {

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

// The value held by a file's content; null with reason set when the header
// is unknown; serializer errors throw.
rt::Dynamic decode(std::string_view content, std::string& reason) {
  std::string_view v2(SharedObject::kHeader);
  std::string_view v1(SharedObject::kHeaderV1);
  if (content.substr(0, v1.size()) == v1) {
    std::string_view text = content.substr(v1.size());
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return rt::Serializer::unserialize(text, true);
  }
  if (content.substr(0, v2.size()) != v2) {
    reason = "unknown file header";
    return rt::Dynamic();
  }
  content.remove_prefix(v2.size());
  size_t end = content.find('\n');
  if (end == content.npos) {
    reason = "no end of the text before the byte blocks";
    return rt::Dynamic();
  }
  std::string_view blobs = content.substr(end + 1);
  rt::Serializer::BytesSource source = [blobs](int32_t offset, int32_t length) {
    if (static_cast<size_t>(offset) > blobs.size() || static_cast<size_t>(length) > blobs.size() - offset)
      rt::throwString(rt::String("byte block " + std::to_string(offset) + "+" + std::to_string(length) +
                                 " outside the stored " + std::to_string(blobs.size()) + " bytes"));
    return rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(blobs.data()) + offset, static_cast<size_t>(length));
  };
  return rt::Serializer::unserialize(content.substr(0, end), true, source);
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

void SharedObject::load() {
  data = rt::make<rt::Anon>();
  removeDeadWritersTemps(folder_, file_);
  std::string bytes;
  if (!readFile(file_, bytes)) {
    if (errno == ENOENT) return;  // a new store
    blocked_ = "the file " + file_ + " cannot be read (" + std::strerror(errno) + ")";
    warn("local store " + quoted(name_.view()) + " opens empty: " + blocked_ + "; it is not written until cleared");
    return;
  }
  std::string reason;
  try {
    rt::Dynamic v = decode(bytes, reason);
    if (auto rec = v.as<rt::Anon>()) {
      data = rec;
      return;
    }
    if (reason.empty()) reason = "the stored value is not a record";
  } catch (...) {
    reason = rt::currentExceptionValue().toString().std();
  }
  keepAside(reason);
}

// The file under file_ does not read: move it aside so no flush overwrites it.
void SharedObject::keepAside(const std::string& reason) {
  std::string base = file_ + ".damaged-" + System::formatNow("%Y%m%d-%H%M%S").std();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec) || ec; ++n) {
    if (n > 1000) break;
    aside = base + "-" + std::to_string(n);
  }
  if (::rename(file_.c_str(), aside.c_str()) == 0) {
    warn("local store " + quoted(name_.view()) + " is damaged (" + reason + "); it opens empty and the damaged file is kept as " +
         aside);
    return;
  }
  blocked_ = "the damaged file " + file_ + " could not be kept aside (" + std::strerror(errno) + ")";
  warn("local store " + quoted(name_.view()) + " is damaged (" + reason + ") and opens empty; " + blocked_ +
       ", so the store is not written until cleared");
}

rt::String SharedObject::flush() {
  if (!blocked_.empty()) rt::throwString(rt::String("Cannot write local store " + quoted(name_.view()) + ": " + blocked_));
  std::string text(kHeader);
  std::vector<File::Piece> pieces;
  pieces.push_back({nullptr, 0});  // the header and text, once complete
  rt::Serializer::serializeTo(text, data ? rt::Dynamic(data) : rt::Dynamic(rt::make<rt::Anon>()), true,
                              [&pieces](const rt::io::Bytes& b) { pieces.push_back({b.ptr(), b.size()}); });
  text += '\n';
  pieces[0] = {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) rt::throwString(rt::String("Cannot write local store " + quoted(name_.view()) + ": " + ec.message()));
  // The blocks are written from the byte blocks themselves, which `data`
  // keeps alive until the write is done.
  File::writeAtomic(file_, pieces, 0600);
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
