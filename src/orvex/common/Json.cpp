#include "orvex/common/Json.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ForeignRecord.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace orvex::common {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  rt::Dynamic document() {
    rt::Dynamic v = value(0);
    blanks();
    if (i_ != s_.size()) fail("unexpected text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* why) const {
    rt::throwString(rt::String(std::string("Invalid JSON: ") + why + " at " + std::to_string(i_)));
  }
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  rt::Dynamic value(int depth) {
    if (depth > Json::MAX_DEPTH) fail("nesting too deep");
    blanks();
    if (i_ >= s_.size()) fail("missing value");
    const char c = s_[i_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return rt::Dynamic(rt::String(string()));
    if (literal("true")) return rt::Dynamic(true);
    if (literal("false")) return rt::Dynamic(false);
    if (literal("null")) return rt::Dynamic();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    fail("unexpected character");
  }

  rt::Dynamic object(int depth) {
    ++i_;
    rt::ForeignRecord fields;
    blanks();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return rt::Dynamic(fields.record);
    }
    for (;;) {
      blanks();
      if (i_ >= s_.size() || s_[i_] != '"') fail("expected a field name");
      const std::string name = string();
      blanks();
      if (i_ >= s_.size() || s_[i_] != ':') fail("expected ':'");
      ++i_;
      fields.set(name, value(depth + 1));
      blanks();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return rt::Dynamic(fields.record);
      }
      fail("expected ',' or '}'");
    }
  }

  rt::Dynamic array(int depth) {
    ++i_;
    auto list = rt::make<rt::DynArray>();
    blanks();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return rt::Dynamic(list);
    }
    for (;;) {
      list->push(value(depth + 1));
      blanks();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return rt::Dynamic(list);
      }
      fail("expected ',' or ']'");
    }
  }

  int32_t hex4() {
    if (i_ + 4 > s_.size()) fail("short \\u escape");
    int32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else fail("bad \\u escape");
    }
    return v;
  }

  std::string string() {
    ++i_;  // the opening quote
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      if (i_ >= s_.size()) fail("unterminated escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          int32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
            const size_t back = i_;
            i_ += 2;
            const int32_t low = hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else i_ = back;  // the second escape stands alone
          }
          rt::io::Utf8::encode(cp, out);  // lone surrogates become U+FFFD
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  rt::Dynamic number() {
    const size_t start = i_;
    if (s_[i_] == '-') ++i_;
    if (i_ >= s_.size()) fail("bad number");
    if (s_[i_] == '0') {
      ++i_;
    } else if (s_[i_] >= '1' && s_[i_] <= '9') {
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    } else {
      fail("bad number");
    }
    bool whole = true;
    if (i_ < s_.size() && s_[i_] == '.') {
      whole = false;
      ++i_;
      if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') fail("bad fraction");
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      whole = false;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') fail("bad exponent");
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    const std::string text(s_.substr(start, i_ - start));
    const double d = std::strtod(text.c_str(), nullptr);
    if (whole && d >= -2147483648.0 && d <= 2147483647.0) return rt::Dynamic(static_cast<int32_t>(d));
    return rt::Dynamic(d);
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

rt::Dynamic Json::parse(const rt::String& text) {
  if (text.isNull()) rt::throwString(rt::String("Invalid JSON: no text at 0"));
  return Reader(text.view()).document();
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Json, "com.tamsinvoll.orvex.common.Json", rt::Object)
void orvex::common::Json::__reflect(rt::ClassBuilder<Json>& b) { b.staticMethod("parse", &Json::parse); }
