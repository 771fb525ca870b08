#pragma once
// An autotile rule set: groups of rules (TilePos). Drawing a piece with a
// neighbour mask draws, for each group in order, the first rule of the group
// that matches, so later groups lie over earlier ones.
//
// The "autotile" element: "id"; its direct "tile" children form the first
// group (when there is one), each "group" child one further group of its
// "tile" children (an empty group is dropped).
//
// The registry `autotiles` is null until the first registration and after a
// data reload; a second definition logs "Overwrite Autotile: " + id and wins;
// get of a missing id logs "No Autoile found: " + id.

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TilePos.hpp"

namespace tiles {

class Autotile : public rt::Object {
 public:
  RT_CLASS(Autotile)

  explicit Autotile(const rt::Ref<rt::Xml>& element);

  rt::Ref<rt::Array<rt::Ref<rt::Array<rt::Ref<TilePos>>>>> groups;

  static rt::Ref<rt::StringMap<rt::Ref<Autotile>>> autotiles;

  static void setAutotile(const rt::Ref<rt::Xml>& element);
  static rt::Ref<Autotile> get(const rt::String& id);
  static void reset() { autotiles = nullptr; }

  void render(int32_t mask, orvexfl::TileLayer* layer, double px, double py, orvexfl::AutoTileBitmap* sheet,
              int32_t col, int32_t row);
};

}  // namespace tiles
