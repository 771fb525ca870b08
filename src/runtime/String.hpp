#pragma once
// Immutable, reference-counted UTF-8 text with a null state distinct from "".
//
// Lengths and indices count code points. Text that is all ASCII (nearly all
// text of the game) indexes bytes directly; other text builds an index of
// code-point offsets on first need.

#include <atomic>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct StringData {
  std::atomic<int32_t> refs;  // negative: immortal (interned names, literals)
  uint32_t size;              // bytes, without the terminating zero
  int32_t length;             // code points
  bool ascii;
  bool interned;  // owned by the atom table
  mutable std::atomic<uint32_t> hash;  // 0: not computed yet
  mutable std::atomic<uint32_t*> offsets;  // code point -> byte offset, non-ASCII only
  char bytes[1];  // `size` bytes, then a zero

  static StringData* alloc(std::string_view text, bool immortal = false);
  static StringData* empty();
  void retain() const noexcept {
    if (refs.load(std::memory_order_relaxed) >= 0) const_cast<StringData*>(this)->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() const noexcept {
    if (refs.load(std::memory_order_relaxed) >= 0 &&
        const_cast<StringData*>(this)->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      destroy();
  }
  uint32_t hashCode() const noexcept;
  uint32_t byteOffset(int32_t codePoint) const;  // valid for 0..length
 private:
  void destroy() const noexcept;
};

class String {
 public:
  String() noexcept = default;  // null
  String(std::nullptr_t) noexcept {}
  String(const char* text);
  String(std::string_view text);
  String(const std::string& text) : String(std::string_view(text)) {}
  String(const String& o) noexcept : d_(o.d_) {
    if (d_) d_->retain();
  }
  String(String&& o) noexcept : d_(o.d_) { o.d_ = nullptr; }
  ~String() {
    if (d_) d_->release();
  }
  String& operator=(const String& o) noexcept;
  String& operator=(String&& o) noexcept;

  static String fromData(StringData* d) noexcept;  // adopts one reference
  // The one-code-point string; a surrogate, a negative value or one past
  // U+10FFFF gives U+FFFD (never invalid UTF-8).
  static String fromCharCode(int32_t codePoint);
  static String fromInt(int32_t v);
  // Text form of a float: at most 15 significant digits, no trailing zeros,
  // no point when whole; "NaN", "Infinity", "-Infinity".
  static String fromFloat(double v);

  bool isNull() const noexcept { return d_ == nullptr; }
  explicit operator bool() const noexcept { return d_ != nullptr; }
  StringData* data() const noexcept { return d_; }

  // Byte view; null reads as "".
  std::string_view view() const noexcept { return d_ ? std::string_view(d_->bytes, d_->size) : std::string_view(); }
  const char* c_str() const noexcept { return d_ ? d_->bytes : ""; }
  std::string std() const { return std::string(view()); }
  uint32_t byteLength() const noexcept { return d_ ? d_->size : 0; }
  bool isAscii() const noexcept { return !d_ || d_->ascii; }

  // --- code-point operations (null behaves as "") ---------------------------
  int32_t length() const noexcept { return d_ ? d_->length : 0; }
  bool empty() const noexcept { return length() == 0; }
  String charAt(int32_t i) const;             // "" outside the text
  int32_t charCodeAt(int32_t i) const;        // 0 outside the text
  std::optional<int32_t> charCodeAtOpt(int32_t i) const;  // none outside
  int32_t indexOf(const String& s, int32_t start = 0) const;   // -1 when absent
  int32_t lastIndexOf(const String& s, int32_t start = INT32_MAX) const;
  String substr(int32_t pos, std::optional<int32_t> len = std::nullopt) const;
  String substring(int32_t start, std::optional<int32_t> end = std::nullopt) const;
  std::vector<String> split(const String& sep) const;
  String toLowerCase() const;  // ASCII letters only; other text unchanged
  String toUpperCase() const;
  String replace(const String& from, const String& to) const;  // every occurrence
  String trim() const;   // drops 32 and 9..13 at both ends
  String ltrim() const;
  String rtrim() const;
  bool startsWith(const String& s) const noexcept;
  bool endsWith(const String& s) const noexcept;
  bool contains(const String& s) const noexcept { return indexOf(s) >= 0; }

  String operator+(const String& o) const;
  String operator+(const char* o) const { return *this + String(o); }
  String& operator+=(const String& o) { return *this = *this + o; }
  friend String operator+(const char* a, const String& b) { return String(a) + b; }

  // Content equality; null equals only null.
  bool operator==(const String& o) const noexcept;
  bool operator==(const char* o) const noexcept;
  bool operator==(std::string_view o) const noexcept;
  // Dictionary order by code (bytes of UTF-8 order like code points).
  std::strong_ordering operator<=>(const String& o) const noexcept;
  uint32_t hashCode() const noexcept { return d_ ? d_->hashCode() : 0; }

 private:
  StringData* d_ = nullptr;
};

// Integer parser of the game: leading white space, optional sign, decimal
// digits up to the first non-digit, or "0x"/"0X" hex digits. No digits gives
// no value (callers reading XML take that as 0). Values wrap to 32 bits.
std::optional<int32_t> parseInt(std::string_view text);
// Float parser: leading white space, sign, digits, fraction, exponent up to
// the first character that does not fit; no number gives NaN.
double parseFloat(std::string_view text);

}  // namespace rt

template <>
struct std::hash<rt::String> {
  size_t operator()(const rt::String& s) const noexcept { return s.hashCode(); }
};
