#pragma once
// A drifting, tiled fog over the game picture. The texture (repeating every
// 256 pixels, filling 512 x 512) scrolls by (dx, dy) per frame unit, stays
// locked to the world as the camera (`area`, the area's renderer) moves,
// and cancels the world's zoom (the scaleX of the game container's first
// child) so its pixels stay screen pixels. With `bounds` (a world rectangle
// in pixels) it has its full alpha only while the player (or the vehicle
// ridden) stands inside, fading out over 256 pixels to the sides and 144
// above and below; a dead player leaves the alpha as it is.
//
// It steps on the stage's own "enterFrame" (also while the game is paused)
// with the frame hub's last delta, from being added to the stage until it
// leaves it; back on the stage it goes on from the same scroll.

#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::effects {

class Fog : public platform::display::Sprite {
 public:
  RT_CLASS(Fog)

  static constexpr double PERIOD = 256;    // the texture repeats
  static constexpr double SIZE = 512;      // the filled square
  static constexpr double FADE_X = 256;    // fade-out distance beside the bounds
  static constexpr double FADE_Y = 144;    // above and below them

  explicit Fog(rt::EmptyTag) {}
  Fog(const rt::Ref<platform::display::DisplayObject>& area, const rt::String& image, double alpha, double dx,
      double dy, const rt::Ref<platform::geom::Rectangle>& bounds);

  rt::Ref<platform::display::DisplayObject> area;
  rt::Ref<platform::display::Sprite> inner;
  double _x = 0;
  double _y = 0;
  double dx = 0;
  double dy = 0;
  double _alpha = 0;
  rt::Ref<platform::geom::Rectangle> bounds;
  // The image path the texture was loaded from.
  rt::String image;

  // The uniform [0, 1) source of the starting phase; rt::Math::random unless a test sets one.
  static double (*__random)();

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void enter_frame(const rt::Ref<rt::Event>& event);

 private:
  rt::Subscription frame_;
};

}  // namespace mining::effects
