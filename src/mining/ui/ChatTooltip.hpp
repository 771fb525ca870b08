#pragma once
// The chat hint of a multiplayer game: "chat" (section "multiplayer") with
// the glyph of the "chat" control, at half size at (32, 72). Made when
// hosting starts or a joining game has logged in, only when "chat" is bound
// on the current input device (_show). It fades in on the next hub frame
// over 10 frames, counts 250 frames (also while the world is paused), then
// hides on the first unpaused hub frame; pressing "chat" hides it sooner.
// Hiding fades it out over 10 frames and removes it (at once when it is not
// visible).
//
// Made in two steps (rt::create<ChatTooltip>()): its stage hooks must run
// when the box joins the user-interface layer.

#include "mining/ui/KeyTooltip.hpp"
#include "controls/CEvent.hpp"
#include "orvexfl/EnterFrameHandler.hpp"

namespace mining::ui {

class ChatTooltip : public KeyTooltip, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(ChatTooltip)

  static constexpr double SHOW_FRAMES = 250;
  static constexpr int32_t FADE_FRAMES = 10;

  ChatTooltip() = default;
  explicit ChatTooltip(rt::EmptyTag) : KeyTooltip(rt::EmptyTag{}) {}

  // Frames left before it hides; 0 while not counting.
  double ct = 0;

  void construct();

  // Makes a chat hint when "chat" is bound on the current device; returns it
  // (null when nothing was made).
  static rt::Ref<ChatTooltip> _show();

  void __show();
  void hide();
  void onKey(const rt::Ref<controls::CEvent>& e);
  void enter_frame(double delta) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event) override;

  // Whether a control is bound on the controller's current device.
  static bool isBound(const rt::String& control);
  // The shared fade-out-and-remove of the self-contained hints.
  static void fadeAway(lerps::LerpSprite& hint, int32_t frames);

 private:
  rt::Subscription keys_;
  bool onHub_ = false;
};

}  // namespace mining::ui
