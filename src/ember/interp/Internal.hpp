#pragma once
// Helpers that several of the interpreter's sources share (interp/Run.cpp,
// interp/Scopes.cpp, interp/Operators.cpp, interp/Control.cpp,
// interp/Objects.cpp, interp/Calls.cpp). Only the interpreter's own sources
// include this header; everything else uses `ember::Interp` as declared in
// Interp.hpp.

#include "ember/Exec.hpp"
#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/Limits.hpp"
#include "ember/SafeReflect.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace ember::interp_detail {

// The two failures that unwind through script function calls instead of
// being logged and swallowed by each: recognised by the identity of the
// thrown string, so a script that throws the same text makes an ordinary
// failure. (One string for all the sources: the identity is what counts.)
inline const rt::String& overflowText() {
  static const rt::String s(Limits::stackOverflow);
  return s;
}
inline bool isText(const rt::Dynamic& v, const rt::String& s) {
  return v.isString() && v.rawString().data() == s.data();
}
inline bool isUnwinding(const rt::Dynamic& v) { return isText(v, overflowText()); }

// The names an iterator object answers to (a `for` over anything that is
// not an array, a map or a range).
inline const rt::Atom& atomHasNext() {
  static const rt::Atom a("hasNext");
  return a;
}
inline const rt::Atom& atomNext() {
  static const rt::Atom a("next");
  return a;
}

inline bool isStop(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  return o && (o == Interp::SBreak.object() || o == Interp::SContinue.object() || o == Interp::SReturn.object());
}

inline const Expr* node(const rt::Ref<Expr>& r) {
  const Expr* e = r.get();
  if (!e) rt::throwNullReference();
  return e;
}

// The escaped field name of an EField, computed once per node.
inline rt::Atom escapedName(const Expr* e) {
  if (!e->cache.atom.valid()) e->cache.atom = SafeReflect::escapeAtom(e->atom);
  return e->cache.atom;
}

inline rt::Dynamic elementOf(const rt::Dynamic& t, const rt::Dynamic& index) { return Exec::elementOf(t, index); }

// Puts the declarations of a block back when it is left, however it is left.
struct ScopeExit {
  Interp& in;
  int32_t old;
  ~ScopeExit() {
    if (in.declaredLength() == old) return;
    try {
      in.restore(old);
    } catch (...) {
      // Only running out of memory can end up here; whoever catches the
      // failure in flight restores the scope again.
    }
  }
};

}  // namespace ember::interp_detail
