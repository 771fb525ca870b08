/*
 * Reads JSON with a state machine that can pause: step sets a stopping offset and calls run until
 * the document is done or that offset is reached, and run does one piece of work for the current
 * mode. Open records and lists sit on stack_ rather than in nested calls, so a pause keeps its
 * place. Finished values go through deliver, which puts them in the innermost container or keeps
 * them as the result. close pops a container and delivers it in turn. The first failure stays in
 * error_, and later steps throw it again.
 */
#include "orvex/common/JsonReader.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "orvex/common/Json.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace orvex::common {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

JsonReader::JsonReader(const rt::String& text) : text_(text) {
  // s_ is a view into text_, so text_ must stay unchanged while the reader is in use.
  if (!text_.isNull()) s_ = text_.view();
}

void JsonReader::fail(const char* why) {
  error_ = std::string("Invalid JSON: ") + why + " at " + std::to_string(i_);
  rt::throwString(rt::String(error_));
}

bool JsonReader::step(size_t budget) {
  if (!error_.empty()) rt::throwString(rt::String(error_));
  if (text_.isNull()) {
    error_ = "Invalid JSON: no text at 0";
    rt::throwString(rt::String(error_));
  }
  // With zero, stop_ would equal i_ and nothing would run, so a caller looping until done would
  // never finish.
  if (budget == 0) budget = 1;
  // Capped so that the sum cannot pass ALL: with i_ at 10 and a budget of ALL, stop_ is ALL.
  stop_ = budget > ALL - i_ ? ALL : i_ + budget;
  while (mode_ != Mode::Done && i_ < stop_) run();
  return done();
}

// False means the budget ended among blanks; the caller returns with its mode unchanged and
// resumes here in the next step. True can also mean the end of the text, so callers check i_
// against the size before reading.
bool JsonReader::blanks() {
  const size_t end = std::min(s_.size(), stop_);
  while (i_ < end && isBlank(s_[i_])) ++i_;
  return !(i_ >= stop_ && i_ < s_.size() && isBlank(s_[i_]));
}

bool JsonReader::digits() {
  const size_t end = std::min(s_.size(), stop_);
  while (i_ < end && isDigit(s_[i_])) ++i_;
  return !(i_ >= stop_ && i_ < s_.size() && isDigit(s_[i_]));
}

// Compares the letters only. In "truex" the x is left over, and the mode that follows rejects it.
bool JsonReader::literal(std::string_view word) {
  if (s_.substr(i_, word.size()) != word) return false;
  i_ += word.size();
  return true;
}

void JsonReader::run() {
  switch (mode_) {
    case Mode::Value:
      startValue();
      return;
    case Mode::ObjectOpen:
      if (!blanks()) return;
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        close();
        return;
      }
      mode_ = Mode::Name;
      return;
    case Mode::Name:
      if (!blanks()) return;
      if (i_ >= s_.size() || s_[i_] != '"') fail("expected a field name");
      ++i_;
      scratch_.clear();
      stringIsName_ = true;
      mode_ = Mode::String;
      return;
    case Mode::Colon:
      if (!blanks()) return;
      if (i_ >= s_.size() || s_[i_] != ':') fail("expected ':'");
      ++i_;
      expectValue();
      return;
    case Mode::AfterMember:
      if (!blanks()) return;
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        // Name, not ObjectOpen, so that a brace right after a comma is refused, as in {"a":1,}.
        mode_ = Mode::Name;
        return;
      }
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        close();
        return;
      }
      // fail throws, so control does not run on into the next case.
      fail("expected ',' or '}'");
    case Mode::ArrayOpen:
      if (!blanks()) return;
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        close();
        return;
      }
      expectValue();
      return;
    case Mode::AfterElement:
      if (!blanks()) return;
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        expectValue();
        return;
      }
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        close();
        return;
      }
      fail("expected ',' or ']'");
    case Mode::String:
      readString();
      return;
    case Mode::Number:
      readNumber();
      return;
    case Mode::End:
      if (!blanks()) return;
      if (i_ != s_.size()) fail("unexpected text after the value");
      mode_ = Mode::Done;
      return;
    case Mode::Done:
      return;
  }
}

// The depth is checked where a value is asked for, before its blanks: the
// value inside n open records and lists is at depth n.
void JsonReader::expectValue() {
  // With 512 containers open a value is still accepted, even an empty list as the 513th; a value
  // inside that one fails.
  if (stack_.size() > static_cast<size_t>(Json::MAX_DEPTH)) fail("nesting too deep");
  mode_ = Mode::Value;
}

void JsonReader::startValue() {
  if (!blanks()) return;
  if (i_ >= s_.size()) fail("missing value");
  const char c = s_[i_];
  if (c == '{') {
    ++i_;
    // An entry has either fields or list set, and deliver and close tell records from lists by
    // testing fields.
    stack_.push_back(Open{rt::ForeignRecord(), nullptr, {}});
    mode_ = Mode::ObjectOpen;
    return;
  }
  if (c == '[') {
    ++i_;
    stack_.push_back(Open{std::nullopt, rt::make<rt::DynArray>(), {}});
    mode_ = Mode::ArrayOpen;
    return;
  }
  if (c == '"') {
    ++i_;
    scratch_.clear();
    stringIsName_ = false;
    mode_ = Mode::String;
    return;
  }
  if (literal("true")) return deliver(rt::Dynamic(true));
  if (literal("false")) return deliver(rt::Dynamic(false));
  if (literal("null")) return deliver(rt::Dynamic());
  if (c == '-' || isDigit(c)) {
    // The first character is not consumed; readNumber starts on it, and later cuts the whole
    // number out of the text from this offset, however many steps it took.
    numStart_ = i_;
    num_ = Num::Sign;
    whole_ = true;
    mode_ = Mode::Number;
    return;
  }
  fail("unexpected character");
}

// Hands a finished value to the record or list that holds it, or keeps it as
// the document's.
void JsonReader::deliver(rt::Dynamic v) {
  if (stack_.empty()) {
    result_ = std::move(v);
    mode_ = Mode::End;
    return;
  }
  Open& top = stack_.back();
  if (top.fields) {
    top.fields->set(top.name, v);
    mode_ = Mode::AfterMember;
  } else {
    top.list->push(std::move(v));
    mode_ = Mode::AfterElement;
  }
}

void JsonReader::close() {
  Open& top = stack_.back();
  rt::Dynamic v = top.fields ? rt::Dynamic(top.fields->record) : rt::Dynamic(top.list);
  // The container comes off the stack before delivery so that it lands in its parent, not in
  // itself. top is invalid from here on, which is why v was taken first.
  stack_.pop_back();
  deliver(std::move(v));
}

// Each digit shifts the value by four bits, so 00e9 gives 14 * 16 + 9 = 233. All four are read at
// once, even beyond stop_.
int32_t JsonReader::hex4() {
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

// One escape after its backslash, read whole.
void JsonReader::escape() {
  if (i_ >= s_.size()) fail("unterminated escape");
  const char e = s_[i_++];
  switch (e) {
    case '"': scratch_.push_back('"'); break;
    case '\\': scratch_.push_back('\\'); break;
    case '/': scratch_.push_back('/'); break;
    case 'b': scratch_.push_back('\b'); break;
    case 'f': scratch_.push_back('\f'); break;
    case 'n': scratch_.push_back('\n'); break;
    case 'r': scratch_.push_back('\r'); break;
    case 't': scratch_.push_back('\t'); break;
    case 'u': {
      int32_t cp = hex4();
      if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
        const size_t back = i_;
        i_ += 2;
        const int32_t low = hex4();
        // For D83D followed by DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        else i_ = back;  // the second escape stands alone
      }
      rt::io::Utf8::encode(cp, scratch_);  // lone surrogates become U+FFFD
      break;
    }
    default: fail("bad escape");
  }
}

void JsonReader::readString() {
  for (;;) {
    // Plain characters up to the budget go in one piece.
    const size_t end = std::min(s_.size(), stop_);
    size_t j = i_;
    while (j < end) {
      // Unsigned, since UTF-8 bytes from 0x80 up could be negative as plain char and pass for
      // control characters.
      const unsigned char c = static_cast<unsigned char>(s_[j]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++j;
    }
    scratch_.append(s_.data() + i_, j - i_);
    i_ = j;
    // The part read so far stays in scratch_ and the mode stays String, so the next step appends
    // to it.
    if (i_ >= stop_) return;
    if (i_ >= s_.size()) fail("unterminated string");
    const unsigned char c = static_cast<unsigned char>(s_[i_++]);
    if (c == '"') break;
    if (c < 0x20) fail("control character in a string");
    escape();
  }
  if (stringIsName_) {
    stack_.back().name = std::move(scratch_);
    scratch_.clear();
    mode_ = Mode::Colon;
  } else {
    deliver(rt::Dynamic(rt::String(scratch_)));
  }
}

// A number in phases, so that a long run of digits can span steps.
void JsonReader::readNumber() {
  // num_ outlives the call: when digits reports that the budget ran out, the return leaves the
  // phase as it is and the next step continues in the same run of digits.
  for (bool reading = true; reading;) {
    switch (num_) {
      case Num::Sign:
        if (s_[i_] == '-') ++i_;
        num_ = Num::Int;
        break;
      case Num::Int:
        if (i_ >= s_.size()) fail("bad number");
        if (s_[i_] == '0') {
          ++i_;
          // A leading zero skips IntDigits, so 01 ends as the number 0 and the 1 is rejected by
          // the next mode.
          num_ = Num::Dot;
        } else if (s_[i_] >= '1' && s_[i_] <= '9') {
          num_ = Num::IntDigits;
        } else {
          fail("bad number");
        }
        break;
      case Num::IntDigits:
        if (!digits()) return;
        num_ = Num::Dot;
        break;
      case Num::Dot:
        if (i_ < s_.size() && s_[i_] == '.') {
          whole_ = false;
          ++i_;
          num_ = Num::FracFirst;
        } else {
          num_ = Num::Exp;
        }
        break;
      case Num::FracFirst:
        if (i_ >= s_.size() || !isDigit(s_[i_])) fail("bad fraction");
        num_ = Num::FracDigits;
        break;
      case Num::FracDigits:
        if (!digits()) return;
        num_ = Num::Exp;
        break;
      case Num::Exp:
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
          whole_ = false;
          ++i_;
          if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
          num_ = Num::ExpFirst;
        } else {
          reading = false;
        }
        break;
      case Num::ExpFirst:
        if (i_ >= s_.size() || !isDigit(s_[i_])) fail("bad exponent");
        num_ = Num::ExpDigits;
        break;
      case Num::ExpDigits:
        if (!digits()) return;
        reading = false;
        break;
    }
  }
  // Copied because strtod needs a terminated string, which a piece of a view is not.
  const std::string text(s_.substr(numStart_, i_ - numStart_));
  const double d = std::strtod(text.c_str(), nullptr);
  // 2147483647 becomes an Int, while 2147483648 is out of range and 1.0 has cleared whole_, so
  // both stay Float. The range test must precede the cast, which is undefined for values that do
  // not fit.
  if (whole_ && d >= -2147483648.0 && d <= 2147483647.0) return deliver(rt::Dynamic(static_cast<int32_t>(d)));
  deliver(rt::Dynamic(d));
}

}  // namespace orvex::common
