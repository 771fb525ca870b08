#include "runtime/io/FileInput.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace rt::io {

namespace {
// The message with the reason of the last failed call (errno read first).
[[noreturn]] void throwIoError(const char* what) {
  int e = errno;
  throwString(String(what) + std::strerror(e));
}
}  // namespace

Ref<FileInput> FileInput::open(const String& path) {
  // "e": close-on-exec, so child processes do not inherit the descriptor.
  // A zero byte would cut the path short and open another file.
  if (path.isNull() || path.view().find('\0') != std::string_view::npos) throwString("Cannot open file: invalid path");
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) {
    int e = errno;
    throwString("Cannot open file " + path + ": " + std::strerror(e));
  }
  return make<FileInput>(f, true);
}

FileInput::~FileInput() {
  if (f_ && own_) std::fclose(f_);
}

size_t FileInput::readData(uint8_t* dst, size_t n) {
  if (!f_) throwString("Stream closed");
  size_t got = std::fread(dst, 1, n, f_);
  if (got < n && std::ferror(f_)) {
    int e = errno;
    std::clearerr(f_);
    if (got == 0) throwString(String("Read error: ") + std::strerror(e));
  }
  return got;
}

int64_t FileInput::sizeHint() const {
  if (!f_) return -1;
  struct stat st;
  if (::fstat(::fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t at = ::ftello(f_);
  return at < 0 || st.st_size < at ? -1 : static_cast<int64_t>(st.st_size - at);
}

bool FileInput::unread(size_t n) {
  if (!f_) return false;
  if (n == 0) return true;
  // Seeking clears the end-of-file mark; regular files go back, pipes refuse.
  return ::fseeko(f_, -static_cast<off_t>(n), SEEK_CUR) == 0;
}

void FileInput::close() {
  if (f_ && own_) std::fclose(f_);
  f_ = nullptr;
}

void FileInput::seek(int64_t pos, SeekMode mode) {
  if (!f_) throwString("Stream closed");
  int whence = mode == SeekMode::Current ? SEEK_CUR : mode == SeekMode::End ? SEEK_END : SEEK_SET;
  if (::fseeko(f_, static_cast<off_t>(pos), whence) != 0) throwIoError("Seek error: ");
}

int64_t FileInput::tell() const {
  if (!f_) throwString("Stream closed");
  return static_cast<int64_t>(::ftello(f_));
}

bool FileInput::eof() const { return !f_ || std::feof(f_); }

// No constructor or open for scripts: they reach files only through the
// game's own services.
RT_REGISTER(FileInput, "io.FileInput", Input)
void FileInput::__reflect(rt::ClassBuilder<FileInput>& b) {
  b.method("seek", &FileInput::seek, rt::opt(0)).method("tell", &FileInput::tell).method("eof", &FileInput::eof);
}

}  // namespace rt::io
