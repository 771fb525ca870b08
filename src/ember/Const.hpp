#pragma once
// A literal as read by the tokenizer: the enum "ember.Const" with the
// constructors CInt(Int), CFloat(Float), CString(String), in that order.
//
// A Const is an rt::EnumValue (index, name, arguments by position, text form
// "CInt(3)", "CString(abc)"), and also carries its kind and its payload as a
// ready rt::Dynamic (Int, Float or String) for the interpreter.
//
// Like the syntax nodes, constants live in an ExprArena (the parse's, or one
// of their own) and hold it (see ExprArena.hpp).

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "ember/ExprArena.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace ember {

class Const final : public rt::EnumValue {
 public:
  enum class Kind : int32_t { CInt = 0, CFloat = 1, CString = 2 };

  // The enum type "ember.Const".
  static const rt::EnumInfo& info();

  static rt::Ref<Const> CInt(int32_t v);
  static rt::Ref<Const> CFloat(double v);
  static rt::Ref<Const> CString(const rt::String& v);
  // v itself when it is a Const; a Const rebuilt from an enum value of
  // "ember.Const" made elsewhere (e.g. by a script); else null.
  static rt::Ref<Const> fromValue(const rt::Dynamic& v);

  // The message text of the constant: integers and floats in decimal, a
  // string as its text without quotes or escapes.
  rt::String text() const;

  // Made by the factories only, in an arena.
  static void* operator new(size_t size, ExprArena& arena) { return arena.allocate(size, alignof(Const)); }
  static void operator delete(void*, ExprArena&) noexcept {}
  static void operator delete(Const* c, std::destroying_delete_t) noexcept;
  Const(Kind k, const rt::Dynamic& v, ExprArena& arena);

  const Kind kind;
  // The payload: Int for CInt, Float for CFloat, String for CString.
  const rt::Dynamic value;

 private:
  static rt::Ref<Const> create(Kind k, const rt::Dynamic& v);
  // The argument (the payload) is made on first use.
  std::vector<rt::Dynamic> makeArgs() const override { return {value}; }
  ExprArena* const arena_;
};

}  // namespace ember
