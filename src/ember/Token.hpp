#pragma once
// A token of the script tokenizer. Inside the parser a token is this small
// value type (kind plus payload); as a script value it is the enum
// "ember.Token" (toValue()), with the constructors, in order:
//
//   0 TEof  1 TConst(Const)  2 TId(name)  3 TOp(text)  4 TPOpen  5 TPClose
//   6 TBrOpen  7 TBrClose  8 TDot  9 TComma  10 TSemicolon  11 TBkOpen
//   12 TBkClose  13 TQuestion  14 TDoubleDot  15 TMeta(name)  16 TPrepro(name)
//
// Text form of the enum value: "TId(a)", "TConst(CInt(1))", "TPOpen".

#include <cstdint>
#include <string_view>
#include <utility>

#include "ember/Const.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace ember {

class Token {
 public:
  enum class Kind : uint8_t {
    TEof = 0,
    TConst = 1,
    TId = 2,
    TOp = 3,
    TPOpen = 4,
    TPClose = 5,
    TBrOpen = 6,
    TBrClose = 7,
    TDot = 8,
    TComma = 9,
    TSemicolon = 10,
    TBkOpen = 11,
    TBkClose = 12,
    TQuestion = 13,
    TDoubleDot = 14,
    TMeta = 15,
    TPrepro = 16,
  };

  Token() noexcept = default;  // TEof
  explicit Token(Kind k) noexcept : kind(k) {}
  Token(Kind k, rt::String t) noexcept : kind(k), text(std::move(t)) {}
  explicit Token(rt::Ref<Const> c) noexcept : kind(Kind::TConst), constant(std::move(c)) {}

  static Token id(const rt::String& name) { return Token(Kind::TId, name); }
  static Token op(const rt::String& text) { return Token(Kind::TOp, text); }

  // The enum type "ember.Token".
  static const rt::EnumInfo& info();
  // The token as an enum value of "ember.Token".
  rt::Ref<rt::EnumValue> toValue() const;
  // The token of an enum value of "ember.Token" (TEof for anything else).
  static Token fromValue(const rt::Dynamic& v);

  // Same constructor and same data (constants compared structurally).
  bool operator==(const Token& o) const;
  bool operator!=(const Token& o) const { return !(*this == o); }

  // The message text (what EUnexpected carries): an identifier, keyword or
  // operator as written, "<eof>", "(", "@name", "#name", a constant's text.
  rt::String message() const;

  bool is(Kind k) const noexcept { return kind == k; }
  bool isId(std::string_view name) const noexcept { return kind == Kind::TId && text.view() == name; }
  bool isOp(std::string_view o) const noexcept { return kind == Kind::TOp && text.view() == o; }

  Kind kind = Kind::TEof;
  rt::String text;           // TId, TOp, TMeta, TPrepro
  rt::Ref<Const> constant;   // TConst
};

}  // namespace ember
