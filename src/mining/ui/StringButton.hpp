#pragma once
// A row-like button without a visible background (the label skin,
// Main.label_factory: it only lights up while hovered) whose label is game
// markup text following an observable text. Clicks report `str` to the
// handler's onSelect; hovering reports onHover(str), losing the hover
// onHover(null). The label is laid out in `textWidth` (w when below 0) and
// one line is centred vertically by the default font's line height, so a
// wrapped label runs downwards from the same y. A label that would wrap past
// the button's height (a word wider than the button, as in some languages)
// is laid out on one line instead, drawn smaller to fit textWidth less
// LABEL_MARGIN at each side and centred on the button's height; a new text
// is fitted again.
//
// The label follows its text only while the button is on the stage: reaching
// the stage drops any earlier subscription and subscribes to "updated";
// leaving it unsubscribes. The base's click function is not run.

#include <cstdint>

#include "controls/Button.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Event.hpp"

namespace mining::ui {

class StringButton : public controls::Button {
 public:
  RT_CLASS(StringButton)

  // (handler: an ItemHandler or null, label, str, x, y, w, h, align = 1, textWidth = -1).
  StringButton(const rt::Ref<rt::Object>& handler, const rt::Ref<orvex::common::mutables::Mutable>& label,
               const rt::String& str, double x, double y, double w, double h, int32_t align = 1,
               double textWidth = -1);
  explicit StringButton(rt::EmptyTag) {}

  // Pixels kept free of a shrunk label at each side.
  static constexpr double LABEL_MARGIN = 1;

  rt::Ref<rt::Object> handler;
  rt::String str;
  rt::Ref<MyFormattedText> __text;
  rt::Ref<orvex::common::mutables::Mutable> __label;

  bool onClick() override;
  void onHover(bool over) override;
  virtual void init(const rt::Ref<rt::Event>& event);
  virtual void destroy(const rt::Ref<rt::Event>& event);
  void updateLabel(const rt::Ref<rt::Event>& event);

 private:
  // Draws a label that wraps past the button on one line, smaller.
  void fitLabel();

  double height_ = 0;
  double textWidth_ = 0;
  int32_t align_ = 1;
  bool shrunk_ = false;
  double fitX_ = 0;  // the x a shrunk label was centred at (owners may shift it further)
  rt::Ref<rt::Function> updated_;
  rt::Ref<rt::Function> updatedListener();
};

}  // namespace mining::ui
