/*
 * Moves a scroll knob by touch: a press on the knob drags it, a press elsewhere on the track pages
 * it towards the pointer while held. `pressed` marks a press in progress, and grabbedAt() tells
 * the modes apart, holding the knob's position for a drag and NaN for paging. down() sets both,
 * move() and checkRepeat() act on them, and up() ends the press. Tracks of either direction share
 * this code through vertical() and along().
 */
#include "controls/PagingKnob.hpp"

#include <cmath>
#include <utility>

#include "controls/Controller.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace controls {

void PagingKnob::dress(const rt::Ref<platform::display::DisplayObject>& face) {
  addChild(face);
  lerps::DarkenKeyframe::setDarkness(rt::Ref<platform::display::DisplayObject>(this), 1);
}

void PagingKnob::init(const rt::Ref<rt::Event>& event) {
  // Must stay ahead of the subscriptions: the destroy it runs empties listening_ and would drop
  // any made earlier, while a repeated init does not double them.
  LerpSprite::init(event);  // runs destroy(null) first
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &PagingKnob::down), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &PagingKnob::up), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &PagingKnob::move), false, priority);
  }
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    listening_.emplace_back(s, rt::Event::ENTER_FRAME, rt::self(this, &PagingKnob::checkRepeat));
}

void PagingKnob::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // The exchange leaves the member empty before the old subscriptions are released at the end of
  // the statement.
  std::exchange(listening_, {});
  std::exchange(controller_, {});
}

rt::Ref<platform::geom::Point> PagingKnob::localPoint(const rt::Ref<orvexfl::events::TEvent>& e) {
  rt::Ref<platform::geom::Point>& point = scratchPoint();
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  rt::Ref<platform::display::DisplayObject> t = track();
  // Without a track the scratch point is copied, because callers keep the result in `pressed` and
  // the next event overwrites the scratch point.
  return t ? t->globalToLocal(point) : rt::make<platform::geom::Point>(point->x, point->y);
}

bool PagingKnob::overKnob(const platform::geom::Point& p) {
  const double w = vertical() ? knobBreadth() : knobLength();
  const double h = vertical() ? knobLength() : knobBreadth();
  return get_x() <= p.x && p.x <= get_x() + w && get_y() <= p.y && p.y <= get_y() + h;
}

// Old subscriptions go first even when turning on, so repeated presses do not stack. While on,
// modal() stops the controller's tap, press and release events from reaching later listeners.
void PagingKnob::listenController(bool on) {
  std::exchange(controller_, {});
  if (!on) return;
  rt::Ref<Controller> c = Controller::instance;
  if (!c) return;
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  for (rt::Atom type : {Controller::TAP, Controller::PRESS, Controller::RELEASE})
    controller_.emplace_back(c, type, rt::self(this, &PagingKnob::modal), false, priority);
}

void PagingKnob::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible() || !track()) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  const double w = vertical() ? knobBreadth() : trackLength();
  const double h = vertical() ? trackLength() : knobBreadth();
  // The pressable area is the whole track, one knob breadth wide. Written as a negation, the test
  // also turns away NaN coordinates, for which every comparison is false.
  if (!(0 <= p->x && p->x <= w && 0 <= p->y && p->y <= h)) return;
  pressed = p;
  grabbedAt() = overKnob(*p) ? position() : std::nan("");
  // Minus infinity makes checkRepeat() page on its next run and marks that step as the first.
  repeat_ct = -std::numeric_limits<double>::infinity();
  lerp(rt::make<lerps::DarkenKeyframe>(0.5), 10);
  e->stopImmediatePropagation();
  listenController(true);
}

void PagingKnob::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible()) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  if (pressed) {
    e->stopImmediatePropagation();
    // Paging only records the new pointer place for checkRepeat(). A drag measures from the
    // original press, so small errors do not add up: knob at 20, pressed at 30, pointer now at 45
    // puts the knob at 35.
    if (std::isnan(grabbedAt()))
      pressed = p;
    else
      placeKnob(along(*p) + grabbedAt() - along(*pressed));
    return;
  }
  const bool over = overKnob(*p);
  // The fade starts only on a change; otherwise every pointer move over the knob would start it
  // again.
  if (over != hovered) {
    hovered = over;
    lerp(rt::make<lerps::DarkenKeyframe>(over ? 0.7 : 1.0), 10);
  }
}

void PagingKnob::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  // A release without a press here passes on to other listeners, while one that ends a press
  // counts wherever the pointer is.
  if (!get_visible() || !pressed) return;
  pressed = nullptr;
  lerp(rt::make<lerps::DarkenKeyframe>(1.0), 10);
  hovered = false;
  e->stopImmediatePropagation();
  listenController(false);
}

void PagingKnob::modal(const rt::Ref<rt::Event>& e) { e->stopImmediatePropagation(); }

void PagingKnob::checkRepeat(const rt::Ref<rt::Event>&) {
  if (!pressed || !std::isnan(grabbedAt())) return;
  repeat_ct -= orvexfl::OrvexFL::frameTime;
  if (repeat_ct <= 0) {
    // With a frameTime of 1, the first step comes at once, the second 20 frames later and the rest
    // every 5, so a short press pages once.
    repeat_ct = std::isinf(repeat_ct) ? 20 : 5;
    updateBar();
  }
}

void PagingKnob::updateBar() {
  if (!track() || !pressed) return;
  const double at = position();
  // Aims the knob's middle at the pointer, at most 20 a step. For a knob 40 long at 100 and a
  // press at 200 the target is 180, reached through 120, 140 and 160; after that the knob stays
  // put.
  double target = along(*pressed) - knobLength() * 0.5;
  if (std::fabs(target - at) > 20) target = target > at ? at + 20 : at - 20;
  placeKnob(target);
}

}  // namespace controls

RT_REGISTER(controls::PagingKnob, "com.tamsinvoll.controls.PagingKnob", lerps::LerpSprite)
void controls::PagingKnob::__reflect(rt::ClassBuilder<PagingKnob>& b) {
  using K = PagingKnob;
  b.field("repeat_ct", &K::repeat_ct)
      .field("pressed", &K::pressed)
      .field("hovered", &K::hovered)
      .method("init", &K::init)
      .method("destroy", &K::destroy)
      .method("down", &K::down)
      .method("move", &K::move)
      .method("up", &K::up)
      .method("modal", &K::modal)
      .method("checkRepeat", &K::checkRepeat)
      .method("updateBar", &K::updateBar);
}
