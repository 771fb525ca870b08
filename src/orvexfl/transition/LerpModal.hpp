#pragma once
// Turns the keyframe animations of a sprite into a modal step: while they
// run, input is held and the single-player world is paused, the camera may
// follow the sprite (`updateCamera`: its IScrollable.updateScroll(true)
// every frame), a second sprite `other` may be stepped alongside, and a
// confirm (or cancel) skips to the end. Users call `lerp` on the sprite and
// then create the modal.
//
// Like Modal it is never shown: it runs from the sprite's arrival on the
// stage (or at once when the sprite is on it) and ends by kill: when the
// sprite has no animation left, on confirm, when the sprite leaves the stage,
// or by a direct call. kill finishes `other`'s animations, runs the window's
// destroy and `onClose`, once. With `frameFunc` (the default) it steps from a
// stage listener of priority 0: the sprite when its canAdvanceModal() holds
// (a LerpSpriteFL exactly while the hub is paused; a LerpSprite never, it
// steps itself), then the camera, then `other` (only its track set with
// `lerpOnly`), then the end test.
//
// The sprite's listeners hold the modal; the modal keeps `sprite` (and
// `scrollable`, the same object) weakly.

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::transition {

class LerpModal : public Transition {
 public:
  RT_CLASS(LerpModal)

  // sprite must not be null; updateCamera only for a sprite that is an IScrollable.
  LerpModal(const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onClose, bool frameFunc = true,
            const rt::Ref<lerps::LerpSpriteBase>& other = nullptr, bool lerpOnly = false, bool updateCamera = false);

  bool first = true;
  rt::Ref<lerps::LerpSpriteBase> other;
  bool frameFunc = true;
  bool lerpOnly = false;
  bool updateCamera = false;

  rt::Ref<lerps::LerpSpriteBase> get_sprite() const { return sprite_.lock(); }
  void set_sprite(const rt::Ref<lerps::LerpSpriteBase>& s) { sprite_ = s; }
  rt::Ref<rt::Object> get_scrollable() const { return scrollable_.lock(); }
  void set_scrollable(const rt::Ref<rt::Object>& s) { scrollable_ = s; }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual void enter_frame(const rt::Ref<rt::Event>& event);
  virtual void kill(const rt::Ref<rt::Event>& event);
  void onEmptySelect() override;

 private:
  void listenTo(bool add);
  // The followed object's two stage listeners (they hold the modal).
  rt::Subscription added_, removed_;
  // The stage's frame listener while active.
  rt::Subscription frame_;
  void scroll();
  rt::WeakRef<lerps::LerpSpriteBase> sprite_;
  rt::WeakRef<rt::Object> scrollable_;
};

}  // namespace orvexfl::transition
