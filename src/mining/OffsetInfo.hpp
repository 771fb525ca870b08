#pragma once
// A named tile-offset choice of a player's looks (which variant of a body
// part is drawn), in the list of its type. The lists by type are a static
// registry filled from the "offsets" data; two types can share one list
// ("equals"). A type that asks for a hidden choice keeps exactly one hidden
// entry, always last.

#include "orvexfl/TileOffset.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {

class OffsetInfo : public rt::Object {
 public:
  OffsetInfo(int32_t i, rt::String id, rt::String type, rt::Ref<orvexfl::TileOffset> offset, rt::Ref<rt::Xml> xml);
  explicit OffsetInfo(rt::EmptyTag) {}

  using List = rt::Array<rt::Ref<OffsetInfo>>;

  int32_t i = 0;
  rt::String id;
  rt::String type;
  rt::Ref<orvexfl::TileOffset> offset;
  rt::Ref<rt::Xml> xml;

  static rt::Ref<rt::StringMap<rt::Ref<List>>> offsets;
  static void load(const rt::Ref<rt::Xml>& element);
  // As ColorInfo::get.
  static rt::Ref<List> get(const rt::String& type);
  // The first entry of the type whose offset matches `offset`, or null.
  static rt::Ref<OffsetInfo> getFromOffset(const rt::String& type, const rt::Ref<orvexfl::TileOffset>& offset);
  static void reset();

  RT_CLASS(OffsetInfo)
};

}  // namespace mining
