#pragma once
// The direction prompt: a small message box on the transition layer at
// (128, 72) that waits for the next action the player taps on the logical
// controller and hands that action's key ("up", "left", "select",
// "cancel", or any other bound action) to `onKey`; then it fades out over
// 10 frames and leaves. Every tap is accepted; which keys count as
// directions is the callback's business. Further taps while it fades, or
// after it left, are ignored, so `onKey` runs at most once.
//
// While it waits it is an open modal window (no backdrop, no slide), so the
// single-player world stays paused; it hears the controller's "tap" at
// window_ct + 1, ahead of any window beneath it. The text may be a string,
// an observable text or null (an empty box that still waits).
//
// `choose(key)` answers as a tap of that action would. While a test has set
// `opened`, every prompt made is appended to it.

#include "orvexfl/transition/Transition.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class GetDir : public orvexfl::transition::Transition {
 public:
  RT_CLASS(GetDir)

  GetDir(const rt::Dynamic& text, const rt::Ref<rt::Function>& onKey);

  rt::Ref<rt::Function> onKey;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // The controller's "tap".
  void release(const rt::Ref<rt::Event>& event);
  // The transition's own confirm and cancel would remove it at once: the
  // box answers only through `release`.
  void onEmptySelect() override;
  void onCancel() override;
  void choose(const rt::String& key);

  static rt::Ref<rt::Array<rt::Ref<GetDir>>> opened;

 private:
  void answer(const rt::String& key);
  bool fading_ = false;
  rt::Subscription tap_;
};

}  // namespace mining::ui
