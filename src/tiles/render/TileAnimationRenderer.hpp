#pragma once
// The renderer that shows one tile animation: a keyframe sprite stepped by
// the frame hub (LerpSpriteFL) with the current animation definition, its
// name, the position in frames and the sprite that shows the frames.
//
// This build carries what the modal transitions use of it: the fields, the
// constructor, setAnimation and setFrame with the animation's length. The
// drawing of the frames, the animation registry of the tile engine and the
// animation players come with the tile engine; until then definitions are
// looked up in `__definitions` (id to an object with `cdf`, a list of
// numbers whose last entry over `deltaFrame` is the length in frames).
//
// setAnimation(name): when name differs from `animation` and there is a
// tile: `animation` = name, `anim` = the definition (a trace
// "No Animation found: " + name when there is none), and the layer sprite
// `anim_sprite` is made (or kept) as a child.
// setFrame(f, loop): length L = 1 without a definition, else the last entry
// of `cdf` / `deltaFrame` (0 when `cdf` is empty); nothing while there is no
// `anim_sprite`; otherwise f clamped to 0..L (or wrapped, f - floor(f / L) *
// L, with loop) becomes `frame` when it differs.

#include "lerp/LerpSpriteFL.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/StringMap.hpp"

namespace tiles::render {

class TileAnimationRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(TileAnimationRenderer)

  // speed / 60 becomes deltaFrame; allowAppend is kept for the tile engine.
  explicit TileAnimationRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend = true);

  rt::Ref<rt::Object> tile;
  double deltaFrame = 0;
  bool allowAppend = true;
  double frame = 0;
  rt::Ref<rt::Object> anim;  // the current definition, or null
  rt::String animation;       // the name given to the last setAnimation
  rt::Ref<platform::display::Sprite> anim_sprite;

  // Stand-in registry of animation definitions by id.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Object>>> __definitions;

  virtual void setAnimation(const rt::String& name);
  virtual void setFrame(double f, bool loop);
  // The animation's length in frames.
  double length() const;
};

}  // namespace tiles::render
