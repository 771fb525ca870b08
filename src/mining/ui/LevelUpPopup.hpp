#pragma once
// The window that announces a level gained by the local player: the title
// "level_up" (section "common"), the change of level (levels counted from 0,
// shown plus one: "3 -> 4") in yellow and the skill points gained ("points"
// of section "skill", ": +" and the number) in light blue, on a dark panel
// centred near the top of the screen (128, 52).
//
// It waits on the frame hub until no window is open, then plays "levelup"
// (when that sound exists) and joins layer 2 of the application's container
// as a modal window with a darkened backdrop, fading in over 20 frames.
// Select or cancel fade it out over 20 frames and close it (further requests
// during the fade are ignored). When the player's type has ordered skills,
// closing opens the skill allocation window for the player.
//
// Keyframe priority: while it is on the stage it holds LerpSprite.priority 2
// above the value it found, so keyframe sprites that were on the stage before
// (tooltips, banners, other windows) stand still while its own animations
// run; when it leaves the stage the value it found is put back exactly. The
// clean-up destroy that every init runs first does not lower it, and a
// second init while shown raises nothing more.
//
// While a test asks for it (sets `shown` to an empty array), every popup made
// appends itself to `shown`, oldest first.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class LevelUpPopup : public controls::ClickableWindow, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(LevelUpPopup)

  static constexpr int32_t FADE_FRAMES = 20;
  static constexpr int32_t PRIORITY_STEP = 2;
  static constexpr int32_t LAYER = 2;

  LevelUpPopup(rt::Ref<rt::Object> player, int32_t oldLevel, int32_t newLevel, int32_t pointsGained);
  explicit LevelUpPopup(rt::EmptyTag) : controls::ClickableWindow(nullptr) {}

  rt::Ref<rt::Object> player;
  int32_t oldLevel = 0;
  int32_t newLevel = 0;
  int32_t pointsGained = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void close() override;
  void onEmptySelect() override;
  void enter_frame(double delta) override;

  // Whether the popup holds the raised keyframe priority now.
  bool holdsPriority() const { return raised_; }

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<LevelUpPopup>>> shown;

 private:
  bool raised_ = false;
  bool initing_ = false;
  int32_t before_ = 0;  // LerpSprite.priority when the popup came on the stage
};

}  // namespace mining::ui
