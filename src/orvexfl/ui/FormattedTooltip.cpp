/*
 * Builds tooltips from marked-up text, with the drawing available as a static routine. draw
 * derives a wrap width, gets a text object from the createFormattedText hook, attaches it to the
 * target, and paints a box from the measured bounds. The hook is static and shared by all callers;
 * draw fills it with the default maker only while it is unset, so one installed earlier is kept.
 */
#include "orvexfl/ui/FormattedTooltip.hpp"

#include "orvex/common/mutable/Static.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::ui {

rt::Ref<rt::Function> FormattedTooltip::createFormattedText;

// The base class takes its text as an observable, so the fixed string is wrapped in a Static. The
// trailing arguments are no font, formatted on, halfWidth, and align 1.
FormattedTooltip::FormattedTooltip(double x, double y, const rt::String& text, bool halfWidth, int32_t color,
                                   int32_t bg)
    : Tooltip(x, y, rt::make<orvex::common::mutables::Static>(rt::Dynamic(text)), color, bg, nullptr, true, halfWidth,
              1) {}

void FormattedTooltip::boot() {
  createFormattedText = rt::fn([](int32_t width, int32_t align) { return defaultCreate(width, align); });
}

rt::Ref<FormattedText> FormattedTooltip::defaultCreate(int32_t width, int32_t align) {
  return rt::make<FormattedText>(width, true, rt::String(), align);
}

double FormattedTooltip::draw(const rt::Ref<platform::display::Sprite>& target, const rt::String& text,
                              bool halfWidth, int32_t color, int32_t bg, int32_t align) {
  if (!target) rt::throwNullReference();
  // An application must exist here. With a _width of 400, w is 384 for halfWidth and 768
  // otherwise.
  int32_t w = Application::instance->_width - 16;
  if (!halfWidth) w *= 2;
  if (!createFormattedText) boot();
  const rt::Dynamic made = rt::callFunction(createFormattedText, {rt::Dynamic(w), rt::Dynamic(align)});
  rt::Ref<FormattedText> ft = made.cast<FormattedText>();
  if (!ft) rt::throwInvalidCast();
  // Half the width is subtracted from the current x, so an offset given by the hook survives. From
  // x 0, a w of 384 puts the text at -192.
  ft->set_x(ft->get_x() - w * 0.5);
  ft->default_color = color;
  ft->setText(text);
  target->addChild(ft);
  const double alpha = opacity(bg);
  // The text has already joined the target, so returning 0 means no box, not that nothing is
  // shown.
  if (alpha == 0) return 0;
  rt::Ref<orvex::display::Rectangle2D> b = ft->getRectangle();
  const double bw = b ? b->width.toFloat() : -1;
  // Written as a negated test so that a NaN width also returns here, along with the -1 used for a
  // missing rectangle.
  if (!(bw >= 0)) return 0;  // nothing drawn: the bounds are still empty
  const double sx = ft->get_scaleX(), sy = ft->get_scaleY();
  // With scale 1, bounds y 2 and height 20, h is 26. The box starts at -2 and ends at 24, which
  // leaves 2 below a text placed at y 0.
  const double h = sy * (b->y.toFloat() + b->height.toFloat()) + 4;
  rt::Ref<platform::display::Graphics> g = target->get_graphics();
  // The mask keeps the low 24 colour bits; the opacity is passed separately.
  g->beginFill(bg & 0xFFFFFF, alpha);
  g->drawRect(ft->get_x() + sx * b->x.toFloat() - 2, -2, sx * bw + 4, h);
  g->endFill();
  return h;
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::FormattedTooltip, "com.tamsinvoll.orvexfl.ui.FormattedTooltip", orvexfl::ui::Tooltip)
void orvexfl::ui::FormattedTooltip::__reflect(rt::ClassBuilder<FormattedTooltip>& b) {
  using F = FormattedTooltip;
  b.ctor<double, double, rt::String, bool, int32_t, int32_t>(rt::opt(F::DEFAULT_COLOR), rt::opt(F::DEFAULT_BG))
      .staticField("createFormattedText", &F::createFormattedText)
      .staticMethod("boot", &F::boot)
      .staticMethod("defaultCreate", &F::defaultCreate)
      .staticMethod("draw", &F::draw, rt::opt(F::DEFAULT_COLOR), rt::opt(F::DEFAULT_BG), rt::opt(1));
}
