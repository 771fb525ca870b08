#pragma once
// A tile animation: frames in play order, each a picture of the tile's sheet
// (the tile's own cell shifted by the frame's column and row), and `cdf`, the
// running sums of their lengths (element i: frames 0..i); the total length is
// the last element. The registry `anims` (null until the first registration,
// never reset) maps ids to definitions; a second registration logs
// "Overwrite Animation: " + id and wins, "equals" binds an id to whatever is
// registered under another id at that moment.
//
// The "animation" element: attributes "tile", "offset", "color",
// "colorScale", "rotate", "scale"; a strip of frames from "count" (across)
// and/or "countY" (down) with "x", "y", "visible", "length", "offsetX",
// "offsetY", "parentX", "parentY", "repeat", "glow"; then "frame" children
// (with "count", "reverse", "repeat" and the frame attributes) and "append"
// children. "shift" rotates the list (by shift mod the frame count), then
// "reverse" reverses it. No frames gives one invisible frame of length 1 and
// the log "Warning: Zero-length animation: " + id. At most MAX_FRAMES frames
// are made (more is logged and left out), so no count or repeat in the data
// can hold loading up.
//
// Frame for a time t: the last frame from the total length on, else the
// lowest frame whose running length is at least t.

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Append.hpp"
#include "tiles/Frame.hpp"

namespace tiles {

class Tile;

class TileAnimation : public rt::Object {
 public:
  RT_CLASS(TileAnimation)

  static constexpr int32_t MAX_FRAMES = 10000;

  TileAnimation(const rt::String& id, const rt::Ref<rt::Xml>& element);
  ~TileAnimation() override;

  rt::String id;
  rt::Ref<rt::Array<rt::Ref<Frame>>> frames;
  rt::Ref<rt::Array<double>> cdf;
  rt::Ref<rt::Array<rt::Ref<Append>>> append;
  rt::Ref<Tile> tile;
  rt::String offset;
  rt::String color;
  double colorScale = 1;
  double rotate = 0;
  double scale = 1;

  static rt::Ref<rt::StringMap<rt::Ref<TileAnimation>>> anims;

  static void setAnimation(const rt::String& id, const rt::Ref<rt::Xml>& element);
  // Counts the definitions made through setAnimation, so that names looked up
  // once can tell that the registry has changed since.
  static inline uint64_t generation = 0;
  static rt::Ref<TileAnimation> get(const rt::String& id);
  // The registered definition without a message (null when absent).
  static rt::Ref<TileAnimation> find(const rt::String& id);

  // A display object for one frame: `tile` is anything answering render,
  // getTileWidth and getTileHeight (by name); the anchors are multiples of
  // its size; `offsets` maps names to tile offsets (hidden, offset, tile).
  rt::Ref<platform::display::DisplayObject> createLayerForFrame(const rt::Dynamic& tile, int32_t frameIndex,
                                                               double anchorX = 0, double anchorY = 0,
                                                               const rt::Ref<rt::Object>& offsets = nullptr) const;

  double totalLength() const { return cdf->items().empty() ? 0 : cdf->items().back(); }
  // The frame shown at time t (length units).
  int32_t frameForTime(double t) const;
};

}  // namespace tiles
