#pragma once
// The failure values of the script engine: the enum "ember.Error". Every
// script failure of the tokenizer, preprocessor, parser and interpreter is
// thrown as one of these values itself (rt::throwValue of the enum value),
// never wrapped. Text form: "EUnexpected(else)", "EInvalidChar(35)",
// "EUnterminatedString".
//
// The values are plain rt::EnumValue objects of that enum; this class holds
// the type and the operations that make and recognise them.

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace ember {

class Error {
 public:
  // Constructor indices, in the enum's order.
  enum class Kind : int32_t {
    EInvalidChar = 0,          // character code (Int)
    EUnexpected = 1,           // text of the offending token
    EUnterminatedString = 2,   // no argument
    EUnterminatedComment = 3,  // no argument
    EInvalidPreprocessor = 4,  // message
    EUnknownVariable = 5,      // variable name
    EInvalidIterator = 6,      // text form of the value that is not iterable
    EInvalidOp = 7,            // operator text
    EInvalidAccess = 8,        // field name
    ECustom = 9,               // message
  };

  // The enum type "ember.Error".
  static const rt::EnumInfo& info();

  // The value of kind k; arg is ignored by the argument-less kinds.
  static rt::Ref<rt::EnumValue> make(Kind k, const rt::Dynamic& arg = rt::Dynamic());
  static rt::Ref<rt::EnumValue> EInvalidChar(int32_t c) { return make(Kind::EInvalidChar, rt::Dynamic(c)); }
  static rt::Ref<rt::EnumValue> EUnexpected(const rt::String& s) { return make(Kind::EUnexpected, s); }
  static rt::Ref<rt::EnumValue> EUnterminatedString() { return make(Kind::EUnterminatedString); }
  static rt::Ref<rt::EnumValue> EUnterminatedComment() { return make(Kind::EUnterminatedComment); }
  static rt::Ref<rt::EnumValue> EInvalidPreprocessor(const rt::String& s) { return make(Kind::EInvalidPreprocessor, s); }
  static rt::Ref<rt::EnumValue> EUnknownVariable(const rt::String& s) { return make(Kind::EUnknownVariable, s); }
  static rt::Ref<rt::EnumValue> EInvalidIterator(const rt::String& s) { return make(Kind::EInvalidIterator, s); }
  static rt::Ref<rt::EnumValue> EInvalidOp(const rt::String& s) { return make(Kind::EInvalidOp, s); }
  static rt::Ref<rt::EnumValue> EInvalidAccess(const rt::String& s) { return make(Kind::EInvalidAccess, s); }
  static rt::Ref<rt::EnumValue> ECustom(const rt::String& s) { return make(Kind::ECustom, s); }

  // Throws the value of kind k (an rt::Throw carrying the enum value).
  [[noreturn]] static void raise(Kind k, const rt::Dynamic& arg = rt::Dynamic());

  // True when v is a value of "ember.Error" (of kind k).
  static bool isError(const rt::Dynamic& v);
  static bool is(const rt::Dynamic& v, Kind k);
};

}  // namespace ember
