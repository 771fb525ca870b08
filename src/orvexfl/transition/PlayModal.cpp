/*
 * Adds an end condition, a companion sprite and a skip rule to Modal. Each enter_frame lets Modal
 * step the renderer first, then compares the animation name, then steps the companion. Ending goes
 * through kill, so the base class does the closing and runs the callback.
 */
#include "orvexfl/transition/PlayModal.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace orvexfl::transition {

PlayModal::PlayModal(const rt::Ref<tiles::render::TileAnimationRenderer>& renderer,
                     const rt::Ref<rt::Function>& onClose, bool skippable, const rt::Ref<lerps::LerpSpriteBase>& other,
                     bool otherTracks)
    : Modal(renderer, onClose, true) {
  // If the renderer is already on the stage, Modal's constructor has run Modal::init before these
  // fields are set. Activation therefore cannot rely on them, and an init override in this class
  // would not be reached from there.
  renderer_ = renderer;
  animation = renderer->animation;
  this->skippable = skippable;
  // A companion that steps itself is left out; stepping it here as well would move it twice per
  // frame.
  if (other && !stepsItself(other.get())) this->other = other;
  this->otherTracks = otherTracks;
}

void PlayModal::enter_frame(const rt::Ref<rt::Event>& event) {
  rt::Ref<PlayModal> hold(this);
  Modal::enter_frame(event);
  rt::Ref<tiles::render::TileAnimationRenderer> r = renderer_.lock();
  // A renderer that no longer exists also counts as finished. There is no return after kill, so
  // the companion still gets its step for this frame.
  if (!r || !(r->animation == animation)) kill(nullptr);
  rt::Ref<lerps::LerpSpriteBase> o = other;
  if (!o || !o->canAdvanceModal()) return;
  double d = OrvexFL::frameTime;
  if (otherTracks) {
    if (rt::Ref<lerps::LerpTracks> t = o->tracks) t->advanceFrame(rt::Ref<platform::display::DisplayObject>(o), d);
    // `tracks` is read again because callbacks during the step may have replaced or cleared it;
    // the local `t` keeps the stepped set alive meanwhile.
    if (o->tracks && o->tracks->isEmpty()) o->tracks = nullptr;
  } else {
    o->advanceFrame(d);
  }
}

void PlayModal::onEmptySelect() {
  // Skipping also needs an onClose: Modal's version does nothing without one.
  if (skippable) Modal::onEmptySelect();
}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::PlayModal, "com.tamsinvoll.orvexfl.transition.PlayModal",
            orvexfl::transition::Modal)
void orvexfl::transition::PlayModal::__reflect(rt::ClassBuilder<PlayModal>& b) {
  using P = PlayModal;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<P>(rt::arg(a, 0).cast<tiles::render::TileAnimationRenderer>(), rt::arg(a, 1).as<rt::Function>(),
                        rt::arg(a, 2).toBool(), rt::arg(a, 3).cast<lerps::LerpSpriteBase>(), rt::arg(a, 4).toBool());
   })
      .field("animation", &P::animation)
      .field("skippable", &P::skippable)
      .field("other", &P::other)
      .field("otherTracks", &P::otherTracks)
      .property("renderer", &P::get_renderer, &P::set_renderer)
      .method("enter_frame", &P::enter_frame)
      .method("onEmptySelect", &P::onEmptySelect);
}
