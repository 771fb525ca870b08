#pragma once
// A HUD banner that takes its turn: banners never overlap. A banner fades in
// over 20 frames, holds for 120 and fades out over 20 (160 frames on screen),
// then leaves the stage and shows the one queued after it.
//
// The queue is a singly linked list that starts at `Achievement::current`
// (the banner on screen, shared by every kind of banner) and follows `next`.
// A subclass builds its content in the banner's own coordinates and, as the
// last step of its constructor, calls joinQueue(): with nothing on screen it
// shows at once, else it goes right behind the banner on screen (so waiting
// banners are shown newest first: A on screen, then B and C made, shows A,
// C, B). A subclass that overrides show calls the base show at its end.
//
// show puts the banner on layer 5 of the running application's container and
// makes it current; leaving the stage clears `current` when it is this one.
// The keyframes advance only while the banner is on the stage, so the fade-in
// starts when it is shown.
//
// Banners stand clear of open windows: while a modal window is open (the
// open-window count above 0) the banner on screen is hidden and its time
// stands still, so it neither covers the window's heading nor runs out
// unseen; it goes on where it stopped once the windows have closed. A banner
// whose turn comes while a window is open waits hidden the same way. The
// virtual `appear` runs once, when the banner first comes into view (the
// subclasses play their sound there).

#include "lerp/LerpSprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class NextSprite : public lerps::LerpSprite {
 public:
  RT_CLASS(NextSprite)

  static constexpr int32_t FADE_FRAMES = 20;
  static constexpr int32_t HOLD_FRAMES = 120;
  static constexpr int32_t LAYER = 5;

  NextSprite();
  explicit NextSprite(rt::EmptyTag) {}

  // The banner shown after this one, or null.
  rt::Ref<NextSprite> next;

  void destroy(const rt::Ref<rt::Event>& event) override;
  // Steps the timeline only while no window is open; hidden meanwhile.
  void handle_frame(const rt::Ref<rt::Event>& event) override;
  virtual void show();
  // The banner comes into view for the first time; nothing here.
  virtual void appear();
  // Whether `appear` has run.
  bool appeared() const { return appeared_; }

  // The steps of the timeline, each the completion of the step before.
  void hold();
  void fade_out();
  void remove();

 protected:
  // Shows the banner now, or queues it right behind the one on screen.
  void joinQueue();

 private:
  // Shows or hides the banner by the open windows; true when it may be seen.
  bool standClear();
  bool appeared_ = false;
};

}  // namespace mining::ui
