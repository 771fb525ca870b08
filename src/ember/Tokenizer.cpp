#include "ember/Tokenizer.hpp"

#include <charconv>
#include <cstring>
#include <limits>

#include "ember/Error.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace ember {

namespace {

bool isDigit(int32_t c) noexcept { return c >= '0' && c <= '9'; }

int32_t hexValue(int32_t c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decimal position of the leading significant digit of a digit text
// ("123.4" gives 2, "0.05" gives -2, all zeros gives a very small value).
int64_t leadingExponent(std::string_view digits) {
  size_t point = digits.find('.');
  size_t intLen = point == std::string_view::npos ? digits.size() : point;
  for (size_t i = 0; i < digits.size(); ++i) {
    char c = digits[i];
    if (c == '.' || c == '0') continue;
    if (i < intLen) return static_cast<int64_t>(intLen - i) - 1;
    return -static_cast<int64_t>(i - intLen);
  }
  return std::numeric_limits<int32_t>::min();
}

// The double nearest to a decimal text "digits[.digits][e[-]power]"; values
// beyond the range of doubles give infinity or zero. Without a power the
// digits convert where they stand; with one, a copy carries the power.
double decimalValue(std::string_view digits, int64_t power, bool hasPower) {
  std::string_view number = digits;
  if (!number.empty() && number.back() == '.') number.remove_suffix(1);
  std::string text;
  if (hasPower) {
    text.reserve(number.size() + 24);
    text.assign(number);
    text += 'e';
    text += std::to_string(power);
    number = text;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range)
    return leadingExponent(digits) + (hasPower ? power : 0) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return v;
}

// An integer text as a constant: CInt when it fits 32 bits, else CFloat.
rt::Ref<Const> integerConst(std::string_view digits) {
  if (digits.size() <= 9) {
    // Nine digits always fit: no conversion through a double needed.
    int32_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return Const::CInt(n);
  }
  double v = decimalValue(digits, 0, false);
  if (v <= 2147483647.0) return Const::CInt(static_cast<int32_t>(v));
  return Const::CFloat(v);
}

}  // namespace

void Tokenizer::start(const rt::String& text) {
  text_ = text;
  bytes_ = text_.view().data();
  size_ = text_.byteLength();
  pos_ = 0;
  ch = -1;
  tokens_.clear();
  dropping_ = 0;
  condDepth_ = 0;
  depth_ = 0;
  ops_.fill(false);
  idents_.fill(false);
  for (int32_t i = 0, n = opChars.length(); i < n; ++i) {
    int32_t c = opChars.charCodeAt(i);
    if (c >= 0 && c < 256) ops_[static_cast<size_t>(c)] = true;
  }
  for (int32_t i = 0, n = identChars.length(); i < n; ++i) {
    int32_t c = identChars.charCodeAt(i);
    if (c >= 0 && c < 256) idents_[static_cast<size_t>(c)] = true;
  }
}

void Tokenizer::unexpected(const Token& t) { Error::raise(Error::Kind::EUnexpected, t.message()); }

void Tokenizer::invalidChar(int32_t c) { Error::raise(Error::Kind::EInvalidChar, rt::Dynamic(c)); }

void Tokenizer::overflow() { rt::throwString(Limits::stackOverflow); }

bool Tokenizer::directive(const rt::String& name, Token& out) {
  out = Token(Token::Kind::TPrepro, name);
  return true;
}

Token Tokenizer::token() {
  for (;;) {
    Token t = rawToken();
    if (dropping_ <= 0 || condDepth_ > 0) return t;
    if (t.kind == Token::Kind::TEof) Error::raise(Error::Kind::EInvalidPreprocessor, rt::String("Unclosed"));
  }
}

rt::String Tokenizer::intern(std::string_view s) {
  // Names and operators repeat endlessly: a small table of the interned
  // strings met last, by a hash of the bytes, saves the shared atom table's
  // lock and lookup for nearly all of them (interned strings never go away).
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  const rt::StringData*& slot = names_[h & (names_.size() - 1)];
  if (slot && slot->size == s.size()) {
    // Names are short: compared in place rather than through memcmp.
    size_t i = 0;
    while (i < s.size() && slot->bytes[i] == s[i]) ++i;
    if (i == s.size()) return rt::Atom::fromData(slot).str();
  }
  rt::Atom a(s);
  slot = a.data();
  return a.str();
}

rt::String Tokenizer::readName(int32_t first) {
  // The name is read in place when `first` is the byte just read (it always
  // is, unless the look-ahead was set from outside).
  if (pos_ > 0 && static_cast<unsigned char>(bytes_[pos_ - 1]) == first) {
    const size_t begin = pos_ - 1;
    while (pos_ < size_ && idents_[static_cast<unsigned char>(bytes_[pos_])]) ++pos_;
    std::string_view name(bytes_ + begin, pos_ - begin);
    // The byte after the name becomes the look-ahead, as readChar gives it.
    putBack(readChar());
    return intern(name);
  }
  std::string name(1, static_cast<char>(first));
  int32_t c = readChar();
  while (isIdent(c)) {
    name += static_cast<char>(c);
    c = readChar();
  }
  putBack(c);
  return intern(name);
}

namespace {

// The operators the tokenizer makes by fixed rules, interned once (interned
// strings never go away).
const rt::String& fixedOp(int which) {
  static const rt::String ops[] = {rt::Atom("==").str(), rt::Atom("=>").str(), rt::Atom("=").str(),
                                   rt::Atom("...").str()};
  return ops[which];
}
enum FixedOp { kEquals = 0, kArrow = 1, kAssign = 2, kInterval = 3 };

}  // namespace

Token Tokenizer::rawToken() {
  using K = Token::Kind;
  for (;;) {
    if (!tokens_.empty()) {
      Token t = std::move(tokens_.back());
      tokens_.pop_back();
      return t;
    }
    int32_t c;
    if (ch >= 0) {
      c = ch;
      ch = -1;
    } else {
      c = readChar();
    }
    bool again = false;  // a comment or a consumed directive: read on
    while (!again) {
      switch (c) {
        case 0:
          // A zero byte ends the script, wherever it stands in code.
          pos_ = size_;
          return Token(K::TEof);
        case 9:
        case 13:
        case 32:
          c = readChar();
          continue;
        case 10:
          bumpLine();
          c = readChar();
          continue;
        case '(': return Token(K::TPOpen);
        case ')': return Token(K::TPClose);
        case '{': return Token(K::TBrOpen);
        case '}': return Token(K::TBrClose);
        case '[': return Token(K::TBkOpen);
        case ']': return Token(K::TBkClose);
        case ',': return Token(K::TComma);
        case ';': return Token(K::TSemicolon);
        case ':': return Token(K::TDoubleDot);
        case '?': return Token(K::TQuestion);
        case '"':
        case '\'':
          return Token(Const::CString(readString(c)));
        case '=': {
          int32_t d = readChar();
          if (d == '=') return Token::op(fixedOp(kEquals));
          if (d == '>') return Token::op(fixedOp(kArrow));
          putBack(d);
          return Token::op(fixedOp(kAssign));
        }
        case '.': {
          int32_t d = readChar();
          if (d == '.') {
            int32_t e = readChar();
            if (e != '.') invalidChar(e);
            return Token::op(fixedOp(kInterval));
          }
          if (isDigit(d)) return fraction(d);
          putBack(d);
          return Token(K::TDot);
        }
        case '@': {
          int32_t d = readChar();
          if (isIdent(d) || d == ':') return Token(K::TMeta, readName(d));
          invalidChar(d);
        }
        case '#': {
          int32_t d = readChar();
          if (!isIdent(d)) invalidChar(d);
          rt::String name = readName(d);
          Token out;
          if (directive(name, out)) return out;
          again = true;
          break;
        }
        default: {
          if (isDigit(c)) return number(c);
          if (isOp(c)) {
            int32_t d;
            const std::string_view op = readOperator(c, d);
            if (op[0] == '/') {
              Token out;
              if (!comment(op, d, out)) return out;
              again = true;
              break;
            }
            putBack(d);
            return Token::op(intern(op));
          }
          if (isIdent(c)) return Token::id(readName(c));
          invalidChar(c);
        }
      }
    }
  }
}

std::string_view Tokenizer::readOperator(int32_t first, int32_t& next) {
  // A run ends right after an "=" (the first character is never one).
  if (pos_ > 0 && static_cast<unsigned char>(bytes_[pos_ - 1]) == first) {
    // In place: the run is a view of the text.
    const size_t begin = pos_ - 1;
    int32_t prev = -1;
    while (pos_ < size_ && prev != '=' && ops_[static_cast<unsigned char>(bytes_[pos_])])
      prev = static_cast<unsigned char>(bytes_[pos_++]);
    const size_t end = pos_;
    next = readChar();
    return std::string_view(bytes_ + begin, end - begin);
  }
  opRun_.assign(1, static_cast<char>(first));
  int32_t prev = -1;
  int32_t d = readChar();
  while (isOp(d) && prev != '=') {
    opRun_ += static_cast<char>(d);
    prev = d;
    d = readChar();
  }
  next = d;
  return opRun_;
}

bool Tokenizer::comment(std::string_view op, int32_t c, Token& out) {
  if (op.size() >= 2 && op[1] == '/') {
    // Line comment: up to the next 10 or 13, which `token` then reads (and
    // counts); the end of the input simply ends it.
    int32_t b = c;
    while (b != 10 && b != 13) {
      b = readRaw();
      if (b < 0) return true;
    }
    putBack(b);
    return true;
  }
  if (op.size() >= 2 && op[1] == '*') {
    int32_t start = line;
    if (op == "/**/") {
      putBack(c);
      return true;
    }
    int32_t b = c;
    for (;;) {
      while (b != '*') {
        if (b == 10) bumpLine();
        b = readRaw();
        if (b < 0) {
          line = start;
          Error::raise(Error::Kind::EUnterminatedComment);
        }
      }
      b = readRaw();
      if (b < 0) {
        line = start;
        Error::raise(Error::Kind::EUnterminatedComment);
      }
      if (b == '/') return true;
    }
  }
  putBack(c);
  out = Token::op(intern(op));
  return false;
}

// Digits after a leading point: the exact decimal value of the point and
// the digits, however many there are (converted where they stand when the
// point and the first digit are the two bytes just read).
Token Tokenizer::fraction(int32_t firstDigit) {
  if (pos_ > 1 && static_cast<unsigned char>(bytes_[pos_ - 1]) == firstDigit && bytes_[pos_ - 2] == '.') {
    const size_t begin = pos_ - 2;
    while (pos_ < size_ && isDigit(static_cast<unsigned char>(bytes_[pos_]))) ++pos_;
    const size_t end = pos_;
    putBack(readChar());
    return Token(Const::CFloat(decimalValue(std::string_view(bytes_ + begin, end - begin), 0, false)));
  }
  std::string digits("0.");
  digits += static_cast<char>(firstDigit);
  int32_t e = readChar();
  while (isDigit(e)) {
    digits += static_cast<char>(e);
    e = readChar();
  }
  putBack(e);
  return Token(Const::CFloat(decimalValue(digits, 0, false)));
}

Token Tokenizer::number(int32_t first) {
  // The digits as written (with the point once one is read); the value is
  // converted from this text at the end, so it is the nearest double to the
  // decimal number whatever its length. The text is a view of the script
  // when `first` is the byte just read (it always is, unless the look-ahead
  // was set from outside); otherwise `first` is joined to the digits read.
  const bool inPlace = pos_ > 0 && static_cast<unsigned char>(bytes_[pos_ - 1]) == first;
  const size_t begin = inPlace ? pos_ - 1 : pos_;
  std::string joined;
  auto digitsUpTo = [&](size_t end) -> std::string_view {
    const std::string_view read(bytes_ + begin, end - begin);
    if (inPlace) return read;
    joined.assign(1, static_cast<char>(first));
    joined += read;
    return joined;
  };
  bool nonZero = first != '0';
  bool point = false;
  int32_t fracDigits = 0;
  for (;;) {
    const size_t end = pos_;  // the digits so far end here
    int32_t d = readChar();
    if (isDigit(d)) {
      if (d != '0') nonZero = true;
      if (point) ++fracDigits;
      continue;
    }
    if (d == '.') {
      if (!point) {
        point = true;
        continue;
      }
      // A second point: "1..." is the integer 1 and the interval operator.
      if (fracDigits == 0 && readChar() == '.') {
        push(Token::op(fixedOp(kInterval)));
        return Token(integerConst(digitsUpTo(end - 1)));  // without the first point
      }
      invalidChar('.');
    }
    if (d == 'e' || d == 'E') {
      const std::string_view digits = digitsUpTo(end);
      // The power is the next token, read by the full tokenizer (blanks and
      // comments may come first): an integer, or "-" and an integer.
      Nest nest(*this);
      Token t = rawToken();
      int64_t power = 0;
      bool has = false;
      if (t.kind == Token::Kind::TConst && t.constant->kind == Const::Kind::CInt) {
        power = t.constant->value.rawInt();
        has = true;
      } else if (t.isOp("-")) {
        Token t2 = rawToken();
        if (t2.kind == Token::Kind::TConst && t2.constant->kind == Const::Kind::CInt) {
          power = -static_cast<int64_t>(t2.constant->value.rawInt());
          has = true;
        } else {
          push(std::move(t2));
        }
      } else {
        push(std::move(t));
      }
      if (!has) invalidChar(d);
      return Token(Const::CFloat(decimalValue(digits, power, true)));
    }
    if (d == 'x') {
      if (nonZero || point) invalidChar('x');
      uint32_t h = 0;  // wraps at 32 bits: eight F digits give -1
      int32_t e = readChar();
      for (int32_t v = hexValue(e); v >= 0; v = hexValue(e)) {
        h = h * 16u + static_cast<uint32_t>(v);
        e = readChar();
      }
      putBack(e);
      return Token(Const::CInt(static_cast<int32_t>(h)));
    }
    putBack(d);
    if (point) return Token(Const::CFloat(decimalValue(digitsUpTo(end), 0, false)));
    return Token(integerConst(digitsUpTo(end)));
  }
}

rt::String Tokenizer::readString(int32_t until) {
  std::string buf;
  int32_t start = line;
  bool escaped = false;
  auto unterminated = [&]() {
    line = start;
    Error::raise(Error::Kind::EUnterminatedString);
  };
  for (;;) {
    int32_t b = readRaw();
    if (b < 0) unterminated();
    if (escaped) {
      escaped = false;
      switch (b) {
        case '"':
        case '\'':
        case '\\':
          buf += static_cast<char>(b);
          break;
        case 'n': buf += '\n'; break;
        case 'r': buf += '\r'; break;
        case 't': buf += '\t'; break;
        case '/':
          if (!allowJSON) invalidChar(b);
          buf += '/';
          break;
        case 'u': {
          if (!allowJSON) invalidChar(b);
          uint32_t code = 0;
          for (int i = 0; i < 4; ++i) {
            int32_t h = readRaw();
            if (h < 0) unterminated();
            int32_t v = hexValue(h);
            if (v < 0) invalidChar(h);
            code = code * 16u + static_cast<uint32_t>(v);
          }
          if (code < 0x80) {
            buf += static_cast<char>(code);
          } else if (code < 0x800) {
            buf += static_cast<char>(0xC0 + code / 64);
            buf += static_cast<char>(0x80 + code % 64);
          } else {
            buf += static_cast<char>(0xE0 + code / 4096);
            buf += static_cast<char>(0x80 + (code / 64) % 64);
            buf += static_cast<char>(0x80 + code % 64);
          }
          break;
        }
        default:
          invalidChar(b);
      }
      continue;
    }
    if (b == '\\') {
      escaped = true;
      continue;
    }
    if (b == until) break;
    buf += static_cast<char>(b);
    if (b == 10) bumpLine();
  }
  // The bytes as UTF-8 text; a stray or surrogate sequence becomes U+FFFD.
  if (rt::io::Utf8::isValid(buf)) return rt::String(buf);
  return rt::io::Utf8::decode(buf);
}

}  // namespace ember
