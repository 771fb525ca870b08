#pragma once
// The modal window asking for a whole number: a markup label, a number
// spinner and OK and Cancel buttons, 100 pixels wide. The base of the
// game's quantity prompts; the "count" window of event scripts opens a
// plain one.
//
// Built in two steps (rt::create: a blank window, then `construct`), so
// that the constructor's call of `afterSpinner` reaches a subclass's
// override: construct(container, label, onComplete, min, max, value,
// top = 0, extra = 0) puts the label at (4, top), the spinner at
// (29, top + 4 + label height), calls afterSpinner(y) with y the first free
// row under the spinner, and places OK at (4, y + extra) and Cancel at
// (56, y + extra). OK is selected when the window is initialised.
//
// `confirm` does nothing while the window slides in or out; otherwise it
// hands the spinner's value to `onComplete` and closes, so a second confirm
// during the slide-out calls nothing. Enter in the spinner confirms; a digit
// key pressed while the spinner's field is not focused focuses it with that
// key, so typing starts editing the number. Cancel closes without a call.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/Spinner.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class CountPrompt : public controls::ClickableWindow {
 public:
  RT_CLASS(CountPrompt)

  static constexpr double WIDTH = 100;

  CountPrompt();
  void construct(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& label,
                 const rt::Ref<rt::Function>& onComplete, int32_t min, int32_t max, int32_t value, int32_t top = 0,
                 int32_t extra = 0);

  rt::Ref<controls::Spinner> spinner;
  rt::Ref<rt::Function> onComplete;
  rt::Ref<MyFormattedText> label;
  rt::Ref<TextButton> ok;
  rt::Ref<TextButton> cancelButton;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Called once while building, before the buttons; the base draws nothing.
  virtual void afterSpinner(double y);

  void confirm();
  void action(const rt::Ref<rt::Event>& event);
  void key_down(const rt::Ref<platform::events::KeyboardEvent>& event);

 private:
  rt::Subscription keyDown_;
};

}  // namespace mining::ui
