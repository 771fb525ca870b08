/*
 * A tooltip that fades in, stays, fades out and removes itself. The stages form a chain of timed
 * alpha animations: the constructor starts the first, and each one's end callback starts the next
 * through next, hide and remove. An optional drift runs beside them for the whole time.
 */
#include "orvexfl/ui/Popup.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::ui {

Popup::Popup(double x, double y, double drift, const rt::Ref<Mutable>& text, int32_t color, int32_t bg,
             int32_t fadeIn, int32_t hold, int32_t fadeOut, const rt::Ref<Mutable>& font, bool formatted,
             bool halfWidth, int32_t align)
    : Tooltip(x, y, text, color, bg, font, formatted, halfWidth, align) {
  // Starts transparent, so that the first animation has something to fade in from.
  set_alpha(0);
  this->hold = hold;
  this->fadeOut = fadeOut;
  // The drift lasts as long as the three stages together: with 20 each it takes 60, and a drift of
  // -30 from y 100 ends at 70.
  if (drift != 0 || std::isnan(drift))
    lerp(rt::make<lerps::PositionKeyframe>(x, y + drift), fadeIn + hold + fadeOut);
  lerp(rt::make<lerps::AlphaKeyframe>(1), fadeIn, rt::self(this, &Popup::next));
}

// Animates alpha to the 1 it already reached, so nothing visibly changes; it serves as the timer
// that leads to hide.
void Popup::next() { lerp(rt::make<lerps::AlphaKeyframe>(1), hold, rt::self(this, &Popup::hide)); }

void Popup::hide() { lerp(rt::make<lerps::AlphaKeyframe>(0), fadeOut, rt::self(this, &Popup::remove)); }

void Popup::remove() {
  // This local hides the duration field of the same name within remove.
  rt::Ref<Popup> hold(this);  // the parent may hold the last reference
  if (rt::Ref<platform::display::DisplayObjectContainer> p = get_parent()) p->removeChild(rt::Ref<Popup>(this));
  if (rt::Ref<rt::Function> f = onComplete) {
    // Emptied before the call, so a second remove does not run the callback again and the callback
    // may install a new one.
    onComplete = nullptr;
    f->call(rt::Args());
  }
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::Popup, "com.tamsinvoll.orvexfl.ui.Popup", orvexfl::ui::Tooltip)
void orvexfl::ui::Popup::__reflect(rt::ClassBuilder<Popup>& b) {
  using P = Popup;
  using M = rt::Ref<Mutable>;
  b.ctor<double, double, double, M, int32_t, int32_t, int32_t, int32_t, int32_t, M, bool, bool, int32_t>(
       rt::opt(P::DEFAULT_COLOR), rt::opt(P::DEFAULT_BG), rt::opt(20), rt::opt(20), rt::opt(20), rt::opt(M()),
       rt::opt(false), rt::opt(false), rt::opt(1))
      .field("hold", &P::hold)
      .field("fadeOut", &P::fadeOut)
      .field("onComplete", &P::onComplete)
      .method("next", &P::next)
      .method("hide", &P::hide)
      .method("remove", &P::remove);
}
