#pragma once
// A named colour choice of a player's looks (skin, hair, eyes, ...), in the
// list of its type. The lists by type are a static registry filled from the
// "colors" data; two types can share one list ("equals").

#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {

class ColorInfo : public rt::Object {
 public:
  ColorInfo(int32_t i, rt::String id, rt::String type, int32_t color);
  explicit ColorInfo(rt::EmptyTag) {}

  using List = rt::Array<rt::Ref<ColorInfo>>;

  int32_t i = 0;
  rt::String id;
  rt::String type;
  // 0xRRGGBB
  int32_t color = 0;

  static rt::Ref<rt::StringMap<rt::Ref<List>>> colors;
  static void load(const rt::Ref<rt::Xml>& element);
  // The list of `type`: a new unstored list for a null type or before any
  // load; a new list stored under an unknown type.
  static rt::Ref<List> get(const rt::String& type);
  static void reset();

  RT_CLASS(ColorInfo)
};

}  // namespace mining
