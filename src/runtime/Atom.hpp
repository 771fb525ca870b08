#pragma once
// Interned name: one immortal string per distinct text, compared and hashed
// by pointer. Field and method names of reflection, record fields and
// script identifiers are atoms, so a lookup by name is a pointer-keyed hash.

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

  static Atom fromData(const StringData* d) noexcept {
    Atom a;
    a.d_ = d;
    return a;
  }

  bool valid() const noexcept { return d_ != nullptr; }
  std::string_view view() const noexcept { return d_ ? std::string_view(d_->bytes, d_->size) : std::string_view(); }
  // The name as a String; interned data is immortal, so this costs no copy.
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
