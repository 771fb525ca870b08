/*
 * Carries the dynamic value's counted construction, conversions and equality. The string and
 * object constructors settle the kind first, then take one reference, which the inline destructor
 * later drops. Conversions switch on the kind tag and read only the matching union field. Equality
 * handles null first, then numbers as one group, then payloads of the same kind.
 */
#include "runtime/Dynamic.hpp"

#include <cmath>

#include "runtime/Function.hpp"

namespace rt {

Dynamic::Dynamic(const String& s) noexcept : k_(s.isNull() ? Kind::Null : Kind::String) {
  u_.l = 0;
  if (!s.isNull()) {
    u_.s = s.data();
    u_.s->retain();
  }
}

// The kind is read from s before s is moved from. tmp drops its own reference at the end of the
// block, so the payload needs the extra retain.
Dynamic::Dynamic(String&& s) noexcept : k_(s.isNull() ? Kind::Null : Kind::String) {
  u_.l = 0;
  if (!s.isNull()) {
    String tmp(std::move(s));
    u_.s = tmp.data();
    u_.s->retain();
  }
}

Dynamic::Dynamic(Object* o) noexcept : k_(o ? Kind::Object : Kind::Null) {
  u_.l = 0;
  if (o) {
    u_.o = o;
    o->Object::retain();
  }
}

bool Dynamic::isObjKind(ObjKind k) const noexcept { return k_ == Kind::Object && u_.o->__kind() == k; }

String Dynamic::rawString() const noexcept {
  if (k_ != Kind::String) return String();
  u_.s->retain();
  return String::fromData(u_.s);
}

int32_t floatToInt(double v) noexcept {
  // The negated test also catches NaN, which fails both comparisons; casting NaN or an
  // out-of-range double to int64_t would be undefined. In range, the low 32 bits remain:
  // 3000000000.0 gives -1294967296.
  if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

int32_t Dynamic::toInt() const noexcept {
  switch (k_) {
    case Kind::Int: return u_.i;
    case Kind::Float: return floatToInt(u_.f);
    case Kind::Bool: return u_.b ? 1 : 0;
    case Kind::Int64: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(u_.l)));
    default: return 0;
  }
}

double Dynamic::toFloat() const noexcept {
  switch (k_) {
    case Kind::Int: return u_.i;
    case Kind::Float: return u_.f;
    case Kind::Bool: return u_.b ? 1.0 : 0.0;
    case Kind::Int64: return static_cast<double>(u_.l);
    case Kind::Null: return 0.0;
    default: return std::nan("");
  }
}

bool Dynamic::toBool() const noexcept {
  if (k_ == Kind::Bool) return u_.b;
  // Int64 is tested whole, because toInt would give 0 for 4294967296. A Float goes through toInt,
  // so 0.5 is false.
  if (k_ == Kind::Int64) return u_.l != 0;
  return toInt() != 0;
}

String Dynamic::toString() const {
  switch (k_) {
    case Kind::Null: return String("null");
    case Kind::Bool: return String(u_.b ? "true" : "false");
    case Kind::Int: return String::fromInt(u_.i);
    case Kind::Float: return String::fromFloat(u_.f);
    case Kind::Int64: return String(std::to_string(u_.l));
    case Kind::String: return rawString();
    case Kind::Object: return u_.o->toString();
  }
  return String("null");
}

String Dynamic::toStringOrNull() const { return k_ == Kind::Null ? String() : toString(); }

bool Dynamic::operator==(const Dynamic& o) const {
  if (k_ == Kind::Null || o.k_ == Kind::Null) return k_ == o.k_;
  bool na = k_ == Kind::Int || k_ == Kind::Float || k_ == Kind::Int64;
  bool nb = o.k_ == Kind::Int || o.k_ == Kind::Float || o.k_ == Kind::Int64;
  if (na || nb) {
    if (!(na && nb)) return false;
    // Compared as integers, since as doubles 9007199254740993 and 9007199254740992 would be equal.
    if (k_ == Kind::Int64 && o.k_ == Kind::Int64) return u_.l == o.u_.l;
    if (k_ == Kind::Int && o.k_ == Kind::Int) return u_.i == o.u_.i;
    return toFloat() == o.toFloat();
  }
  if (k_ != o.k_) return false;
  switch (k_) {
    case Kind::Bool: return u_.b == o.u_.b;
    // Different sizes settle the answer before any temporary String is built.
    case Kind::String: return u_.s == o.u_.s || (u_.s->size == o.u_.s->size && rawString() == o.rawString());
    case Kind::Object:
      if (u_.o == o.u_.o) return true;
      if (u_.o->__kind() == ObjKind::Function && o.u_.o->__kind() == ObjKind::Function)
        return static_cast<Function*>(u_.o)->equals(*static_cast<Function*>(o.u_.o));
      return false;
    default: return false;
  }
}

}  // namespace rt
