#include "mining/ui/Credits.hpp"

#include "lerp/YKeyframe.hpp"
#include "mining/Main.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"

#include <algorithm>

namespace mining::ui {

namespace {
constexpr double SCREEN_W = 256, SCREEN_H = 144;
}

rt::Ref<rt::Array<rt::String>> Credits::segments;
int32_t Credits::duration = 1000;

Credits::Credits(const rt::Ref<rt::Object>&, const rt::Dynamic& value) : value(value) {
  auto bg = orvexfl::Drawable::createOf(rt::make<orvexfl::SolidDrawableFactory>(0x000000)->create(SCREEN_W, SCREEN_H),
                                        0, 0);
  if (bg) addChild(bg);
  roll = rt::make<lerps::LerpSprite>();
  double y = 0;
  auto line = [&](const rt::String& text) {
    orvexfl::Window::addTextTo(rt::Ref<platform::display::DisplayObjectContainer>(roll),
                               rt::make<orvex::common::mutables::Static>(rt::Dynamic(text)), 0, y, 0xFFFFFF, 1,
                               SCREEN_W);
    y += LINE_GAP;
  };
  if (segments && segments->length() > 0) {
    for (int32_t i = 0; i < segments->length(); ++i) line(segments->get(i));
  } else {
    line(rt::String(Main::PRODUCT));
  }
  roll->set_y(SCREEN_H);
  addChild(roll);
  roll->lerp(rt::make<lerps::YKeyframe>(-y), std::max(1, duration), rt::self(this, &Credits::finish));
}

void Credits::finish() {
  orvexfl::OrvexFL::remove(rt::Ref<platform::display::DisplayObject>(this));
  if (rt::Ref<rt::Function> done = onComplete) {
    onComplete = nullptr;
    done->call(rt::Args());
  }
  // A function handed over as the value is what the roll's starter waits on.
  if (rt::Ref<rt::Function> then = value.as<rt::Function>()) {
    value = rt::Dynamic();
    then->call(rt::Args());
  }
}

void Credits::init(const rt::Ref<rt::Event>& event) {
  const int32_t open = orvexfl::WindowCount::window_ct;
  orvexfl::WindowCount::window_ct = open + 1;
  try {
    controls::ClickableSprite::init(event);
  } catch (...) {
    orvexfl::WindowCount::window_ct = open;
    throw;
  }
  orvexfl::WindowCount::window_ct = open;
}

void Credits::onCancel() { finish(); }

void Credits::onEmptySelect() { finish(); }

bool Credits::canSelect(const rt::Ref<rt::Object>&) { return get_parent() != nullptr; }

void Credits::addSegment(const rt::String& text, int32_t time) {
  if (!segments) segments = rt::make<rt::Array<rt::String>>();
  segments->push(text);
  duration += 60 * time;
}

void Credits::reset() {
  segments = nullptr;
  duration = 1000;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Credits, "com.tamsinvoll.mining.ui.Credits", controls::ClickableSprite)
void mining::ui::Credits::__reflect(rt::ClassBuilder<Credits>& b) {
  using C = Credits;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic>(rt::opt(rt::Dynamic()))
      .field("value", &C::value)
      .field("onComplete", &C::onComplete)
      .method("finish", &C::finish)
      .staticField("segments", &C::segments)
      .staticField("duration", &C::duration)
      .staticMethod("addSegment", &C::addSegment)
      .staticMethod("reset", &C::reset);
}
