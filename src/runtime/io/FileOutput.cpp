#include "runtime/io/FileOutput.hpp"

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

Ref<FileOutput> FileOutput::openMode(const String& path, const char* mode) {
  // A zero byte would cut the path short and open another file.
  if (path.isNull() || path.view().find('\0') != std::string_view::npos) throwString("Cannot open file: invalid path");
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) {
    int e = errno;
    throwString("Cannot open file " + path + ": " + std::strerror(e));
  }
  return make<FileOutput>(f, true);
}

// "e": close-on-exec, so child processes do not inherit the descriptor.
Ref<FileOutput> FileOutput::openWrite(const String& path) { return openMode(path, "wbe"); }
Ref<FileOutput> FileOutput::openAppend(const String& path) { return openMode(path, "abe"); }

FileOutput::~FileOutput() {
  if (f_ && own_) std::fclose(f_);
}

void FileOutput::writeData(const uint8_t* p, size_t n) {
  if (!f_) throwString("Stream closed");
  if (n && std::fwrite(p, 1, n, f_) != n) throwIoError("Write error: ");
}

void FileOutput::flush() {
  if (f_ && std::fflush(f_) != 0) throwIoError("Write error: ");
}

void FileOutput::close() {
  if (!f_) return;
  std::FILE* f = f_;
  f_ = nullptr;
  if (own_ && std::fclose(f) != 0) throwIoError("Write error: ");
}

int64_t FileOutput::tell() const {
  if (!f_) throwString("Stream closed");
  return static_cast<int64_t>(::ftello(f_));
}

// No constructor or open for scripts: they reach files only through the
// game's own services.
RT_REGISTER(FileOutput, "io.FileOutput", Output)
void FileOutput::__reflect(rt::ClassBuilder<FileOutput>& b) { b.method("tell", &FileOutput::tell); }

}  // namespace rt::io
