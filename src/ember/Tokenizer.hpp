#pragma once
// The script tokenizer: turns the UTF-8 bytes of a script into Tokens. It is
// the base of the preprocessor and the parser (one object holds the state of
// all three, as one parser object reads every script of the game).
//
// Byte classes in code: 0 ends the script (so does the end of the input);
// 9, 13, 32 are blanks and 10 a counted line feed; quotes open strings;
// ( ) { } [ ] , ; : ? are punctuation; "." starts the dot rule, digits the
// number rule, "=" the equals rule, "@" a metadata tag, "#" a directive;
// characters of `opChars` start a greedy operator run (a run ends right
// after an "=" and never starts with one), characters of `identChars` an
// identifier; every other byte fails with EInvalidChar.
//
// Numbers: decimal integers (a value outside the 32-bit range becomes a
// float), fractions, exponents ("e" followed by an integer token, possibly
// after "-", blanks or comments), hexadecimal after zeros ("0x1F", wrapping
// at 32 bits), and a leading point (".5"). Every decimal form is converted
// from its digits exactly, whatever their number.
//
// The tokenizer views the text: names, operator runs and number texts are
// read where they stand (names and operators interned from the view, numbers
// converted from it), punctuation carries no text at all; only strings with
// their escapes are copied.
//
// Errors are ember.Error values (Error.hpp), thrown; they carry no position.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ember/Limits.hpp"
#include "ember/Token.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace ember {

class Tokenizer : public rt::Object {
 public:
  Tokenizer() = default;

  // --- settings and counters (reflected by the parser) ----------------------
  // Line feeds read so far, over every script this object has read.
  int32_t line = 1;
  // Characters that form operator tokens.
  rt::String opChars = rt::String("+*/-=!><&|^%~");
  // Characters that form identifiers.
  rt::String identChars = rt::String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
  // Accept the escapes "\/" and "\u" in strings (and, in the parser, quoted
  // object keys).
  bool allowJSON = false;
  // One character of look-ahead; -1 means none.
  int32_t ch = -1;

  // The next token: a pushed-back one first. While the preprocessor drops a
  // branch, the dropped tokens never come out of here.
  Token token();
  // Pushes a token back; tokens come back last pushed first.
  void push(Token t) { tokens_.push_back(std::move(t)); }

  // Starts reading `text`: empties the pushed-back tokens, forgets the
  // look-ahead and rebuilds the character tables. `line` goes on counting.
  void start(const rt::String& text);

 protected:
  // Pops a pushed-back token or reads one; directives go to `directive`.
  Token rawToken();
  // Called for "#" followed by a name: returns true with `out` set when the
  // directive itself is the next token, false when reading goes on.
  virtual bool directive(const rt::String& name, Token& out);
  // Throws EUnexpected with the token's message text.
  [[noreturn]] static void unexpected(const Token& t);
  [[noreturn]] static void invalidChar(int32_t c);

  // Guards one nesting level: past Limits::parseDepth it throws
  // "Stack overflow".
  class Nest {
   public:
    explicit Nest(Tokenizer& t) : t_(t) {
      if (++t_.depth_ > Limits::parseDepth) {
        --t_.depth_;
        overflow();
      }
    }
    ~Nest() { --t_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Tokenizer& t_;
  };
  // Guards a run of levels taken one by one (a chain of field accesses).
  class NestRun {
   public:
    explicit NestRun(Tokenizer& t) : t_(t) {}
    void add() {
      if (t_.depth_ >= Limits::parseDepth) overflow();
      ++t_.depth_;
      ++n_;
    }
    ~NestRun() { t_.depth_ -= n_; }
    NestRun(const NestRun&) = delete;
    NestRun& operator=(const NestRun&) = delete;

   private:
    Tokenizer& t_;
    int32_t n_ = 0;
  };
  [[noreturn]] static void overflow();

  // Maintained by the preprocessor: the number of open chains whose current
  // branch is dropped, and the nesting of directive conditions being read
  // (their tokens are never dropped).
  int32_t dropping_ = 0;
  int32_t condDepth_ = 0;
  // Current nesting level (see Nest).
  int32_t depth_ = 0;

 private:
  // The next byte as 0..255, or -1 when the input is exhausted.
  int32_t readRaw() noexcept { return pos_ < size_ ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  // The next byte, or 0 when the input is exhausted.
  int32_t readChar() noexcept {
    int32_t b = readRaw();
    return b < 0 ? 0 : b;
  }
  bool isOp(int32_t c) const noexcept { return c >= 0 && c < 256 && ops_[static_cast<size_t>(c)]; }
  bool isIdent(int32_t c) const noexcept { return c >= 0 && c < 256 && idents_[static_cast<size_t>(c)]; }
  void putBack(int32_t c) noexcept { ch = c; }
  void bumpLine() noexcept { line = static_cast<int32_t>(static_cast<uint32_t>(line) + 1u); }
  // Reads identifier characters after `first` into a name; the first other
  // byte becomes the look-ahead.
  rt::String readName(int32_t first);
  // The interned string of a name or operator text.
  rt::String intern(std::string_view s);
  rt::String readString(int32_t until);
  Token number(int32_t first);
  Token fraction(int32_t firstDigit);
  // Finishes an operator run that starts with "/": a comment (true: go on
  // reading) or the operator itself (false, `out` set).
  bool comment(std::string_view op, int32_t c, Token& out);
  // Reads the greedy operator run that starts with `first` (a view of the
  // text, or of opRun_ when `first` is not the byte just read); `next` is
  // the byte after it.
  std::string_view readOperator(int32_t first, int32_t& next);

  rt::String text_;
  const char* bytes_ = nullptr;
  size_t pos_ = 0;
  size_t size_ = 0;
  std::array<bool, 256> ops_{};
  std::array<bool, 256> idents_{};
  std::vector<Token> tokens_;
  std::string opRun_;  // an operator run read outside the text (readOperator)
  std::array<const rt::StringData*, 2048> names_{};  // see intern
};

}  // namespace ember
