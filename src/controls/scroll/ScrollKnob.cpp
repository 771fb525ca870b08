#include "controls/scroll/ScrollKnob.hpp"

#include <cmath>
#include <utility>

#include "controls/scroll/ScrollUI.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "controls/Controller.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace controls::scroll {

rt::Ref<platform::geom::Point> ScrollKnob::point;

namespace {

}  // namespace

ScrollKnob::ScrollKnob(const rt::Ref<Scrollbar>& b) : bar(b) {
  addChild(Scrollbar::look().createKnob());
  lerps::DarkenKeyframe::setDarkness(rt::Ref<platform::display::DisplayObject>(this), 1);
}

void ScrollKnob::init(const rt::Ref<rt::Event>& event) {
  LerpSprite::init(event);  // runs destroy(null) first
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &ScrollKnob::down), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &ScrollKnob::up), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &ScrollKnob::move), false, priority);
  }
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    listening_.emplace_back(s, rt::Event::ENTER_FRAME, rt::self(this, &ScrollKnob::checkRepeat));
  if (_height > 1) Scrollbar::look().setKnobHeight(getChildAt(0), _height);
}

void ScrollKnob::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  std::exchange(listening_, {});
  std::exchange(controller_, {});
}

rt::Ref<platform::geom::Point> ScrollKnob::localPoint(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  rt::Ref<Scrollbar> b = bar.lock();
  return b ? b->globalToLocal(point) : rt::make<platform::geom::Point>(point->x, point->y);
}

bool ScrollKnob::overKnob(const platform::geom::Point& p) {
  return get_x() <= p.x && p.x <= get_x() + Scrollbar::uiWidth() && get_y() <= p.y && p.y <= get_y() + _height;
}

void ScrollKnob::listenController(bool on) {
  std::exchange(controller_, {});
  if (!on) return;
  rt::Ref<Controller> c = Controller::instance;
  if (!c) return;
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  for (rt::Atom type : {Controller::TAP, Controller::PRESS, Controller::RELEASE})
    controller_.emplace_back(c, type, rt::self(this, &ScrollKnob::modal), false, priority);
}

void ScrollKnob::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible()) return;
  rt::Ref<Scrollbar> b = bar.lock();
  if (!b) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  if (!(0 <= p->x && p->x <= Scrollbar::uiWidth() && 0 <= p->y && p->y <= b->viewportHeight())) return;
  pressed = p;
  downY = overKnob(*p) ? get_y() : std::nan("");
  repeat_ct = -std::numeric_limits<double>::infinity();
  lerp(rt::make<lerps::DarkenKeyframe>(0.5), 10);
  e->stopImmediatePropagation();
  listenController(true);
}

void ScrollKnob::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible()) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  if (pressed) {
    e->stopImmediatePropagation();
    if (std::isnan(downY)) {
      pressed = p;
    } else if (rt::Ref<Scrollbar> b = bar.lock()) {
      b->setKnobPos(p->y + downY - pressed->y);
    }
    return;
  }
  const bool over = overKnob(*p);
  if (over != hovered) {
    hovered = over;
    lerp(rt::make<lerps::DarkenKeyframe>(over ? 0.7 : 1.0), 10);
  }
}

void ScrollKnob::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible() || !pressed) return;
  pressed = nullptr;
  lerp(rt::make<lerps::DarkenKeyframe>(1.0), 10);
  hovered = false;
  e->stopImmediatePropagation();
  listenController(false);
}

void ScrollKnob::modal(const rt::Ref<rt::Event>& e) { e->stopImmediatePropagation(); }

void ScrollKnob::checkRepeat(const rt::Ref<rt::Event>&) {
  if (!pressed || !std::isnan(downY)) return;
  repeat_ct -= orvexfl::OrvexFL::frameTime;
  if (repeat_ct <= 0) {
    repeat_ct = std::isinf(repeat_ct) ? 20 : 5;
    updateBar();
  }
}

void ScrollKnob::updateBar() {
  rt::Ref<Scrollbar> b = bar.lock();
  if (!b || !pressed) return;
  double t = pressed->y - _height * 0.5;
  if (std::fabs(t - get_y()) > 20) t = get_y() < t ? get_y() + 20 : get_y() - 20;
  b->setKnobPos(t);
}

rt::Ref<Scrollbar> ScrollKnob::get_bar() const { return bar.lock(); }
rt::Ref<Scrollbar> ScrollKnob::set_bar(const rt::Ref<Scrollbar>& v) {
  bar = v;
  return v;
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::ScrollKnob, "com.tamsinvoll.controls.scroll.ScrollKnob", lerps::LerpSprite)
void controls::scroll::ScrollKnob::__reflect(rt::ClassBuilder<ScrollKnob>& b) {
  using K = ScrollKnob;
  b.ctor<rt::Ref<Scrollbar>>()
      .property("bar", &K::get_bar, &K::set_bar)
      .field("_height", &K::_height)
      .field("repeat_ct", &K::repeat_ct)
      .field("pressed", &K::pressed)
      .field("hovered", &K::hovered)
      .field("downY", &K::downY)
      .staticField("point", &K::point)
      .method("init", &K::init)
      .method("destroy", &K::destroy)
      .method("down", &K::down)
      .method("move", &K::move)
      .method("up", &K::up)
      .method("modal", &K::modal)
      .method("checkRepeat", &K::checkRepeat)
      .method("updateBar", &K::updateBar);
}
