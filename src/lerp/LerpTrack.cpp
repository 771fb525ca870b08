#include "lerp/LerpTrack.hpp"

namespace lerp {

bool LerpTrack::advanceFrame(const rt::Ref<platform::display::DisplayObject>& obj, double delta,
                             const rt::Ref<Callbacks>& complete) {
  if (!from || !to) return false;
  frame += delta;
  if (frame < 0) frame = 0;
  rt::Ref<Keyframe> keep;
  Keyframe* k = shownAt(frame, keep);
  k->apply(obj);
  if (k != to.get()) return true;
  from = nullptr;
  to = nullptr;
  frame = 0;
  if (onComplete) {
    rt::Ref<rt::Function> cb = std::move(onComplete);
    onComplete = nullptr;
    if (complete) complete->push(std::move(cb));
  }
  return false;
}

Keyframe* LerpTrack::shownAt(double f, rt::Ref<Keyframe>& keep) {
  double f0 = from->getFrame();
  double f1 = to->getFrame();
  if (f <= f0) return from.get();
  if (f >= f1) return to.get();
  double t = (f - f0) / (f1 - f0);
  const rt::ClassInfo* kind = from->__class();
  if (!between_ || between_->__class() != kind) between_ = rt::cast<Keyframe>(kind->createEmpty());
  if (from->interpInto(*this, *to, t, *between_)) return between_.get();
  keep = from->interp(rt::Ref<rt::Object>(this), to, t);
  return keep.get();
}

rt::Ref<Keyframe> LerpTrack::getKeyframe(double f) {
  double f0 = from->getFrame();
  double f1 = to->getFrame();
  if (f <= f0) return from;
  if (f >= f1) return to;
  return from->interp(rt::Ref<rt::Object>(this), to, (f - f0) / (f1 - f0));
}

}  // namespace lerp

RT_REGISTER(lerp::LerpTrack, "com.tamsinvoll.lerp.LerpTrack", rt::Object)
void lerp::LerpTrack::__reflect(rt::ClassBuilder<LerpTrack>& b) {
  b.ctor<rt::Ref<rt::ClassValue>>()
      .field("keyframe_class", &LerpTrack::keyframe_class)
      .field("frame", &LerpTrack::frame)
      .field("from", &LerpTrack::from)
      .field("to", &LerpTrack::to)
      .field("onComplete", &LerpTrack::onComplete)
      .method("getKeyframe", &LerpTrack::getKeyframe)
      .method("interp", &LerpTrack::interp)
      .method("advanceFrame", &LerpTrack::advanceFrame);
}
