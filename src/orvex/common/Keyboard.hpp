#pragma once
// An on-screen keyboard layout: key caps by key name. Layout files are small
// XML documents; only the direct children named "key" of the root element
// are read, in document order (see Key::load), and a "key" without a "name"
// is skipped. Two keys of one name: the later one wins. Users read and add
// entries of `keys` directly.
//
// parse() reads a layout from its text; parseOrEmpty() is the form for a
// layout the program cannot start without: a missing or malformed file is
// traced and gives an empty layout, so every lookup falls back to the
// default key.

#include <pugixml.hpp>

#include "orvex/common/Key.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common {

class Keyboard : public rt::Object {
 public:
  // An empty layout.
  Keyboard() : keys(rt::make<rt::StringMap<rt::Ref<Key>>>()) {}
  // The layout under an XML root element; keeps no reference to the XML.
  // A "key" whose first child is an element throws (see Key::load).
  explicit Keyboard(const pugi::xml_node& root);

  rt::Ref<rt::StringMap<rt::Ref<Key>>> keys;

  // The layout in an XML text (UTF-8), read in the verbatim mode of rt::Xml:
  // white-space text and comments are kept as nodes, so the first child of a
  // "key" element is what the file has there; entities stay as written (key
  // labels go through Lang::escape). Text that is not well-formed XML, or has
  // no root element, throws "Invalid keyboard layout: " + the reason and its
  // line and column.
  static rt::Ref<Keyboard> parse(const rt::String& xml);
  // parse(), except that a null text (the file is missing) or any error is
  // traced as "Keyboard layout <path> ..." and gives an empty layout.
  static rt::Ref<Keyboard> parseOrEmpty(const rt::String& xml, const rt::String& path);

  RT_CLASS(Keyboard)
};

}  // namespace orvex::common
