#pragma once
// One key cap of an on-screen keyboard layout: its size, its label and an
// optional icon. The key display picks the cap image by type + 1 and knows
// the icons "up_arrow", "down_arrow", "left_arrow" and "right_arrow".

#include <cstdint>
#include <utility>

#include <pugixml.hpp>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Key : public rt::Object {
 public:
  Key() = default;
  Key(int32_t type, rt::String text, rt::String icon) : type(type), text(std::move(text)), icon(std::move(icon)) {}

  int32_t type = 0;  // 0 normal, 1 medium, 2 large
  rt::String text;   // the label, cleaned of entities, written line breaks and outer blanks
  rt::String icon;   // null when the key has none

  // Builds a key from a "key" element: "type" "medium" gives 1 and "large" 2
  // (exact, case-sensitive), anything else or none 0; the label is the value
  // of the element's first child node through Lang::escape, or "" without children; the
  // "icon" attribute as written, or null. A first child that is itself an
  // element has no value: that throws "Bad node type, unexpected Element".
  static rt::Ref<Key> load(const pugi::xml_node& element);

  RT_CLASS(Key)
};

}  // namespace orvex::common
