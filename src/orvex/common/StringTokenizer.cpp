#include "orvex/common/StringTokenizer.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

namespace {

// A delimiter string decoded once per search: ASCII delimiters as a bit set,
// any others as a list of codes.
class DelimSet {
 public:
  explicit DelimSet(const rt::String& d) {
    if (d.isAscii()) {
      for (char ch : d.view()) addAscii(static_cast<unsigned char>(ch));
      return;
    }
    for (int32_t i = 0, n = d.length(); i < n; ++i) {
      int32_t c = d.charCodeAt(i);
      if (c >= 0 && c < 128)
        addAscii(static_cast<unsigned>(c));
      else
        other_.push_back(c);
    }
  }
  bool has(int32_t c) const {
    if (c >= 0 && c < 128) return (bits_[c >> 6] >> (c & 63)) & 1;
    return std::find(other_.begin(), other_.end(), c) != other_.end();
  }

 private:
  void addAscii(unsigned c) { bits_[c >> 6] |= uint64_t{1} << (c & 63); }
  uint64_t bits_[2] = {0, 0};
  std::vector<int32_t> other_;
};

// Finds the first position p in [pos, limit) whose code c has isDelim(c) ==
// wanted, or none. Positions outside the text read as 0, so their runs are
// settled at once instead of walked (a limit far past the text, or a very
// negative pos, costs nothing).
std::optional<int32_t> scan(const rt::String& str, int32_t pos, int32_t limit, const DelimSet& delims, bool wanted) {
  if (pos >= limit) return std::nullopt;
  const bool zeroMatches = delims.has(0) == wanted;
  if (pos < 0) {
    if (zeroMatches) return pos;
    pos = 0;
  }
  const int32_t n = str.length();
  const int32_t end = std::min(limit, n);
  if (str.isAscii()) {
    std::string_view bytes = str.view();
    for (int32_t p = pos; p < end; ++p)
      if (delims.has(static_cast<unsigned char>(bytes[static_cast<size_t>(p)])) == wanted) return p;
  } else {
    for (int32_t p = pos; p < end; ++p)
      if (delims.has(str.charCodeAt(p)) == wanted) return p;
  }
  int32_t past = std::max(pos, n);  // first position beyond the text
  if (zeroMatches && past < limit) return past;
  return std::nullopt;
}

}  // namespace

StringTokenizer::StringTokenizer(rt::String str, rt::String delims, int32_t length)
    : str(std::move(str)), delims(delims.isNull() ? rt::String(" \t\n\r") : std::move(delims)) {
  this->length = length < 0 ? this->str.length() : length;
}

bool StringTokenizer::isDelim(int32_t c, const rt::String& d) const { return DelimSet(d).has(c); }

int32_t StringTokenizer::nextDelim(int32_t pos, const rt::String& d) const {
  return scan(str, pos, length, DelimSet(d), true).value_or(length);
}

int32_t StringTokenizer::nextNonDelim(int32_t pos, const rt::String& d) const {
  return scan(str, pos, length, DelimSet(d), false).value_or(-1);
}

bool StringTokenizer::advance() {
  token_start = nextNonDelim(token_end + 1, delims);
  token_end = nextDelim(token_start + 1, delims);
  return token_start != -1;
}

RT_REGISTER(StringTokenizer, "com.tamsinvoll.orvex.common.StringTokenizer", rt::Object)
void StringTokenizer::__reflect(rt::ClassBuilder<StringTokenizer>& b) {
  b.ctor<rt::String, rt::String, int32_t>(rt::opt(rt::Dynamic()), rt::opt(-1))
      .field("token_start", &StringTokenizer::token_start)
      .field("token_end", &StringTokenizer::token_end)
      .field("str", &StringTokenizer::str)
      .field("delims", &StringTokenizer::delims)
      .field("length", &StringTokenizer::length)
      .method("isDelim", &StringTokenizer::isDelim)
      .method("nextDelim", &StringTokenizer::nextDelim)
      .method("nextNonDelim", &StringTokenizer::nextNonDelim);
}

}  // namespace orvex::common
