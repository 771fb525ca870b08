#pragma once
// The sprite of an animal pen, composed from the layers its definition
// lists in its "sprite" children, in document order (later layers drawn
// over earlier ones), and last an item bubble showing a random ripe
// product. Layer elements:
// - "self": the pen's own building sprite, made as any structure's;
// - "animal" with "i": the sprite of slot i (the animal's own, made once
//   and kept in the animal; the first slot's leads its herd);
// - "tile" with "x", "y", "animation" (default "single"): an animation of
//   the definition's tile graphics, read "x", "y" cells further on, looping
//   at 10 frames a second.
// Any layer may carry "offsetX"/"offsetY" (its place in the sprite) and
// showUnpowered="false" (shown only while the pen has power). Elements of
// other names, an "animal" index that names no slot and a "tile" layer of
// a pen without tile graphics draw nothing.

#include "lerp/LerpSpriteFL.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::renderer {
class ItemBubble;
}

namespace mining::structure {

class Pen;

class PenRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(PenRenderer)

  explicit PenRenderer(const rt::Ref<Pen>& pen);

  rt::Ref<Pen> pen;
  // The layers shown only while the pen can function.
  rt::Ref<rt::Array<rt::Ref<platform::display::DisplayObject>>> unpowered;
  // Whether the pen could function at the last update.
  bool wasPowered = false;
  // The bubble of ripe products (the last child).
  rt::Ref<renderer::ItemBubble> bubble;

  // The layers of one "sprite" element.
  void addSprite(const rt::Ref<rt::Xml>& element);
  // Shows or hides the power-dependent layers when the power changed.
  void updatePowered(bool powered);

 private:
  rt::Ref<platform::display::DisplayObject> makeLayer(const rt::Ref<rt::Xml>& layer);
};

}  // namespace mining::structure
