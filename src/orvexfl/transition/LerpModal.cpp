/*
 * Steps a sprite's keyframe tracks from the stage's frame event while input is held, then closes
 * and calls onClose. Listeners on the sprite lead to init() and kill(); init() adds the frame
 * listener, and enter_frame() calls kill() once the sprite is gone or has no tracks. `first` stays
 * true until the first kill() and guards the closing steps. Since the sprite's listeners may be
 * all that keeps the modal alive, methods that can cut them first take a reference to themselves.
 */
#include "orvexfl/transition/LerpModal.hpp"

#include "orvexfl/IScrollable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl::transition {

namespace {

// Steps only the track set of a sprite and drops it once nothing runs.
void stepTracks(lerps::LerpSpriteBase& s, double delta) {
  // The local reference keeps the track set alive if a callback replaces or clears s.tracks during
  // the step; the field is read afresh afterwards.
  if (rt::Ref<lerps::LerpTracks> t = s.tracks) t->advanceFrame(rt::Ref<platform::display::DisplayObject>(&s), delta);
  if (s.tracks && s.tracks->isEmpty()) s.tracks = nullptr;
}

}  // namespace

LerpModal::LerpModal(const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onClose, bool frameFunc,
                     const rt::Ref<lerps::LerpSpriteBase>& other, bool lerpOnly, bool updateCamera) {
  first = true;
  // Must be set before listenTo(), which reads the sprite through this weak reference.
  sprite_ = sprite;
  listenTo(true);
  this->onClose = onClose;
  this->frameFunc = frameFunc;
  this->updateCamera = updateCamera;
  if (updateCamera) scrollable_ = rt::Ref<rt::Object>(sprite);
  // A second sprite that steps itself is not stored, as it would otherwise advance twice a frame.
  if (other && !Modal::stepsItself(other.get())) {
    this->other = other;
    this->lerpOnly = lerpOnly;
  }
  // A sprite already on the stage sends no arrival event, so the modal starts here.
  if (sprite->stageRaw()) init(nullptr);
}

void LerpModal::listenTo(bool add) {
  added_.clear();
  removed_.clear();
  if (!add) return;
  rt::Ref<lerps::LerpSpriteBase> s = sprite_.lock();
  if (!s) return;
  // The object's listeners hold the modal: it lives as long as it follows the object.
  added_ = rt::Subscription(s, rt::Event::ADDED_TO_STAGE, rt::bind(this, &LerpModal::init));
  removed_ = rt::Subscription(s, rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &LerpModal::kill));
}

void LerpModal::scroll() {
  rt::Ref<rt::Object> target = scrollable_.lock();
  // An object with the C++ interface is called directly; another is called by method name, where
  // `found` tells a missing method from one that returns nothing.
  if (auto* sc = dynamic_cast<IScrollable*>(target.get())) {
    sc->updateScroll(true);
    return;
  }
  static const rt::Atom name("updateScroll");
  rt::Dynamic arg(true);
  bool found = false;
  rt::Reflect::callField(rt::Dynamic(target), name, rt::Args(&arg, 1), &found);
  if (!found) rt::throwNullFunction();
}

void LerpModal::init(const rt::Ref<rt::Event>& event) {
  rt::Ref<LerpModal> hold(this);
  controls::ClickableWindow::init(event);
  // Without the frame listener the modal steps nothing and does not notice the end of the tracks;
  // it waits for a confirm, the sprite's removal or a direct kill().
  if (frameFunc) {
    frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                              rt::self(this, &LerpModal::enter_frame));
  }
}

void LerpModal::destroy(const rt::Ref<rt::Event>& event) {
  rt::Ref<LerpModal> hold(this);
  controls::ClickableWindow::destroy(event);
  frame_.clear();
  // A null event leaves the sprite's listeners in place; kill() has already cleared them before it
  // gets here.
  if (event) listenTo(false);
}

void LerpModal::enter_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<LerpModal> hold(this);
  double d = OrvexFL::frameTime;
  rt::Ref<lerps::LerpSpriteBase> s = sprite_.lock();
  if (s && s->canAdvanceModal()) s->advanceFrame(d);
  if (updateCamera) scroll();
  if (rt::Ref<lerps::LerpSpriteBase> o = other; o && o->canAdvanceModal()) {
    if (lerpOnly)
      stepTracks(*o, d);
    else
      o->advanceFrame(d);
  }
  // Checked after the step, so the modal ends in the same frame as the last track. If a callback
  // in that step already killed it, `first` stops a second onClose.
  if (!s || !s->tracks) kill(nullptr);
}

void LerpModal::kill(const rt::Ref<rt::Event>& event) {
  rt::Ref<LerpModal> hold(this);
  listenTo(false);
  // One oversized step runs the remaining tracks of `other` to their end, before onClose is
  // called.
  if (rt::Ref<lerps::LerpSpriteBase> o = other; o && o->tracks) stepTracks(*o, 99999);
  if (first) {
    first = false;
    destroy(event);
    if (onClose) {
      // Moved out before the call, so the callback cannot be reached again through the field while
      // it runs.
      rt::Ref<rt::Function> cb = std::move(onClose);
      onClose = nullptr;
      cb->call(rt::Args());
    }
  }
}

void LerpModal::onEmptySelect() {
  if (!first) return;
  rt::Ref<LerpModal> hold(this);
  // Finishing the sprite first lets its own end callbacks run before onClose, and the camera then
  // scrolls to the final position.
  if (rt::Ref<lerps::LerpSpriteBase> s = sprite_.lock()) s->advanceFrame(99999);
  if (updateCamera) scroll();
  kill(nullptr);
}

}  // namespace orvexfl::transition

namespace {
// A missing or null argument gives the default: with only two arguments, flagOr(a, 2, true) is
// true, while an explicit false stays false.
bool flagOr(rt::Args a, size_t i, bool d) { return i < a.size() && !a[i].isNull() ? a[i].toBool() : d; }
}  // namespace

RT_REGISTER(orvexfl::transition::LerpModal, "com.tamsinvoll.orvexfl.transition.LerpModal",
            orvexfl::transition::Transition)
void orvexfl::transition::LerpModal::__reflect(rt::ClassBuilder<LerpModal>& b) {
  using M = LerpModal;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<M>(rt::arg(a, 0).cast<lerps::LerpSpriteBase>(), rt::arg(a, 1).as<rt::Function>(), flagOr(a, 2, true),
                        rt::arg(a, 3).cast<lerps::LerpSpriteBase>(), flagOr(a, 4, false), flagOr(a, 5, false));
   })
      .field("first", &M::first)
      .property("sprite", &M::get_sprite, &M::set_sprite)
      .field("other", &M::other)
      .field("frameFunc", &M::frameFunc)
      .field("lerpOnly", &M::lerpOnly)
      .field("updateCamera", &M::updateCamera)
      .property("scrollable", &M::get_scrollable, &M::set_scrollable)
      .method("init", &M::init)
      .method("destroy", &M::destroy)
      .method("enter_frame", &M::enter_frame)
      .method("kill", &M::kill)
      .method("onEmptySelect", &M::onEmptySelect);
}
