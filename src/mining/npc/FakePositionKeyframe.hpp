#pragma once
// Keyframe kind: the x and y position of a scripted move (camera pans,
// scene tweens). It blends and writes like PositionKeyframe (whole pixels
// while PositionKeyframe::ROUND is set) but is a kind of its own, so it runs
// on a track of its own: the camera's follow (which retargets the plain
// position track) leaves a scripted move alone, and the area renderer does
// not recentre while one runs. Its text form is the position keyframe's
// ("POS frame [x,y]").

#include "lerp/PositionKeyframe.hpp"

namespace mining::npc {

class FakePositionKeyframe : public lerps::PositionKeyframe {
 public:
  RT_CLASS(FakePositionKeyframe)

  explicit FakePositionKeyframe(double x = 0, double y = 0) : PositionKeyframe(x, y) {}
  explicit FakePositionKeyframe(rt::EmptyTag) : PositionKeyframe(rt::EmptyTag{}) {}

  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  bool applyBetween(lerps::LerpTrack& track, const lerps::Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  rt::String toString() override;
};

}  // namespace mining::npc
