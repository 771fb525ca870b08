#pragma once
// The script class "StringBuf": text built piece by piece in one growing
// byte buffer, turned into a String once at the end. `length` counts code
// points, like String.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.hpp"

namespace rt {

class StringBuf : public Object {
 public:
  StringBuf() = default;

  // Appends the text form of any value ("null" for null).
  void add(const Dynamic& v);
  void addString(const String& s);
  // Appends one character by code (values outside Unicode append U+FFFD).
  void addChar(int32_t code);
  // Appends s.substr(pos, len) (see String::substr).
  void addSub(const String& s, int32_t pos, std::optional<int32_t> len = std::nullopt);
  int32_t length() const { return length_; }
  void clear() noexcept;
  // The bytes written so far.
  std::string_view view() const noexcept { return buf_; }
  String toString() override { return String(std::string_view(buf_)); }

  RT_CLASS(StringBuf)

 private:
  void append(std::string_view bytes, int32_t codePoints) {
    buf_.append(bytes);
    length_ += codePoints;
  }
  std::string buf_;
  int32_t length_ = 0;
};

}  // namespace rt
