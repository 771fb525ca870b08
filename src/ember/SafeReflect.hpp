#pragma once
// Field access by name for scripts, with three reserved pieces of text
// rewritten first: every "application" becomes "_app", then every "window"
// becomes "_win", then every "__" becomes "uu". So a name a script writes
// never reaches the platform's access by name as one of those reserved
// names; reading a name no field has gives null as usual.
//
// Statics only, no state. The interpreter escapes the names it reads and
// writes (through escapeAtom, which answers from a cache), the event-script
// layer escapes the method name of its "run" element.

#include <vector>

#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace ember {

class SafeReflect : public rt::Object {
  SafeReflect() = default;  // statics only

 public:
  // The name after the three replacements (each over the whole text, left to
  // right, without overlaps; case-sensitive). Null stays null.
  static rt::String escape(const rt::String& name);
  // The same for an interned name. Names that need no change (nearly all)
  // come back as they are without any allocation; the others are computed
  // once and kept.
  static rt::Atom escapeAtom(rt::Atom name);
  // True when escape would change the text.
  static bool needsEscape(std::string_view name) noexcept;

  // The object's field of the escaped name (plain read; methods read as
  // bound functions; unknown names give null).
  static rt::Dynamic field(const rt::Dynamic& o, const rt::String& name);
  // The same through the property's getter when it has one.
  static rt::Dynamic getProperty(const rt::Dynamic& o, const rt::String& name);
  static bool hasField(const rt::Dynamic& o, const rt::String& name);
  static void setField(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
  static void setProperty(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
  // The field names exactly as the platform lists them, neither escaped nor filtered.
  static rt::Ref<rt::Array<rt::String>> fields(const rt::Dynamic& o);

  RT_CLASS(SafeReflect)
};

}  // namespace ember
