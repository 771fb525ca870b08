#pragma once
// A transition that is never shown itself: it ties the modal state to the
// stage life of another display object (`listen`, typically an animation
// sprite). It is active from that object's arrival on the stage (init: modal
// input, the open-window count) until it is killed: by the object's removal
// from the stage, by a confirm or cancel when it has a close callback, or by
// an explicit kill. kill finishes the adopted sprite's animations at once
// (their callbacks run), runs the window's destroy and then `onClose`, once;
// a later kill only removes the listeners again.
//
// With `advance`, a LerpSpriteBase that steps neither itself from the stage
// (LerpSprite) nor as a self-clocked animation player (StaticPlayAnimation)
// is adopted as `sprite`: every stage frame while the modal is active (a
// listener of priority 0, after the hub and the LerpSprites) it is stepped by
// OrvexFL.frameTime when its canAdvanceModal() holds, so a hub-driven sprite
// moves on exactly while the hub is paused.
//
// The followed object holds the modal through its two stage listeners; the
// modal keeps `listen` and `sprite` weakly, so a modal whose object never
// reaches the stage goes with the object.

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::transition {

class Modal : public Transition {
 public:
  RT_CLASS(Modal)

  // obj must not be null.
  Modal(const rt::Ref<platform::display::DisplayObject>& obj, const rt::Ref<rt::Function>& onClose,
        bool advance = false);

  bool first = true;

  rt::Ref<lerps::LerpSpriteBase> get_sprite() const { return sprite_.lock(); }
  void set_sprite(const rt::Ref<lerps::LerpSpriteBase>& s) { sprite_ = s; }
  rt::Ref<platform::display::DisplayObject> get_listen() const { return listen_.lock(); }
  void set_listen(const rt::Ref<platform::display::DisplayObject>& o) { listen_ = o; }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual void enter_frame(const rt::Ref<rt::Event>& event);
  virtual void kill(const rt::Ref<rt::Event>& event);
  void onEmptySelect() override;

  // Whether obj is a sprite that steps itself from the stage (a LerpSprite
  // or a StaticPlayAnimation), which the modal transitions never step.
  static bool stepsItself(const platform::display::DisplayObject* obj);

 private:
  void listenTo(bool add);
  // The followed object's two stage listeners (they hold the modal).
  rt::Subscription added_, removed_;
  // The stage's frame listener while active.
  rt::Subscription frame_;
  rt::WeakRef<lerps::LerpSpriteBase> sprite_;
  rt::WeakRef<platform::display::DisplayObject> listen_;
};

}  // namespace orvexfl::transition
