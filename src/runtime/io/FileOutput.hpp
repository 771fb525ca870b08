#pragma once
// Output to a file (binary, buffered through stdio): a new or truncated file,
// or appending to one (logs). Missing folders are not created; opening then
// fails. Paths are taken as given: callers check paths built from outside input.

#include <cstdio>

#include "runtime/io/Output.hpp"

namespace rt::io {

class FileOutput : public Output {
 public:
  RT_CLASS(FileOutput)

  // Creates or truncates; failure throws "Cannot open file <path>: <reason>".
  static Ref<FileOutput> openWrite(const String& path);
  // Appends to the file, creating it if it is missing.
  static Ref<FileOutput> openAppend(const String& path);
  explicit FileOutput(std::FILE* f, bool own = true) : f_(f), own_(own) {}
  ~FileOutput() override;

  // A failed write throws "Write error: <reason>"; a closed output "Stream closed".
  void writeData(const uint8_t* p, size_t n) override;
  void flush() override;
  void close() override;
  int64_t tell() const;
  std::FILE* file() const noexcept { return f_; }

 private:
  static Ref<FileOutput> openMode(const String& path, const char* mode);
  std::FILE* f_;
  bool own_;
};

}  // namespace rt::io
