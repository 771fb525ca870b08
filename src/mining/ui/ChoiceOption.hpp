#pragma once
// The option row of a choice among numbered alternatives (an OptionValue):
// the value's label right-aligned in the first 80 pixels, then the current
// choice's text centred in 86 pixels from x 84 (scaled by getSize, tinted
// with getColor), between a "<" button at (84, 0) and a ">" button at
// (150, 0), each 20 x h from the label skin. The arrows repeat while held.
//
// prevValue / nextValue ask the value for the index one below or above
// (setOption decides whether that wraps or stops), read getOption back,
// redraw text and tint from it (also when nothing changed) and answer
// whether the index changed. `update` redraws from the current index (for a
// window that changed values behind the row).
//
// While on the stage a row for "fullscreen" follows the stage's
// "fullScreen" event and a row for "mute" the application's "mute" event:
// the text becomes option 1's when the window is now full screen / sound is
// muted, else option 0's, without touching the value or the tint.

#include <cstdint>

#include "controls/StaticButton.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/OptionValue.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class ChoiceOption : public StringButton, public AdjustOption {
 public:
  RT_CLASS(ChoiceOption)

  // `h`: the row's height, 0 for OptionRenderer::rowHeight().
  ChoiceOption(const rt::Ref<rt::Object>& handler, const rt::Ref<OptionValue>& value, double x, double y,
               double h = 0);
  explicit ChoiceOption(rt::EmptyTag e) : StringButton(e) {}

  rt::Ref<orvexfl::TextSprite> option;
  rt::Ref<OptionValue> value;

  bool prevValue() override;
  bool nextValue() override;
  void update();
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void fullscreen(const rt::Ref<rt::Event>& event);
  void mute(const rt::Ref<rt::Event>& event);

  // The "<" and ">" buttons.
  rt::Ref<controls::StaticButton> prevButton() const { return prev_; }
  rt::Ref<controls::StaticButton> nextButton() const { return next_; }

 private:
  bool step(int32_t delta);
  void refresh(int32_t index);
  rt::Ref<controls::StaticButton> prev_;
  rt::Ref<controls::StaticButton> next_;
  rt::Subscription outside_;
};

}  // namespace mining::ui
