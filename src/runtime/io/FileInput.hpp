#pragma once
// Input over a file (binary, buffered through stdio), with seek and tell.
// Opening takes the path as given: callers that build paths from outside
// input check them first.

#include <cstdio>

#include "runtime/io/Input.hpp"

namespace rt::io {

enum class SeekMode : int32_t { Begin = 0, Current = 1, End = 2 };

class FileInput : public Input {
 public:
  RT_CLASS(FileInput)

  // Opens a file for reading; failure throws "Cannot open file <path>: <reason>".
  static Ref<FileInput> open(const String& path);
  // Reads from an open stream; `own` closes it with this object.
  explicit FileInput(std::FILE* f, bool own = true) : f_(f), own_(own) {}
  ~FileInput() override;

  size_t readData(uint8_t* dst, size_t n) override;
  bool unread(size_t n) override;
  // A regular file's size past the position (it may still grow or shrink);
  // -1 for other files (a pipe).
  int64_t sizeHint() const;
  // A read error throws "Read error: <reason>"; a closed input throws "Stream closed".
  void close() override;
  void seek(int64_t pos, SeekMode mode = SeekMode::Begin);
  int64_t tell() const;
  // True once a read has hit the end.
  bool eof() const;
  std::FILE* file() const noexcept { return f_; }

 private:
  std::FILE* f_;
  bool own_;
};

}  // namespace rt::io
