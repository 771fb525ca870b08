#pragma once
// A light definition: what a glowing thing (structure, placed object, item
// lying in the world, projectile, character, companion) shows. Read once
// from the definition's light element and shared by every Light made from it;
// only `cached` changes afterwards (the first Light fills it with the resolved
// tile).
//
// The element is read through its `get` and `exists` operations: an rt::Xml
// element, an orvexfl::IXml view or any object answering those by name.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

class LightInfo : public rt::Object {
 public:
  RT_CLASS(LightInfo)

  // Reads the light element (null reads as an element without attributes).
  explicit LightInfo(const rt::Ref<rt::Object>& element);
  explicit LightInfo(rt::EmptyTag) {}

  // Name of the tile whose icon the light shows.
  rt::String tile;
  // Tint 0xRRGGBB; white (no tint) when the element gives none.
  int32_t color = 0xFFFFFF;
  bool flicker = false;
  double fps = 10;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // The element itself: owners read further attributes from it (attr).
  rt::Ref<rt::Object> xml;
  // Tile animation to play, or null.
  rt::String animation;
  // The resolved tile, filled by the first Light of this definition.
  rt::Ref<tiles::Tile> cached;

  // The tile named by `tile` (logging "No Tile found: " for an unknown name),
  // or null; does not fill `cached`.
  rt::Ref<tiles::Tile> makeTile();

  // Attribute text of the kept element (null when absent or without one).
  rt::String attr(const rt::String& name) const;
  bool hasAttr(const rt::String& name) const;

  // The same reads on any element object.
  static rt::String attrOf(const rt::Ref<rt::Object>& element, const rt::String& name);
  static bool existsOf(const rt::Ref<rt::Object>& element, const rt::String& name);
};

}  // namespace mining::world
