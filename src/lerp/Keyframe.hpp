#pragma once
// One keyframe: the value one property kind of a display object should reach,
// and the frame on its track's time line at which it is reached. The kinds
// (AlphaKeyframe, XKeyframe, ...) implement the six operations below; a
// LerpTrack drives them (see LerpTrack.hpp).
//
// Operations, in slot order:
//  set(k)            copies every value field of k (same kind) into this one; not the frame
//  setFromObject(o)  reads the display object's current value of the property
//  getFrame()        the frame number
//  setFrame(f)       sets the frame number
//  interp(i, k, t)   a new keyframe between this one (t = 0) and k (t = 1), each value field
//                    blended by the interpolator's interp(a, b, t) (the track passes itself)
//  apply(o)          writes this keyframe's value onto the display object
//
// Errors are the runtime's: a null keyframe, target or interpolator is
// "Null Object Reference", a keyframe of another kind "Invalid Cast", an
// interpolator without an `interp` member "Null Function Pointer".

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace lerps {

class LerpTrack;

class Keyframe : public rt::Object {
 public:
  RT_CLASS(Keyframe)

  Keyframe() = default;
  explicit Keyframe(rt::EmptyTag) {}

  // The frame at which this keyframe's values hold: 0 when made; the track
  // sets it (0 for the start keyframe, the duration for the target).
  int32_t frame = 0;

  virtual void set(const rt::Ref<Keyframe>& k) = 0;
  virtual void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) = 0;
  int32_t getFrame() const { return frame; }
  void setFrame(int32_t f) { frame = f; }
  virtual rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k,
                                   double t) = 0;
  virtual void apply(const rt::Ref<platform::display::DisplayObject>& obj) = 0;

  // The track's own step between its two keyframes: writes the blend of this
  // keyframe and k at t (each value through the track's interp) straight onto
  // the target, without making the in-between keyframe, and returns true.
  // It does so only when this keyframe and k are exactly of the kind that
  // implements it; otherwise (and in this base) it returns false and the
  // track applies what interp makes.
  virtual bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                            const rt::Ref<platform::display::DisplayObject>& obj) const;

  // Whole pixels as the keyframes round them: floor(v + 0.5).
  static double round(double v) { return std::floor(v + 0.5); }

 protected:
  // The interpolator of one interp call, resolved once: a LerpTrack is called
  // directly, any other object through its `interp` member by name.
  class Blend {
   public:
    explicit Blend(const rt::Ref<rt::Object>& interpolator);
    double operator()(double a, double b, double t) const;

   private:
    rt::Object* obj_;
    LerpTrack* track_;
  };

  // Whether this keyframe and k are both exactly of class T.
  template <class T>
  bool exactly(const Keyframe& k) const {
    const rt::ClassInfo* c = &T::__staticClass();
    return __class() == c && k.__class() == c;
  }
  // k as a keyframe of kind T: "Null Object Reference" for null, "Invalid
  // Cast" for another kind.
  template <class T>
  static const T& same(const rt::Ref<Keyframe>& k) {
    if (!k) rt::throwString(rt::kNullObjectReference);
    if (k->__class() == &T::__staticClass()) return static_cast<const T&>(*k);
    const T* p = dynamic_cast<const T*>(k.get());
    if (!p) rt::throwString(rt::kInvalidCast);
    return *p;
  }

  // The target as a sprite: "Null Object Reference" for null, "Invalid Cast"
  // for a display object that is not a sprite.
  static platform::display::Sprite& spriteOf(const rt::Ref<platform::display::DisplayObject>& obj);

  // The text form of a float (at most 15 significant digits, no trailing zeros).
  static std::string num(double v);
};

}  // namespace lerps
