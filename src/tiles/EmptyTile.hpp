#pragma once
// A tile that draws nothing and measures Tile.SIZE either way, for renderers
// that need a tile when the animation brings its own or nothing is to be
// drawn. One shared instance, made by whoever first finds it null.

#include "orvexfl/TileDrawer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace tiles {

class EmptyTile : public rt::Object, public orvexfl::TileDrawer {
 public:
  RT_CLASS(EmptyTile)

  EmptyTile() = default;

  static rt::Ref<EmptyTile> instance;
  // The shared instance, made on first use.
  static const rt::Ref<EmptyTile>& get();

  int32_t getTileWidth(int32_t, int32_t) const;
  int32_t getTileHeight(int32_t, int32_t) const;
  void render(rt::Function*, orvexfl::TileLayer*, double, double, int32_t, int32_t) {}

  void renderTile(rt::Function*, orvexfl::TileLayer*, double, double, int32_t, int32_t) override {}
  int32_t drawerWidth(int32_t c, int32_t r) override { return getTileWidth(c, r); }
  int32_t drawerHeight(int32_t c, int32_t r) override { return getTileHeight(c, r); }
};

}  // namespace tiles
