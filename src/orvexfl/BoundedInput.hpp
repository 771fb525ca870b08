#pragma once
// A window onto the bytes [start, end) of a file, read as a stream of its
// own: an entry of a packed archive. Reads stop at the window's end (a read
// asking for more than remains gives what remains; nothing left throws
// "Eof"), and the position always advances by the number of bytes actually
// read. seek and tell count from the window's first byte, as FileInput's do
// from the file's, so readers that seek work on plain files and archive
// entries alike. The underlying file input is owned: close() closes it.

#include "runtime/io/FileInput.hpp"

namespace orvexfl {

class BoundedInput : public rt::io::Input {
 public:
  RT_CLASS(BoundedInput)

  // Positions `input` at `start`; `end` is one past the window's last byte
  // (the caller checked 0 <= start <= end).
  BoundedInput(rt::Ref<rt::io::FileInput> input, int32_t start, int32_t end);

  rt::Ref<rt::io::FileInput> input;
  int32_t start;
  int32_t end;
  int32_t cur;  // absolute offset of the next byte, within [start, end]

  size_t readData(uint8_t* dst, size_t n) override;
  void close() override;
  // Moves within the window, clamped to [0, end - start].
  void seek(int64_t offset, rt::io::SeekMode whence = rt::io::SeekMode::Begin);
  int64_t tell() const { return cur - start; }
};

}  // namespace orvexfl
