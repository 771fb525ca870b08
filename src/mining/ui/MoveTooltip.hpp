#pragma once
// The movement hint of a new game: "move" (section "common") between the
// glyphs of "left" (before the text) and "right" (after it), at (128, 72).
// It waits invisible until the player has spent 250 frames with no window
// open (the count stands still while one is open), then fades in over 10
// frames on an unpaused hub frame and stays until the player presses left
// or right: then it fades out over 10 frames and leaves (at once when it was
// never shown).
//
// The game shell makes one after loading a new game and keeps it in
// `instance`; `shown` counts those made since the statics were reset. Made
// in two steps (rt::create<MoveTooltip>()): its stage hooks must run when
// the box joins the user-interface layer.

#include <cstdint>

#include "controls/CEvent.hpp"
#include "controls/KeyRenderer.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class MoveTooltip : public orvexfl::ui::Tooltip, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(MoveTooltip)

  static constexpr double WAIT_FRAMES = 250;
  static constexpr int32_t FADE_FRAMES = 10;

  MoveTooltip() : orvexfl::ui::Tooltip(rt::EmptyTag{}) {}
  explicit MoveTooltip(rt::EmptyTag) : orvexfl::ui::Tooltip(rt::EmptyTag{}) {}

  // Frames left before it is shown.
  double ct = WAIT_FRAMES;
  rt::Ref<controls::KeyRenderer> left;
  rt::Ref<controls::KeyRenderer> right;

  void construct();

  void onKey(const rt::Ref<controls::CEvent>& e);
  void enter_frame(double delta) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event) override;

  // The hint on show (its maker keeps it here), or null.
  static rt::Ref<MoveTooltip> instance;
  // How many hints were made since the statics were reset.
  static int32_t shown;

 private:
  rt::Subscription keys_;
  bool onHub_ = false;
};

}  // namespace mining::ui
