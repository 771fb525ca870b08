#pragma once
// The clock of the HUD: a face, a hand and a centre cap (three tiles, each
// left out when not registered); the hand shows the time of day. It has
// rotation 0 at noon and turns back 15 degrees per game hour (a full turn
// in 24 hours), snapped to whole steps of `degrees`. It steps on the stage's
// own frame, so it keeps going while the world is paused.
//
// The icons are drawn at the hand tile's centre offset, so the hand turns
// about its tile's centre; the sprite is placed so that such an icon has
// its top-left corner at (2, Tile.SIZE) of the parent. Without a hand tile
// there is no hand and nothing turns. A step that is not a number above 0
// counts as 1 degree.
//
// `back`, `hand` and `top` keep the tile names it was made with.

#include "lerp/LerpSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class ClockRenderer : public lerps::LerpSprite {
 public:
  RT_CLASS(ClockRenderer)

  ClockRenderer(const rt::String& back, const rt::String& hand, const rt::String& top, double degrees = 1);
  explicit ClockRenderer(rt::EmptyTag) {}

  rt::Ref<platform::display::DisplayObject> hands;
  double rot = 0;
  double degrees = 1;

  rt::String back;
  rt::String hand;
  rt::String top;

  void advanceFrame(double delta) override;
  // Turns the hand to the current time of day.
  void updateHand();
  // The hand's rotation at `hours` for steps of `degrees`.
  static double handRotation(double hours, double degrees);
};

}  // namespace mining::renderer
