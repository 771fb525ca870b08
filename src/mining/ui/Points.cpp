/*
 * Draws a count as three adjoining runs of pips and turns pointer positions back into counts. A
 * press or drag goes from stage coordinates through toLocal to a count that report hands out; the
 * picture changes once the owner answers through setValue. Joining the stage subscribes to touch,
 * and a press adds a second set of subscriptions on the controller, which release, hiding or
 * leaving the stage drops again.
 */
#include "mining/ui/Points.hpp"

#include <cmath>
#include <utility>

#include "controls/Controller.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/geom/Matrix.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::ui {

rt::Ref<platform::geom::Point> Points::point;

Points::Points(int32_t start, int32_t max, int32_t value, const rt::Ref<rt::Function>& updateValue)
    : start(start), max(max), updateValue(updateValue) {
  bitmap = orvexfl::Assets::getBitmapData(rt::String(IMAGE));
  // A child's index is both its layer number and its row in the image. The sprites must exist
  // before setValue, because draw returns when the layer is missing.
  for (int i = 0; i < 3; ++i) addChild(rt::make<platform::display::Sprite>());
  setValue(value);
}

void Points::setValue(int32_t count) {
  if (count == current) return;
  current = count;
  // With start 2, count 5 and max 10 the runs are pips [0, 2), [2, 5) and [5, 10), beginning at x
  // 0, 8 and 20.
  draw(1, 0, start);
  draw(2, start, count);
  draw(0, count, max);
}

void Points::draw(int32_t layer, int32_t from, int32_t to) {
  if (layer < 0 || layer >= get_numChildren()) return;
  auto sprite = rt::as<platform::display::Sprite>(getChildAt(layer));
  if (!sprite) return;
  rt::Ref<platform::display::Graphics> g = sprite->get_graphics();
  // Clearing comes before the empty-run return, so a run that shrinks to nothing loses its old
  // pixels.
  g->clear();
  if (from >= to || !bitmap) return;
  double w = PIP_WIDTH * (static_cast<double>(to) - from);
  if (to == max) w += 1;
  auto m = rt::make<platform::geom::Matrix>();
  // Moves the image up until row `layer` lies at y 0: layer 2 shifts it by -16.
  m->translate(0, -HEIGHT * layer);
  g->beginBitmapFill(bitmap, m);
  g->drawRect(PIP_WIDTH * from, 0, w, HEIGHT);
  g->endFill();
}

void Points::init(const rt::Ref<rt::Event>& event) {
  // The subscriptions below must follow this call, since the destroy it runs would drop them.
  LerpSprite::init(event);  // runs destroy(null) first
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &Points::down), false, priority);
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &Points::up), false, priority);
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &Points::move), false, priority);
  }
}

void Points::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // The exchange empties the member before the old subscriptions are destroyed, so code run by
  // their release finds an empty list.
  std::exchange(touch_, {});
  std::exchange(modal_, {});
}

void Points::toLocal(const rt::Ref<orvexfl::events::TEvent>& event) {
  if (!point) point = rt::make<platform::geom::Point>();
  const auto inv = __getWorldTransform().inverse();
  const double sx = event->stageX, sy = event->stageY;
  point->x = inv.mapX(sx, sy);
  point->y = inv.mapY(sx, sy);
}

void Points::report(int32_t count) {
  if (updateValue) (*updateValue)(count);
}

void Points::hold(bool on) {
  std::exchange(modal_, {});
  if (!on) return;
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  if (!c) return;
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  for (rt::Atom type : {controls::Controller::TAP, controls::Controller::PRESS, controls::Controller::RELEASE})
    modal_.emplace_back(c, type, rt::self(this, &Points::modal), false, priority);
}

void Points::down(const rt::Ref<orvexfl::events::TEvent>& event) {
  if (!get_visible() || !event) return;
  toLocal(event);
  const double lx = point->x, ly = point->y;
  // Written as a negated range test so that NaN coordinates are turned away too.
  if (!(lx >= 0 && lx < PIP_WIDTH * max && ly >= 0 && ly < HEIGHT)) return;
  rt::Ref<Points> keep(this);  // the owner's callback may drop the row
  pressed = true;
  // lx 9 gives ceil(2.25) = 3; if 3 is already the count shown, 2 is reported instead.
  const int32_t n = rt::floatToInt(std::ceil(lx * 0.25));
  report(n > 0 && n == current ? n - 1 : n);
  event->stopImmediatePropagation();
  // The callback may have hidden the bar, which clears `pressed`. Taking the hold anyway would
  // leave it in place, because `up` ignores a release when no press is held.
  if (pressed) hold(true);
}

void Points::move(const rt::Ref<orvexfl::events::TEvent>& event) {
  if (!get_visible() || !pressed || !event) return;
  toLocal(event);
  rt::Ref<Points> keep(this);
  report(rt::floatToInt(std::ceil(point->x * 0.25)));
  event->stopImmediatePropagation();
}

void Points::up(const rt::Ref<orvexfl::events::TEvent>& event) {
  if (!get_visible() || !pressed) return;
  pressed = false;
  if (event) event->stopImmediatePropagation();
  hold(false);
}

void Points::modal(const rt::Ref<rt::Event>& event) {
  if (event) event->stopImmediatePropagation();
}

bool Points::set_visible(bool v) {
  const bool r = LerpSprite::set_visible(v);
  if (!v && pressed) {
    pressed = false;
    hold(false);
  }
  return r;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Points, "com.tamsinvoll.mining.ui.Points", lerps::LerpSprite)
void mining::ui::Points::__reflect(rt::ClassBuilder<Points>& b) {
  using P = Points;
  b.ctor<int32_t, int32_t, int32_t, rt::Ref<rt::Function>>()
      .field("current", &P::current)
      .field("start", &P::start)
      .field("max", &P::max)
      .field("bitmap", &P::bitmap)
      .field("updateValue", &P::updateValue)
      .field("pressed", &P::pressed)
      .staticField("point", &P::point)
      .method("init", &P::init)
      .method("destroy", &P::destroy)
      .method("down", &P::down)
      .method("move", &P::move)
      .method("up", &P::up)
      .method("modal", &P::modal)
      .method("draw", &P::draw)
      .method("setValue", &P::setValue);
}
