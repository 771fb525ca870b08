#pragma once
// A full-screen iris: a black ellipse (the image "data/ui/ellipse.png",
// white inside, transparent outside, centred on the sprite's origin and
// continued by its edge pixels over a rectangle of 16 x the application's
// size) closes from scale 1.5 to 0.125 onto a point of the screen over
// `time` frames, while the black overlay `dark` darkens the last 20 frames;
// the callback runs once on the black screen; then the iris opens again
// over `time` frames and removes itself. The point is the middle of the
// application area moved by the offsets x, y. The ellipse sprite fades in
// over its first 10 frames and out over the last 10 of the opening.
//
// The callback and the flag TouchAdapter.__is_action_key are handled as in
// FadeOut (taken and cleared before the call; the flag as it was at
// construction, restored by a scope guard).

#include "lerp/LerpSprite.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "platform/display/BitmapData.hpp"

namespace orvexfl::transition {

class EllipseFade : public Transition {
 public:
  RT_CLASS(EllipseFade)

  static constexpr const char* IMAGE = "data/ui/ellipse.png";

  EllipseFade(const rt::Ref<rt::Function>& func, int32_t time, double x = 0, double y = 0);

  rt::Ref<lerps::LerpSprite> dark;
  rt::Ref<rt::Function> func;
  bool __is_action_key = false;

  void finish(int32_t time);
  void runComplete();
  void onEmptySelect() override;

  // The iris image as the asset layer hands it out; a missing image gives a
  // blank 1 x 1 image (the asset layer reports it).
  static rt::Ref<platform::display::BitmapData> image();
};

}  // namespace orvexfl::transition
