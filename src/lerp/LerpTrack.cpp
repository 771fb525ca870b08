#include "lerp/LerpTrack.hpp"

namespace lerps {

bool LerpTrack::advanceFrame(const rt::Ref<platform::display::DisplayObject>& obj, double delta,
                             const rt::Ref<Callbacks>& complete) {
  if (!from || !to) return false;
  frame += delta;
  if (frame < 0) frame = 0;
  double f0 = from->getFrame();
  double f1 = to->getFrame();
  // Held while applied: a setter override may start a new animation of this
  // kind meanwhile, which replaces `from` and `to`.
  rt::Ref<Keyframe> k;
  if (frame <= f0) {
    k = from;
  } else if (frame >= f1) {
    k = to;
  } else {
    double t = (frame - f0) / (f1 - f0);
    if (from->applyBetween(*this, *to, t, obj)) return true;
    k = from->interp(rt::Ref<rt::Object>(this), to, t);
  }
  k->apply(obj);
  if (k.get() != to.get()) return true;
  // The start keyframe is kept for the next run only when it holds no
  // references: a kept one is out of the collector's sight.
  if (from && !from->__holdsRefs()) spare = std::move(from);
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

rt::Ref<Keyframe> LerpTrack::getKeyframe(double f) {
  double f0 = from->getFrame();
  double f1 = to->getFrame();
  if (f <= f0) return from;
  if (f >= f1) return to;
  return from->interp(rt::Ref<rt::Object>(this), to, (f - f0) / (f1 - f0));
}

}  // namespace lerps

RT_REGISTER(lerps::LerpTrack, "com.tamsinvoll.lerp.LerpTrack", rt::Object)
void lerps::LerpTrack::__reflect(rt::ClassBuilder<LerpTrack>& b) {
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
