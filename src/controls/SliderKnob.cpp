#include "controls/SliderKnob.hpp"

#include <cmath>
#include <utility>

#include "controls/Slider.hpp"
#include "controls/SliderUI.hpp"
#include "controls/Controller.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace controls {

rt::Ref<platform::geom::Point> SliderKnob::point;

namespace {
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

SliderKnob::SliderKnob(const rt::Ref<Slider>& slider) : bar(slider) {
  addChild(Slider::look().createKnob());
  lerps::DarkenKeyframe::setDarkness(rt::Ref<platform::display::DisplayObject>(this), 1);
}

void SliderKnob::init(const rt::Ref<rt::Event>& event) {
  LerpSprite::init(event);  // runs destroy(null) first
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &SliderKnob::down), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &SliderKnob::up), false, priority);
    listening_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &SliderKnob::move), false, priority);
  }
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    listening_.emplace_back(s, rt::Event::ENTER_FRAME, rt::self(this, &SliderKnob::checkRepeat));
}

void SliderKnob::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  std::exchange(listening_, {});
  std::exchange(controller_, {});
}

rt::Ref<platform::geom::Point> SliderKnob::localPoint(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  rt::Ref<Slider> s = bar.lock();
  return s ? s->globalToLocal(point) : rt::make<platform::geom::Point>(point->x, point->y);
}

bool SliderKnob::overKnob(const platform::geom::Point& p) {
  SliderUI& ui = Slider::look();
  return get_x() <= p.x && p.x <= get_x() + ui.getKnobWidth() && get_y() <= p.y && p.y <= get_y() + ui.getHeight();
}

void SliderKnob::listenController(bool on) {
  std::exchange(controller_, {});
  if (!on) return;
  rt::Ref<Controller> c = Controller::instance;
  if (!c) return;
  const int32_t priority = orvexfl::WindowCount::window_ct + 1;
  for (rt::Atom type : {Controller::TAP, Controller::PRESS, Controller::RELEASE})
    controller_.emplace_back(c, type, rt::self(this, &SliderKnob::modal), false, priority);
}

void SliderKnob::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible()) return;
  rt::Ref<Slider> s = bar.lock();
  if (!s) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  if (!(0 <= p->x && p->x <= s->_width && 0 <= p->y && p->y <= Slider::look().getHeight())) return;
  pressed = p;
  downX = overKnob(*p) ? get_x() : std::nan("");
  repeat_ct = -std::numeric_limits<double>::infinity();
  lerp(rt::make<lerps::DarkenKeyframe>(0.5), 10);
  e->stopImmediatePropagation();
  listenController(true);
}

void SliderKnob::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible()) return;
  rt::Ref<platform::geom::Point> p = localPoint(e);
  if (!pressed) {
    const bool over = overKnob(*p);
    if (over != hovered) {
      hovered = over;
      lerp(rt::make<lerps::DarkenKeyframe>(over ? 0.7 : 1.0), 10);
    }
    return;
  }
  e->stopImmediatePropagation();
  if (std::isnan(downX)) {
    pressed = p;
    return;
  }
  rt::Ref<Slider> s = bar.lock();
  if (!s) return;
  const double t = s->travel();
  if (!(t > 0)) return;  // no travel: the pointer cannot change the value
  s->applyValue(clamp01((p->x + downX - pressed->x) / t));
}

void SliderKnob::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!get_visible() || !pressed) return;
  pressed = nullptr;
  lerp(rt::make<lerps::DarkenKeyframe>(1.0), 10);
  hovered = false;
  e->stopImmediatePropagation();
  listenController(false);
}

void SliderKnob::modal(const rt::Ref<rt::Event>& e) { e->stopImmediatePropagation(); }

void SliderKnob::checkRepeat(const rt::Ref<rt::Event>&) {
  if (!pressed || !std::isnan(downX)) return;
  repeat_ct -= orvexfl::OrvexFL::frameTime;
  if (repeat_ct <= 0) {
    repeat_ct = std::isinf(repeat_ct) ? 20 : 5;
    updateBar();
  }
}

void SliderKnob::updateBar() {
  rt::Ref<Slider> s = bar.lock();
  if (!s || !pressed) return;
  double target = pressed->x - Slider::look().getKnobWidth() * 0.5;
  if (std::fabs(target - get_x()) > 20) target = target > get_x() ? get_x() + 20 : get_x() - 20;
  const double t = s->travel();
  if (!(t > 0)) return;
  s->applyValue(clamp01(target / t));
}

rt::Ref<Slider> SliderKnob::get_bar() const { return bar.lock(); }
rt::Ref<Slider> SliderKnob::set_bar(const rt::Ref<Slider>& v) {
  bar = v;
  return v;
}

}  // namespace controls

RT_REGISTER(controls::SliderKnob, "com.tamsinvoll.controls.SliderKnob", lerps::LerpSprite)
void controls::SliderKnob::__reflect(rt::ClassBuilder<SliderKnob>& b) {
  using K = SliderKnob;
  b.ctor<rt::Ref<Slider>>()
      .property("bar", &K::get_bar, &K::set_bar)
      .field("repeat_ct", &K::repeat_ct)
      .field("pressed", &K::pressed)
      .field("hovered", &K::hovered)
      .field("downX", &K::downX)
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
