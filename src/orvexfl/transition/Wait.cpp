/*
 * An invisible timer window that adds itself on construction. Each handle_frame steps the listed
 * sprites, then the window's own animations, and lastly the countdown, so callbacks fired by those
 * steps run before the close is decided.
 */
#include "orvexfl/transition/Wait.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace orvexfl::transition {

Wait::Wait(double frames, const rt::Ref<rt::Function>& onClose, const rt::Ref<Sprites>& sprites,
           const rt::Ref<rt::Function>& onSelect) {
  set_visible(false);
  this->frames = frames;
  this->onClose = onClose;
  this->sprites = sprites;
  this->onSelect = onSelect;
  add();
}

void Wait::handle_frame(const rt::Ref<rt::Event>& event) {
  rt::Ref<Wait> hold(this);
  double d = OrvexFL::frameTime;
  // The local reference keeps the list alive if a callback replaces `sprites`. The size is read on
  // each pass, so sprites appended during the loop are stepped too.
  if (rt::Ref<Sprites> list = sprites) {
    for (size_t i = 0; i < list->size(); ++i) {
      rt::Ref<lerps::LerpSpriteBase> s = list->get(static_cast<int32_t>(i));
      if (s->canAdvanceModal()) s->advanceFrame(d);
    }
  }
  LerpSprite::handle_frame(event);
  // With frames 2.5 and a delta of 1 the count goes 1.5, 0.5, -0.5 and closes on the third frame.
  // Once at or below 0 it is no longer touched.
  if (frames > 0) {
    frames -= d;
    if (frames <= 0 && parentRaw()) doClose();
  }
}

void Wait::onEmptySelect() {
  rt::Ref<Wait> hold(this);
  // onSelect is not cleared. If it closes the window itself, the remove that follows finds no
  // parent and does nothing.
  if (rt::Ref<rt::Function> cb = onSelect) cb->call(rt::Args());
  Transition::onEmptySelect();
}

// The qualified call bypasses Wait's own onEmptySelect, which would run onSelect.
void Wait::onCancel() { Transition::onEmptySelect(); }

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::Wait, "com.tamsinvoll.orvexfl.transition.Wait", orvexfl::transition::Transition)
void orvexfl::transition::Wait::__reflect(rt::ClassBuilder<Wait>& b) {
  using W = Wait;
  b.ctor<double, rt::Ref<rt::Function>, rt::Ref<Sprites>, rt::Ref<rt::Function>>()
      .field("frames", &W::frames)
      .field("sprites", &W::sprites)
      .field("onSelect", &W::onSelect)
      .method("handle_frame", &W::handle_frame)
      .method("onEmptySelect", &W::onEmptySelect)
      .method("onCancel", &W::onCancel);
}
