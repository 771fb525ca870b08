#pragma once
// Interned name: one immortal string per distinct text, compared and hashed
// by pointer. Field and method names of reflection, record fields and
// script identifiers are atoms, so a lookup by name is a pointer-keyed hash.
//
// Names from outside input (member names of a web reply, of a stored record)
// are not interned, or every distinct name ever read would live for the
// rest of the run: `known` gives the interned atom only when the text is one
// already, and records hold the other names themselves (rt::Anon). Such a
// held name is a "loose" atom: its data is counted, not interned, so it is
// equal by pointer only to itself; `str` and `view` work on it like on any.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/String.hpp"

namespace rt {

class Atom {
 public:
  Atom() noexcept = default;  // the empty atom ("" is a valid name too)
  Atom(const char* text) : d_(intern(text)) {}
  Atom(std::string_view text) : d_(intern(text)) {}
  Atom(const String& text) : d_(text.data() && text.data()->interned ? text.data() : intern(text.view())) {}

  // The interned atom of that text when there is one, else the invalid atom;
  // never interns.
  static Atom known(std::string_view text);

  static Atom fromData(const StringData* d) noexcept {
    Atom a;
    a.d_ = d;
    return a;
  }

  bool valid() const noexcept { return d_ != nullptr; }
  // False for a loose name (counted data that a record holds); true for
  // interned ones and the empty atom.
  bool interned() const noexcept { return !d_ || d_->interned; }
  std::string_view view() const noexcept { return d_ ? std::string_view(d_->bytes, d_->size) : std::string_view(); }
  // The name as a String; no copy (interned data is immortal, a loose
  // name's count is taken).
  String str() const noexcept;
  std::string std() const { return std::string(view()); }
  // Zero-terminated text (interned data keeps its terminator); "" for the invalid atom.
  const char* c_str() const noexcept { return d_ ? d_->bytes : ""; }
  const StringData* data() const noexcept { return d_; }

  bool operator==(const Atom& o) const noexcept { return d_ == o.d_; }
  size_t hash() const noexcept { return reinterpret_cast<size_t>(d_) >> 4; }

 private:
  static const StringData* intern(std::string_view text);
  const StringData* d_ = nullptr;
};

}  // namespace rt

template <>
struct std::hash<rt::Atom> {
  size_t operator()(const rt::Atom& a) const noexcept { return a.hash(); }
};
