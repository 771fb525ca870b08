#pragma once
// The dynamic value: null, Bool, Int (32-bit, wrapping), Float (64-bit),
// Int64, String, or a reference to an Object. 16 bytes, cheap to copy.
//
// Rules used system-wide:
// - equality (`==`): null equals only null; numbers by value (1 == 1.0);
//   strings by content; function values by `Function::equals` (two bindings
//   of one method of one object are equal); everything else by identity.
// - text form (`toString`): see String::fromFloat for floats; arrays
//   "[a,b]"; objects by their own toString.
// - conversions: see toInt, toFloat, toBool.

#include <cstdint>
#include <span>
#include <type_traits>

#include "runtime/CastCache.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt {

enum class Kind : uint8_t { Null, Bool, Int, Float, Int64, String, Object };

class Dynamic {
 public:
  Dynamic() noexcept : k_(Kind::Null) { u_.l = 0; }
  Dynamic(std::nullptr_t) noexcept : Dynamic() {}
  Dynamic(bool b) noexcept : k_(Kind::Bool) {
    u_.l = 0;
    u_.b = b;
  }
  Dynamic(int32_t i) noexcept : k_(Kind::Int) {
    u_.l = 0;
    u_.i = i;
  }
  Dynamic(double f) noexcept : k_(Kind::Float) { u_.f = f; }
  Dynamic(float f) noexcept : Dynamic(static_cast<double>(f)) {}
  Dynamic(const String& s) noexcept;
  Dynamic(String&& s) noexcept;
  Dynamic(const char* s) : Dynamic(String(s)) {}
  Dynamic(Object* o) noexcept;
  template <class T, class = std::enable_if_t<std::is_convertible_v<T*, Object*>>>
  Dynamic(const Ref<T>& r) noexcept : Dynamic(static_cast<Object*>(r.get())) {}
  // Takes over the reference a temporary holds: no count is raised and none
  // dropped, so a new object stored straight into a value never passes the
  // cycle collector's release bookkeeping.
  template <class T, class = std::enable_if_t<std::is_convertible_v<T*, Object*>>>
  Dynamic(Ref<T>&& r) noexcept : k_(r ? Kind::Object : Kind::Null) {
    u_.l = 0;
    if (Object* o = static_cast<Object*>(r.detach())) u_.o = o;
  }
  static Dynamic int64(int64_t v) noexcept {
    Dynamic d;
    d.k_ = Kind::Int64;
    d.u_.l = v;
    return d;
  }

  // Copies, moves and destruction stay inline (the compiler often declines
  // otherwise, and a call costs more than the work for a number).
  [[gnu::always_inline]] Dynamic(const Dynamic& o) noexcept : u_(o.u_), k_(o.k_) { retainPayload(); }
  [[gnu::always_inline]] Dynamic(Dynamic&& o) noexcept : u_(o.u_), k_(o.k_) {
    o.k_ = Kind::Null;
    o.u_.l = 0;
  }
  [[gnu::always_inline]] ~Dynamic() { releasePayload(); }
  [[gnu::always_inline]] Dynamic& operator=(const Dynamic& o) noexcept {
    o.retainPayload();
    releasePayload();
    u_ = o.u_;
    k_ = o.k_;
    return *this;
  }
  [[gnu::always_inline]] Dynamic& operator=(Dynamic&& o) noexcept {
    if (this != &o) {
      releasePayload();
      u_ = o.u_;
      k_ = o.k_;
      o.k_ = Kind::Null;
      o.u_.l = 0;
    }
    return *this;
  }

  Kind kind() const noexcept { return k_; }
  bool isNull() const noexcept { return k_ == Kind::Null; }
  bool isBool() const noexcept { return k_ == Kind::Bool; }
  bool isInt() const noexcept { return k_ == Kind::Int; }
  bool isFloat() const noexcept { return k_ == Kind::Float; }
  bool isInt64() const noexcept { return k_ == Kind::Int64; }
  bool isNumber() const noexcept { return k_ == Kind::Int || k_ == Kind::Float; }
  bool isString() const noexcept { return k_ == Kind::String; }
  bool isObject() const noexcept { return k_ == Kind::Object; }
  // Object kind helpers (false for non-objects).
  bool isObjKind(ObjKind k) const noexcept;
  bool isFunction() const noexcept { return isObjKind(ObjKind::Function); }
  bool isArray() const noexcept { return isObjKind(ObjKind::Array); }
  bool isMap() const noexcept { return isObjKind(ObjKind::Map); }

  // Raw payloads; only meaningful for the matching kind.
  bool rawBool() const noexcept { return u_.b; }
  int32_t rawInt() const noexcept { return u_.i; }
  double rawFloat() const noexcept { return u_.f; }
  int64_t rawInt64() const noexcept { return u_.l; }
  String rawString() const noexcept;  // kind String only
  Object* object() const noexcept { return k_ == Kind::Object ? u_.o : nullptr; }
  template <class T>
  Ref<T> as() const {  // null when not an object of class T
    return Ref<T>(CastCache::cast<T>(object()));
  }
  template <class T>
  Ref<T> cast() const {  // null stays null; a wrong class throws "Invalid Cast"
    if (isNull()) return nullptr;
    T* p = CastCache::cast<T>(object());
    if (!p) throwInvalidCast();
    return Ref<T>(p);
  }

  // Conversions.
  // Int: Float truncated toward zero, out of range the low 32 bits of the
  // 64-bit truncation (NaN and values beyond 64 bits give 0); Bool 0/1;
  // Int64 its low 32 bits; null, strings and objects 0.
  int32_t toInt() const noexcept;
  // Float: numbers by value, Bool 0/1, null 0, everything else NaN.
  double toFloat() const noexcept;
  // Bool: true when the integer conversion is non-zero (strings and null give false).
  bool toBool() const noexcept;
  // The text form; null gives "null".
  String toString() const;
  // Like toString, but null stays a null String.
  String toStringOrNull() const;

  bool operator==(const Dynamic& o) const;
  bool operator!=(const Dynamic& o) const { return !(*this == o); }

 private:
  // Null, Bool and numbers hold no reference: the kind test stays inline at
  // every copy and destruction (the compiler would otherwise often call out
  // for it), and only strings and objects go on to the counts.
  [[gnu::always_inline]] void retainPayload() const noexcept {
    if (k_ == Kind::String)
      u_.s->retain();
    else if (k_ == Kind::Object)
      u_.o->Object::retain();
  }
  [[gnu::always_inline]] void releasePayload() noexcept {
    if (k_ >= Kind::String) releaseCounted();
  }
  // The release of a string or object, whose last one destroys it.
  [[gnu::noinline]] void releaseCounted() noexcept {
    if (k_ == Kind::String)
      u_.s->release();
    else
      u_.o->Object::release();
  }
  union Payload {
    bool b;
    int32_t i;
    double f;
    int64_t l;
    StringData* s;
    Object* o;
  } u_;
  Kind k_;
};

static_assert(sizeof(Dynamic) == 16, "Dynamic must stay 16 bytes");

using Args = std::span<const Dynamic>;

// Argument i of a call, null when it was not given.
inline const Dynamic& arg(Args a, size_t i) {
  static const Dynamic none;
  return i < a.size() ? a[i] : none;
}

// Low 32 bits of the 64-bit truncation of a float; 0 for NaN and for values
// beyond the 64-bit range. The one safe double-to-int of the program.
int32_t floatToInt(double v) noexcept;

}  // namespace rt
