#pragma once
// A tooltip of formatted markup that wraps at a width taken from the
// application's width. FormattedTooltip(x, y, text, halfWidth, color, bg) is
// a Tooltip of a constant text, formatted, centred.
//
// draw(target, text, halfWidth, color, bg, align): the wrap width W is the
// application's _width - 16, doubled unless halfWidth; the formatted text
// from the hook createFormattedText(W, align) stands at x = -W / 2 (the
// block centred on 0), takes `color` as its default colour and the markup
// of `text`, and joins the target. With an opaque-enough background the
// box from its drawn bounds B is filled in the target's graphics: left =
// x + scaleX B.x - 2, top = -2, width = scaleX B.width + 4, height h =
// scaleY (B.y + B.height) + 4; h is returned (0 without box). A text that
// draws nothing has no bounds: no box, height 0.
//
// createFormattedText is the hook that makes the text (the game installs a
// maker of its own text with further tags); boot() sets it to
// defaultCreate, a wrapping FormattedText with no text yet. draw boots the
// hook when it is still unset. Whatever the hook gives must be a formatted
// text ("Invalid Cast" otherwise).

#include <cstdint>

#include "orvexfl/FormattedText.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Function.hpp"

namespace orvexfl::ui {

class FormattedTooltip : public Tooltip {
 public:
  RT_CLASS(FormattedTooltip)

  FormattedTooltip(double x, double y, const rt::String& text, bool halfWidth, int32_t color = DEFAULT_COLOR,
                   int32_t bg = DEFAULT_BG);
  explicit FormattedTooltip(rt::EmptyTag) : Tooltip(rt::EmptyTag{}) {}

  static rt::Ref<rt::Function> createFormattedText;

  static void boot();
  static rt::Ref<FormattedText> defaultCreate(int32_t width, int32_t align);
  static double draw(const rt::Ref<platform::display::Sprite>& target, const rt::String& text, bool halfWidth,
                     int32_t color = DEFAULT_COLOR, int32_t bg = DEFAULT_BG, int32_t align = 1);
};

}  // namespace orvexfl::ui
