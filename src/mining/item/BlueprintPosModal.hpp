#pragma once
// The input window of the placement cursor, open while the cursor is shown:
// the key hints ("place"; the move keys of the unlocked axes; "cancel" when
// the cursor can be cancelled), the held direction actions turned into
// cursor moves every frame (horizontal before vertical; nothing held clears
// the cursor's edge pause), confirm (`onEmptySelect`) and cancel
// (`onCancel`). Shown on the transition layer; as a modal window it pauses
// the single-player world.

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::item {
class BlueprintPos;
namespace _BlueprintPos {

class Modal : public orvexfl::transition::Transition {
 public:
  RT_CLASS(Modal)

  explicit Modal(const rt::Ref<BlueprintPos>& pos);

  rt::Ref<BlueprintPos> pos;
  // The hints: place, the move keys (its text, and the tooltip showing it
  // when an adventure application runs; null without a movable axis) and
  // cancel (null without a cancel callback).
  rt::Ref<orvexfl::ui::Tooltip> placeHint;
  rt::Ref<orvex::common::mutables::Mutable> moveText;
  rt::Ref<platform::display::DisplayObject> moveHint;
  rt::Ref<orvexfl::ui::Tooltip> cancelHint;

  void handle_frame(const rt::Ref<rt::Event>& event) override;
  // Confirm: places at the position the cursor's rule accepts, then the
  // cursor goes and the window closes; a refused position keeps both.
  void onEmptySelect() override;
  // Cancel, only for a cursor with an `onCancel`.
  void onCancel() override;

 private:
  void finish();
};

}  // namespace _BlueprintPos
}  // namespace mining::item
