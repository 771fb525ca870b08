#pragma once
// The registry of named fonts and the default font. Both hold observable
// values (Mutable) whose value is a Font, so text that holds an entry follows
// a font that a language switch, a mod or a data reload replaces.
//
// `font_map`: font id -> Mutable, filled by the data loader's "font" element
// (the entry is made on first use, then the loaded font is set into it).
// `defaultFont`: made at start-up without a value; the language tables set
// the current language's font into it, and text given no font of its own
// follows it. No instances.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::text {

class FontManager : public rt::Object {
 public:
  RT_CLASS(FontManager)

  static rt::Ref<rt::StringMap<rt::Ref<common::mutables::Mutable>>> font_map;
  static rt::Ref<common::mutables::Mutable> defaultFont;

 private:
  FontManager() = default;
};

}  // namespace orvex::text
