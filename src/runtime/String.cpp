#include "runtime/String.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/RunBudget.hpp"
#include "runtime/io/Utf8.hpp"

namespace rt {

namespace {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point at p (bounded by end); invalid bytes decode as
// themselves so that indexing never fails.
int32_t decodeAt(const char* p, const char* end) {
  auto c = static_cast<unsigned char>(*p);
  if (c < 0x80) return c;
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (n == 0) return c;
  int32_t cp = c & (0x3F >> n);
  for (int i = 1; i <= n; ++i) {
    if (p + i >= end || !isContinuation(static_cast<unsigned char>(p[i]))) return c;
    cp = (cp << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
  }
  return cp;
}

inline bool isTrimSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

// --- StringData ----------------------------------------------------------------

StringData* StringData::alloc(std::string_view text, bool immortal) {
  // Counted against the running script's allowance; the check that stops
  // the run comes at its next step, since string making must not throw.
  RunBudget::noteMemory(static_cast<int64_t>(sizeof(StringData) + text.size()));
  void* mem = ::operator new(sizeof(StringData) + text.size());
  auto* d = static_cast<StringData*>(mem);
  new (&d->refs) std::atomic<int32_t>(immortal ? -1 : 1);
  d->size = static_cast<uint32_t>(text.size());
  new (&d->hash) std::atomic<uint32_t>(0);
  new (&d->offsets) std::atomic<uint32_t*>(nullptr);
  std::memcpy(d->bytes, text.data(), text.size());
  d->bytes[text.size()] = 0;
  bool ascii = true;
  int32_t len = 0;
  for (unsigned char c : text) {
    if (c >= 0x80) ascii = false;
    if (!isContinuation(c)) ++len;
  }
  d->ascii = ascii;
  d->interned = false;
  d->length = ascii ? static_cast<int32_t>(text.size()) : len;
  return d;
}

StringData* StringData::empty() {
  static StringData* e = alloc("", true);
  return e;
}

void StringData::destroy() const noexcept {
  RunBudget::releaseMemory(static_cast<int64_t>(sizeof(StringData) + size));
  delete[] offsets.load(std::memory_order_acquire);
  ::operator delete(const_cast<StringData*>(this));
}

uint32_t StringData::hashCode() const noexcept {
  uint32_t h = hash.load(std::memory_order_relaxed);
  if (h) return h;
  h = 2166136261u;  // FNV-1a
  for (uint32_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  if (!h) h = 1;
  hash.store(h, std::memory_order_relaxed);
  return h;
}

uint32_t StringData::byteOffset(int32_t cp) const {
  if (ascii) return static_cast<uint32_t>(cp);
  uint32_t* idx = offsets.load(std::memory_order_acquire);
  if (!idx) {
    auto* fresh = new uint32_t[static_cast<size_t>(length) + 1];
    int32_t n = 0;
    for (uint32_t i = 0; i < size; ++i)
      if (!isContinuation(static_cast<unsigned char>(bytes[i]))) fresh[n++] = i;
    fresh[n] = size;
    uint32_t* expected = nullptr;
    if (offsets.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
      idx = fresh;
    } else {
      delete[] fresh;
      idx = expected;
    }
  }
  return idx[cp];
}

// --- String ----------------------------------------------------------------------

String::String(const char* text) : d_(!text ? nullptr : *text ? StringData::alloc(text) : StringData::empty()) {}
String::String(std::string_view text) : d_(text.empty() ? StringData::empty() : StringData::alloc(text)) {}

String& String::operator=(const String& o) noexcept {
  if (o.d_) o.d_->retain();
  if (d_) d_->release();
  d_ = o.d_;
  return *this;
}

String& String::operator=(String&& o) noexcept {
  if (this != &o) {
    if (d_) d_->release();
    d_ = o.d_;
    o.d_ = nullptr;
  }
  return *this;
}

String String::fromData(StringData* d) noexcept {
  String s;
  s.d_ = d;
  return s;
}

String String::fromCharCode(int32_t cp) {
  std::string out;
  io::Utf8::encode(cp, out);  // surrogates and values past U+10FFFF give U+FFFD
  return String(out);
}

String String::fromInt(int32_t v) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", v);
  return String(std::string_view(buf, static_cast<size_t>(n)));
}

String String::fromFloat(double v) {
  if (std::isnan(v)) return String("NaN");
  if (std::isinf(v)) return String(v > 0 ? "Infinity" : "-Infinity");
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string_view s(buf, static_cast<size_t>(n));
  if (s == "-0") s = "0";
  return String(s);
}

String String::charAt(int32_t i) const {
  if (i < 0 || i >= length()) return String("");
  uint32_t a = d_->byteOffset(i), b = d_->byteOffset(i + 1);
  return String(std::string_view(d_->bytes + a, b - a));
}

std::optional<int32_t> String::charCodeAtOpt(int32_t i) const {
  if (i < 0 || i >= length()) return std::nullopt;
  if (d_->ascii) return static_cast<unsigned char>(d_->bytes[i]);
  uint32_t a = d_->byteOffset(i);
  return decodeAt(d_->bytes + a, d_->bytes + d_->size);
}

int32_t String::charCodeAt(int32_t i) const { return charCodeAtOpt(i).value_or(0); }

namespace {
// Code-point index of a byte offset.
int32_t cpIndexOfByte(const StringData* d, size_t byte) {
  if (!d || d->ascii) return static_cast<int32_t>(byte);  // null text: only "" is found, at 0
  int32_t n = 0;
  for (size_t i = 0; i < byte; ++i)
    if (!isContinuation(static_cast<unsigned char>(d->bytes[i]))) ++n;
  return n;
}
}  // namespace

int32_t String::indexOf(const String& s, int32_t start) const {
  int32_t len = length();
  if (start < 0) start = 0;
  if (start > len) return s.empty() ? len : -1;
  std::string_view v = view();
  size_t from = d_ ? d_->byteOffset(start) : 0;
  size_t at = v.find(s.view(), from);
  if (at == std::string_view::npos) return -1;
  return cpIndexOfByte(d_, at);
}

int32_t String::lastIndexOf(const String& s, int32_t start) const {
  int32_t len = length();
  if (start < 0) return -1;
  if (start > len) start = len;
  std::string_view v = view();
  size_t from = d_ ? d_->byteOffset(start) : 0;
  size_t at = v.rfind(s.view(), from);
  if (at == std::string_view::npos) return -1;
  return cpIndexOfByte(d_, at);
}

String String::substr(int32_t pos, std::optional<int32_t> lenOpt) const {
  int32_t len = length();
  int32_t n = lenOpt.value_or(len);
  if (pos < 0) {
    pos += len;
    if (pos < 0) pos = 0;
  }
  if (n < 0) {
    n += len - pos;
    if (n < 0) return String("");
  }
  if (pos >= len) return String("");
  if (n > len - pos) n = len - pos;
  if (n <= 0) return String("");
  uint32_t a = d_->byteOffset(pos), b = d_->byteOffset(pos + n);
  return String(std::string_view(d_->bytes + a, b - a));
}

String String::substring(int32_t start, std::optional<int32_t> endOpt) const {
  int32_t len = length();
  int32_t end = endOpt.value_or(len);
  if (start < 0) start = 0;
  if (end < 0) end = 0;
  if (start > len) start = len;
  if (end > len) end = len;
  if (start > end) std::swap(start, end);
  if (start == end) return String("");
  uint32_t a = d_->byteOffset(start), b = d_->byteOffset(end);
  return String(std::string_view(d_->bytes + a, b - a));
}

std::vector<String> String::split(const String& sep) const {
  std::vector<String> out;
  std::string_view v = view();
  std::string_view s = sep.view();
  if (s.empty()) {
    // An empty separator splits into single characters.
    for (int32_t i = 0, n = length(); i < n; ++i) out.push_back(charAt(i));
    return out;
  }
  size_t from = 0;
  for (;;) {
    size_t at = v.find(s, from);
    if (at == std::string_view::npos) {
      out.emplace_back(v.substr(from));
      return out;
    }
    out.emplace_back(v.substr(from, at - from));
    from = at + s.size();
  }
}

String String::toLowerCase() const {
  if (!d_) return *this;
  std::string s(view());
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return String(s);
}

String String::toUpperCase() const {
  if (!d_) return *this;
  std::string s(view());
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return String(s);
}

String String::replace(const String& from, const String& to) const {
  if (!d_) return *this;
  std::string_view v = view(), f = from.view(), t = to.view();
  std::string out;
  if (f.empty()) {
    // Like splitting on "" and joining with `to`: between every character.
    for (int32_t i = 0, n = length(); i < n; ++i) {
      if (i) out += t;
      out += charAt(i).view();
    }
    return String(out);
  }
  size_t pos = 0;
  for (;;) {
    size_t at = v.find(f, pos);
    if (at == std::string_view::npos) break;
    out.append(v.substr(pos, at - pos));
    out.append(t);
    pos = at + f.size();
  }
  if (pos == 0) return *this;
  out.append(v.substr(pos));
  return String(out);
}

String String::ltrim() const {
  if (!d_) return *this;
  std::string_view v = view();
  size_t a = 0;
  while (a < v.size() && isTrimSpace(v[a])) ++a;
  return a == 0 ? *this : String(v.substr(a));
}

String String::rtrim() const {
  if (!d_) return *this;
  std::string_view v = view();
  size_t b = v.size();
  while (b > 0 && isTrimSpace(v[b - 1])) --b;
  return b == v.size() ? *this : String(v.substr(0, b));
}

String String::trim() const { return ltrim().rtrim(); }

bool String::startsWith(const String& s) const noexcept { return view().starts_with(s.view()); }
bool String::endsWith(const String& s) const noexcept { return view().ends_with(s.view()); }

String String::operator+(const String& o) const {
  std::string_view a = d_ ? view() : std::string_view("null");
  std::string_view b = o.d_ ? o.view() : std::string_view("null");
  if (b.empty() && d_) return *this;
  if (a.empty() && o.d_) return o;
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return String(out);
}

bool String::operator==(const String& o) const noexcept {
  if (d_ == o.d_) return true;
  if (!d_ || !o.d_) return false;
  return d_->size == o.d_->size && std::memcmp(d_->bytes, o.d_->bytes, d_->size) == 0;
}

bool String::operator==(const char* o) const noexcept {
  if (!d_ || !o) return !d_ && !o;
  return view() == std::string_view(o);
}

bool String::operator==(std::string_view o) const noexcept { return d_ && view() == o; }

std::strong_ordering String::operator<=>(const String& o) const noexcept {
  if (!d_ || !o.d_) return (d_ != nullptr) <=> (o.d_ != nullptr);
  int c = view().compare(o.view());
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// --- number parsing ------------------------------------------------------------

std::optional<int32_t> parseInt(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && isTrimSpace(t[i])) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    neg = t[i] == '-';
    ++i;
  }
  uint32_t v = 0;
  bool any = false;
  if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    size_t j = i + 2;
    for (; j < t.size(); ++j) {
      char c = t[j];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v * 16u + static_cast<uint32_t>(d);
      any = true;
    }
    if (!any) return 0;  // "0x" alone: the leading zero is a digit
  } else {
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      v = v * 10u + static_cast<uint32_t>(t[i] - '0');
      any = true;
    }
    if (!any) return std::nullopt;
  }
  if (neg) v = 0u - v;
  return static_cast<int32_t>(v);
}

double parseFloat(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && isTrimSpace(t[i])) ++i;
  size_t start = i;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (!digits) return std::nan("");
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
    size_t k = j;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    if (k > j) i = k;
  }
  std::string num(t.substr(start, i - start));
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace rt
