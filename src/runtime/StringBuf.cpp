/*
 * Collects text in one byte buffer and adds up code points as pieces arrive, so the length never
 * needs a scan; whatever changes buf_ must therefore change length_ with it.
 */
#include "runtime/StringBuf.hpp"

#include <cstdio>

#include "runtime/ClassBuilder.hpp"

namespace rt {

void StringBuf::add(const Dynamic& v) {
  switch (v.kind()) {
    case Kind::String: {
      // Appended straight from the bytes the value holds.
      const StringData* d = v.rawString().data();
      append(std::string_view(d->bytes, d->size), d->length);
      break;
    }
    case Kind::Int: {
      // The longest value, -2147483648, takes 11 characters plus the zero. The digits are ASCII,
      // so n serves as both byte and code-point count.
      char tmp[16];
      int n = std::snprintf(tmp, sizeof tmp, "%d", v.rawInt());
      append(std::string_view(tmp, static_cast<size_t>(n)), n);
      break;
    }
    default: addString(v.toString());
  }
}

void StringBuf::addString(const String& s) {
  if (s.isNull())
    append("null", 4);
  else
    append(s.view(), s.length());
}

void StringBuf::addChar(int32_t code) {
  if (code >= 0 && code < 0x80) {
    buf_.push_back(static_cast<char>(code));
    ++length_;
  } else {
    // Counts as one code point even when the code is replaced by U+FFFD, which takes three bytes.
    append(String::fromCharCode(code).view(), 1);
  }
}

void StringBuf::addSub(const String& s, int32_t pos, std::optional<int32_t> len) {
  String part = s.substr(pos, len);
  // The count comes from the part taken, not from len, which may reach past the end of s.
  append(part.view(), part.length());
}

void StringBuf::clear() noexcept {
  buf_.clear();
  length_ = 0;
}

RT_REGISTER(StringBuf, "StringBuf", Object)
void StringBuf::__reflect(ClassBuilder<StringBuf>& b) {
  b.ctor<>()
      .property("length", &StringBuf::length, nullptr)
      .method("add", &StringBuf::add)
      .method("addChar", &StringBuf::addChar)
      .rawMethod(
          "addSub",
          [](StringBuf& self, Args a) -> Dynamic {
            // A null length becomes nullopt, which is not the same as a length of 0.
            const Dynamic& len = arg(a, 2);
            self.addSub(arg(a, 0).toString(), arg(a, 1).toInt(),
                        len.isNull() ? std::nullopt : std::optional<int32_t>(len.toInt()));
            return Dynamic();
          },
          3)
      .method("toString", &StringBuf::toString);
}

}  // namespace rt
