#pragma once
// Input over a byte block, or a window of it (pos, len). `position` counts
// from the start of the window. A read that does not fit throws "Eof" and
// leaves the position where it was.

#include <optional>

#include "runtime/io/Bytes.hpp"
#include "runtime/io/Input.hpp"

namespace rt::io {

class BytesInput : public Input {
 public:
  RT_CLASS(BytesInput)

  // The window pos..pos+len of b (len absent: to the end). A null block
  // throws "Null Object Reference", a window outside it "OutsideBounds".
  explicit BytesInput(Ref<Bytes> b, int32_t pos = 0, std::optional<int32_t> len = std::nullopt);

  size_t readData(uint8_t* dst, size_t n) override;
  void readExact(uint8_t* dst, size_t n) override;
  int64_t knownLeft() const override { return static_cast<int64_t>(available()); }
  bool unread(size_t n) override;

  int32_t position() const { return static_cast<int32_t>(pos_); }
  // 0..length, else "OutsideBounds".
  void setPosition(int32_t p);
  int32_t length() const { return static_cast<int32_t>(len_); }
  int32_t bytesAvailable() const { return static_cast<int32_t>(available()); }
  // A reader over the next n bytes of this one that shares its block (no
  // copy); this one moves past them. A negative n or fewer than n bytes left
  // throws "Eof" and moves nothing.
  Ref<BytesInput> window(int32_t n);

 protected:
  const uint8_t* take(size_t n) override;

 private:
  size_t available() const;
  Ref<Bytes> bytes_;
  size_t start_;
  size_t len_;
  size_t pos_ = 0;
};

}  // namespace rt::io
