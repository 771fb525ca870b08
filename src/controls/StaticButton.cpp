/*
 * Turns pointer events into an immediate click followed by repeats for as long as one pointer
 * holds the button. Joining the stage subscribes the handlers; a press that hits stores the
 * pointer's id in touch and starts a frame subscription, whose countdown in clickCt produces the
 * later clicks. A touch of -1 means nothing is held, and the release, move and frame handlers all
 * branch on that field. Leaving the stage drops every subscription.
 */
#include "controls/StaticButton.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace controls {

rt::Ref<platform::geom::Point> StaticButton::point;

StaticButton::StaticButton(double x, double y, const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover,
                           const rt::Ref<rt::Object>& text, int32_t color, double scale,
                           const rt::Ref<rt::Object>& font)
    : Button(x, y, bg, hover, text, color, scale, font) {
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &StaticButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &StaticButton::destroy));
}

void StaticButton::init(const rt::Ref<rt::Event>& event) {
  // Clearing first means that a repeated add leaves one set of subscriptions, with the priority
  // read afresh from window_ct, and that none linger if the adapter or stage is now null.
  destroy(event);
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    const int32_t priority = orvexfl::WindowCount::window_ct;
    touchDown_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &StaticButton::down), false,
                                  priority);
    touchUp_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &StaticButton::up), false, priority);
    touchMove_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &StaticButton::move), false,
                                  priority);
  }
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    fullScreen_ = rt::Subscription(s, rt::Event::FULLSCREEN, rt::self(this, &StaticButton::fullscreen));
}

void StaticButton::destroy(const rt::Ref<rt::Event>&) {
  touchDown_.clear();
  touchUp_.clear();
  touchMove_.clear();
  frame_.clear();
  fullScreen_.clear();
}

// Events carry stage coordinates, but getPos() is tested in the parent's space, hence the
// conversion; without a parent nothing is hit.
bool StaticButton::inBounds(const rt::Ref<orvexfl::events::TEvent>& e) {
  rt::Ref<platform::display::DisplayObjectContainer> parent = get_parent();
  if (!parent) return false;
  // One scratch point serves all buttons; its contents matter only until globalToLocal has read
  // them.
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  rt::Ref<platform::geom::Point> p = parent->globalToLocal(point);
  return getPos()->contains(p->x, p->y);
}

// A second pointer pressing inside during a hold takes it over: touch gets the new id, the
// countdown restarts, and the first pointer's release no longer ends the hold.
void StaticButton::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!inBounds(e)) return;
  e->stopImmediatePropagation();
  frame_.clear();
  touch = e->id;
  onClick();
  clickCt = FIRST_REPEAT;
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    frame_ = rt::Subscription(s, rt::Event::ENTER_FRAME, rt::self(this, &StaticButton::enter_frame));
}

void StaticButton::enter_frame(const rt::Ref<rt::Event>&) {
  // With a frameTime of 4 the count runs 10, 6, 2, -2 and clicks on the third frame. It then
  // restarts at 3 without carrying over the -2, so a slow frame yields one click, not several.
  clickCt -= orvexfl::OrvexFL::frameTime;
  if (clickCt <= 0 && touch != -1) {
    onClick();
    clickCt = NEXT_REPEAT;
  }
}

void StaticButton::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (e->id != touch) return;
  e->stopImmediatePropagation();
  touch = -1;
  frame_.clear();
}

void StaticButton::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (touch == -1)
    onHover(inBounds(e));
  else
    e->stopImmediatePropagation();
}

void StaticButton::fullscreen(const rt::Ref<rt::Event>&) {
  touch = -1;
  frame_.clear();
}

}  // namespace controls

RT_REGISTER(controls::StaticButton, "com.tamsinvoll.controls.StaticButton", controls::Button)
void controls::StaticButton::__reflect(rt::ClassBuilder<StaticButton>& b) {
  using B = StaticButton;
  b.ctor<double, double, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, int32_t, double,
         rt::Ref<rt::Object>>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(1.0), rt::opt(rt::Dynamic()))
      .field("touch", &B::touch)
      .field("clickCt", &B::clickCt)
      .staticField("point", &B::point)
      .method("init", &B::init)
      .method("destroy", &B::destroy)
      .method("inBounds", &B::inBounds)
      .method("down", &B::down)
      .method("up", &B::up)
      .method("move", &B::move)
      .method("enter_frame", &B::enter_frame)
      .method("fullscreen", &B::fullscreen);
}
