/*
 * Loads whole files into memory and writes them back by replacement or by appending. Both read
 * methods share one read loop. The save methods end in the piece-list writeAtomic, while the
 * appends open the target itself and add to its end. Descriptors sit in a small scope guard, so a
 * thrown error closes them too. The only shared state is the replace hook and the temporary-name
 * counter, both atomic.
 */
#include "platform/File.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Utf8.hpp"

namespace platform {

namespace {

std::atomic<File::ReplaceHook> g_replaceHook{nullptr};
std::atomic<uint32_t> g_tempCounter{0};

[[noreturn]] void fail(const char* what, const std::string& path, int err) {
  rt::throwString(rt::String(std::string(what) + " " + path + ": " + std::strerror(err)));
}

// Closes a descriptor on every path out of a scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Hands the descriptor over and leaves -1, so the destructor does not close it a second time.
  // Callers use it to close by hand and check the result.
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// write may take fewer bytes than asked: with 100 to go and 60 taken, the next round starts 60
// further on with 40 left. With n at 0 the pointer is never touched, so null with size 0 is fine.
// On false, errno holds the reason.
bool writeAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::vector<uint8_t> readAll(const std::string& path) {
  Fd f;
  do {
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) fail("Cannot read file", path, errno);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) fail("Cannot read file", path, errno);
  // Opening a directory for reading succeeds on Linux, so it is turned away here with a clear
  // reason.
  if (S_ISDIR(st.st_mode)) fail("Cannot read file", path, EISDIR);
  std::vector<uint8_t> out;
  // The size only saves reallocations. The loop below reads until read returns 0, so a file that
  // grows meanwhile or reports size 0 is still read to its end.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t r = ::read(f.fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read file", path, errno);
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

void appendData(const std::string& path, const uint8_t* p, size_t n) {
  Fd f;
  do {
    f.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) fail("Cannot write file", path, errno);
  if (!writeAll(f.fd, p, n)) fail("Cannot write file", path, errno);
  // Some file systems report a failed write only at close, so its result counts as part of the
  // append.
  if (::close(f.release()) != 0) fail("Cannot write file", path, errno);
}

}  // namespace

// Returns the hook that was installed before, so a caller can put it back.
File::ReplaceHook File::setReplaceHook(ReplaceHook hook) { return g_replaceHook.exchange(hook); }

void File::writeAtomic(const std::string& path, const uint8_t* data, size_t size, mode_t mode) {
  writeAtomic(path, std::vector<Piece>{{data, size}}, mode);
}

void File::writeAtomic(const std::string& path, const std::vector<Piece>& pieces, mode_t mode) {
  std::filesystem::path target(path);
  std::string folder = target.parent_path().string();
  if (folder.empty()) folder = ".";
  // The process id keeps processes apart and the counter keeps calls within one process apart:
  // "a/b.txt" in process 42 first becomes "a/b.txt.tmp-42-0". Staying in the target's folder keeps
  // the rename within one file system.
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));

  Fd f;
  do {
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) fail("Cannot write file", path, errno);

  // From here on a failure removes the temporary file; the target is untouched.
  auto abandon = [&](int err) {
    if (f.fd >= 0) ::close(f.release());
    ::unlink(temp.c_str());
    fail("Cannot write file", path, err);
  };
  for (const Piece& p : pieces)
    if (!writeAll(f.fd, p.data, p.size)) abandon(errno);
  // The data must be on disk before the rename; otherwise a crash could leave the new name on a
  // file whose content never arrived.
  if (::fsync(f.fd) != 0) abandon(errno);
  if (::close(f.release()) != 0) abandon(errno);

  if (ReplaceHook hook = g_replaceHook.load()) {
    try {
      hook(temp, path);
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }

  if (::rename(temp.c_str(), path.c_str()) != 0) abandon(errno);

  // Make the rename itself durable.
  Fd dir;
  dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new content is already under its name, so a failure to open or sync the folder is
  // not reported.
  if (dir.fd >= 0) ::fsync(dir.fd);
}

rt::Ref<rt::io::Bytes> File::getBytes(const rt::String& path) { return rt::io::Bytes::ofData(readAll(path.std())); }

rt::String File::getContent(const rt::String& path) {
  std::vector<uint8_t> data = readAll(path.std());
  return rt::io::Utf8::decode(data.data(), data.size());
}

void File::saveBytes(const rt::String& path, const rt::Ref<rt::io::Bytes>& bytes) {
  if (bytes)
    writeAtomic(path.std(), bytes->ptr(), bytes->size());
  else
    writeAtomic(path.std(), nullptr, 0);
}

void File::saveContent(const rt::String& path, const rt::String& text) {
  std::string_view v = text.view();
  writeAtomic(path.std(), reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

void File::append(const rt::String& path, const rt::String& text) {
  std::string_view v = text.view();
  appendData(path.std(), reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

void File::appendBytes(const rt::String& path, const rt::Ref<rt::io::Bytes>& bytes) {
  if (bytes)
    appendData(path.std(), bytes->ptr(), bytes->size());
  else
    appendData(path.std(), nullptr, 0);
}

}  // namespace platform
