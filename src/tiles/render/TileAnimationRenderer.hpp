#pragma once
// The sprite that shows tile animations. It holds a tile, shows one named
// animation at a time and keeps every animation it has shown as a cached
// child container (a hub-stepped keyframe sprite): the renderers of the
// behind-appends, one layer per frame, then the other appends' renderers.
// Exactly one frame layer of the shown container is visible. The owner
// chooses the frame (setFrame, incFrame); the players add a clock.
//
// Time: the shown animation's time is deltaFrame * frame (deltaFrame =
// speed / 60); getMaxFrame is its total length / deltaFrame (1 without a
// definition). When that is not a finite number above 0 (speed 0, a speed
// or lengths that are not numbers, all lengths 0) the position stays 0 and
// setFrame reports no change.
//
// setAnimation(name, anchorX, anchorY) does nothing for the name already
// shown or without a tile. A name without a definition shows "single"; when
// that is missing too ("No Animation found: single") the container is empty
// and shows nothing. Appends are built by renderers of their own, at most
// MAX_APPEND_DEPTH deep: deeper appends (a cycle in the data) are left out
// with a log line.
//
// Colour rule (containers and append renderers): no text is white, a key of
// `colors` gives its entry, else the text is read as hexadecimal (not a
// number: white); white with scale 1 leaves the colour transform alone,
// anything else sets the multipliers to channel * scale / 255.

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/TileAnimation.hpp"

namespace tiles::render {

class TileAnimationRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(TileAnimationRenderer)

  static constexpr int32_t MAX_APPEND_DEPTH = 8;

  TileAnimationRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend = true);

  int32_t current = 0;
  double frame = 0;
  double deltaFrame = 0;
  rt::Ref<rt::Object> tile;
  bool allowAppend = true;
  int32_t startAnimIndex = 0;
  rt::Ref<rt::StringMap<int32_t>> colors;
  rt::Ref<rt::Object> offsets;  // a string map of tile offsets, or null
  rt::Ref<rt::StringMap<rt::Ref<lerps::LerpSpriteFL>>> anim_cache;
  rt::String animation;
  int32_t sprite_offset = 0;
  rt::Ref<lerps::LerpSpriteFL> anim_sprite;
  rt::Ref<TileAnimation> anim;
  rt::Ref<rt::Array<rt::Ref<TileAnimationRenderer>>> append;

  virtual void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0);
  virtual void clear(const rt::String& name);
  virtual bool setFrame(double position, bool loop = false);

  void clearAll();
  double getMaxFrame() const;
  // getMaxFrame when it is a finite number above 0, else 1: the length of the
  // shown animation in frames, safe to divide by and to wait for.
  double getShownLength() const;
  // The frame a requested position settles on for an animation of max frames:
  // wrapped into [0, max) when looping, else clamped to [0, max]; 0 when max is
  // not a positive finite number or the position is NaN.
  static double settleFrame(double position, double max, bool loop);
  bool incFrame(double amount, bool loop = false) { return setFrame(frame + amount, loop); }

  // The colour rule applied to a sprite.
  void applyColor(platform::display::DisplayObject& target, const rt::String& color, double scale) const;

 private:
  int32_t depth_ = 0;  // how deep this renderer sits in a chain of appends
};

}  // namespace tiles::render
