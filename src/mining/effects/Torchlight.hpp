#pragma once
// Flickering light sprites and the still or animated light icon.
//
// Interim: a recording stand-in. A Torchlight layer keeps its light source,
// scale and rotation speed and draws nothing; `create` gives an empty sprite
// placed where the icon would stand (its origin at the offsets) and, while a
// test asks for it, records every call in `created`. The drawing comes with the ambient effects.

#include <cstdint>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::effects {

class Torchlight : public platform::display::Sprite {
 public:
  RT_CLASS(Torchlight)

  // A flickering layer for the light source (a LightInfo), added to parent
  // when one is given.
  Torchlight(const rt::Ref<platform::display::DisplayObjectContainer>& parent, const rt::Dynamic& source,
             double scale = 1.0, double rotationSpeed = 1.0);
  explicit Torchlight(rt::EmptyTag) {}

  rt::Dynamic source;
  // The display object the light stands on (hit effects), or null.
  rt::WeakRef<platform::display::DisplayObject> follow;
  rt::Ref<platform::display::DisplayObject> get_follow() const { return follow.lock(); }
  void set_follow(const rt::Ref<platform::display::DisplayObject>& d) { follow = d; }
  double scale = 1.0;
  double rotationSpeed = 1.0;
  // Where the layer stands: offsets from `follow`, or, without one, the
  // layer's own position (kept up by whoever moves the light, e.g. a
  // vehicle's seat).
  double offX = 0;
  double offY = 0;

  // While not null (a test sets it to an empty array), every call of create
  // appends one record {tile, offsetX, offsetY, animation, fps, scale,
  // sprite}, oldest first. Null at start, so a running game keeps nothing.
  static rt::Ref<rt::DynArray> created;

  // A flickering light of `light` (a LightInfo) that follows `target`, not
  // yet added anywhere (the caller adds it to a light layer).
  static rt::Ref<Torchlight> following(const rt::Ref<platform::display::DisplayObject>& target,
                                       const rt::Dynamic& light);

  // The sprite of a light icon: the tile's icon (or the named animation at
  // fps frames per second) centred on the origin and shifted by the offsets.
  static rt::Ref<platform::display::Sprite> create(const rt::Ref<tiles::Tile>& tile, int32_t offsetX, int32_t offsetY,
                                                   const rt::String& animation, double fps, double scale = 1.0);

  // ---- The lights a player sprite's layer shows (its equipment light) ----
  // Every light the layer shows, first the one it was made with (or the
  // last `update`); `source` stays the first.
  rt::Ref<rt::DynArray> lights;
  // Replaces all the layer's lights with this one.
  void update(const rt::Dynamic& light);
  // Adds one more light to the layer.
  void add(const rt::Dynamic& light);
};

}  // namespace mining::effects
