#pragma once
// A layered figure of a "layers" definition shown live at one frame instead
// of baked: one display object per layer, recoloured (red, green and blue
// times channel / 163, through the objects' colour transforms) and restyled
// in place when a named colour or tile offset changes.
//
// `colors` lists, per colour name, the layer objects recoloured by it;
// `offsets`, per offset name, the OffsetSprites that follow it. A layer with
// an "offset" (when offsets are given) is an OffsetSprite; any other layer is
// the animation's layer for the frame. Later layers lie over earlier ones.
//
// Frames: addLayer shows the frame current at time frame + 1 and shows the
// layer exactly at the frames a bake paints (frame < floor(total + 0.5)), so
// a preview at any frame matches that cell of the baked figure, including a
// one-step layer at frame 0. addOffsetLayer shows the frame current at time
// `frame` and leaves the layer out from the animation's total on.

#include <cstdint>

#include "orvexfl/LayerManager.hpp"
#include "orvexfl/OffsetSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl {

class Preview : public platform::display::Sprite {
 public:
  RT_CLASS(Preview)

  using Colors = LayerManager::Colors;
  using Offsets = LayerManager::Offsets;

  Preview(const rt::String& id, const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets, int32_t frame = 0);

  rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::Ref<platform::display::DisplayObject>>>>> colors;
  rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::Ref<OffsetSprite>>>>> offsets;

  void addLayer(const rt::Ref<rt::Xml>& layer, int32_t frame, const rt::Ref<Colors>& colors,
                const rt::Ref<Offsets>& offsets);
  void addOffsetLayer(const rt::String& colorName, const rt::String& offsetName, const rt::Ref<Colors>& colors,
                      const rt::Ref<Offsets>& offsets, const rt::Ref<tiles::TileAnimation>& animation,
                      int32_t frame = 0);
  void setColor(const rt::String& name, int32_t color);
  void setOffset(const rt::String& name, const rt::Ref<TileOffset>& offset);

  // Sets the object's red, green and blue multipliers from `color`.
  static void recolor(platform::display::DisplayObject& object, int32_t color);

 private:
  void addColored(const rt::Ref<platform::display::DisplayObject>& object, const rt::String& colorName,
                  const rt::Ref<Colors>& colors);
};

}  // namespace orvexfl
