/*
 * Builds a text box in one pass: the constructor draws text and background into itself, rounds its
 * position and joins the user-interface layer. The static draw works on any sprite and returns the
 * height of the box, which it can size only after the letters have been drawn.
 */
#include "orvexfl/ui/Tooltip.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "orvex/text/Character.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Rectangle.hpp"

namespace orvexfl::ui {

Tooltip::Tooltip(double x, double y, const rt::Ref<Mutable>& text, int32_t color, int32_t bg,
                 const rt::Ref<Mutable>& font, bool formatted, bool halfWidth, int32_t align) {
  if (text) {
    rt::Ref<platform::display::Sprite> self(this);
    _height = formatted ? FormattedTooltip::draw(self, text->get().toStringOrNull(), halfWidth, color, bg, align)
                        : draw(self, text, color, bg, font, align);
  }
  // Halves go up for either sign: 2.5 becomes 3 and -2.5 becomes -2.
  set_x(std::floor(x + 0.5));
  set_y(std::floor(y + 0.5));
  addToUILayer(rt::Ref<platform::display::DisplayObject>(this));
}

// The shift keeps the sign of a negative colour, so the mask is needed: 0xFF000000 gives 255 and
// opacity 1.
double Tooltip::opacity(int32_t bg) { return ((bg >> 24) & 0xFF) / 255.0; }

void Tooltip::addToUILayer(const rt::Ref<platform::display::DisplayObject>& d) {
  rt::Ref<adv::AdvApp> app = rt::cast<adv::AdvApp>(Application::instance);
  app->container->addDisplay(d, app->getUILayer());
}

double Tooltip::draw(const rt::Ref<platform::display::Sprite>& target, const rt::Ref<Mutable>& text, int32_t color,
                     int32_t bg, const rt::Ref<Mutable>& font, int32_t align) {
  if (!target) rt::throwNullReference();
  auto sprite =
      rt::make<TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, align), color, 1.0, font);
  target->addChild(sprite);
  const double alpha = opacity(bg);
  // The text has already been added, so a transparent background still shows the letters.
  if (alpha == 0) return 0;
  // Drawn now because the glyph bounds read next come from drawing.
  sprite->draw();
  rt::Ref<orvex::display::Rectangle2D> b = sprite->getRectangle();
  // Stands in for a missing rectangle; the negated comparison below also catches NaN.
  const double bw = b ? b->width.toFloat() : -1;
  // No glyph drawn: the bounds are still in their empty state.
  if (!(bw >= 0)) return 0;
  const double sx = sprite->get_scaleX(), sy = sprite->get_scaleY();
  const double h = sy * b->height.toFloat() + 4;
  rt::Ref<platform::display::Graphics> g = target->get_graphics();
  g->beginFill(bg & 0xFFFFFF, alpha);
  // Leaves 2 units on each side: at scale 1, bounds from -20 with width 40 give a box from -22
  // with width 44.
  g->drawRect(sprite->get_x() + sx * b->x.toFloat() - 2, -1, sx * bw + 4, h);
  g->endFill();
  return h;
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::Tooltip, "com.tamsinvoll.orvexfl.ui.Tooltip", lerps::LerpSprite)
void orvexfl::ui::Tooltip::__reflect(rt::ClassBuilder<Tooltip>& b) {
  using T = Tooltip;
  using M = rt::Ref<Mutable>;
  b.ctor<double, double, M, int32_t, int32_t, M, bool, bool, int32_t>(
       rt::opt(T::DEFAULT_COLOR), rt::opt(T::DEFAULT_BG), rt::opt(M()), rt::opt(false), rt::opt(false), rt::opt(1))
      .field("_height", &T::_height)
      .staticMethod("draw", &T::draw, rt::opt(T::DEFAULT_COLOR), rt::opt(T::DEFAULT_BG), rt::opt(M()), rt::opt(1))
      .staticMethod("opacity", &T::opacity);
}
