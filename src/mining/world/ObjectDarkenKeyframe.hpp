#pragma once
// A keyframe that animates a world object's own `darkness` instead of a
// property of the sprite that runs the animation: the sprite passed to
// setFromObject and apply is ignored (it may be null), and apply sets the
// value through the object's `set_darkness`, which re-tints its renderer.
// It has a track of its own, so it runs beside a plain darken animation of
// the sprite. Tooltip objects use it for their highlight.

#include "lerp/Keyframe.hpp"
#include "mining/world/BaseObject.hpp"

namespace mining::world {

class ObjectDarkenKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(ObjectDarkenKeyframe)

  explicit ObjectDarkenKeyframe(rt::Ref<BaseObject> object, double darken = 1.0);
  explicit ObjectDarkenKeyframe(rt::EmptyTag) {}

  double darken = 1.0;
  rt::Ref<BaseObject> object;

  // Copies darken and object of another ObjectDarkenKeyframe (null or
  // another kind throws); not the frame.
  void set(const rt::Ref<lerps::Keyframe>& k) override;
  // darken = the object's present darkness.
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& sprite) override;
  // A keyframe of the same object, darken blended through the track's
  // interp (a null result gives 1.0); frame 0.
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& track, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& sprite) override;
  rt::String toString() override;

  // The blended keyframe is reported to the cycle collector: it holds the
  // object, whose sprite's track holds this keyframe.
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;
  bool __holdsRefs() const override;

 private:
  rt::Ref<ObjectDarkenKeyframe> blended_;
};

}  // namespace mining::world
