/*
 * Shows a text and waits for one key, which it passes to a callback before fading out and closing.
 * A tap arrives through release and a choice made in code through choose; both end in answer,
 * which lets only the first through. The prompt listens from init until destroy.
 */
#include "mining/ui/GetDir.hpp"

#include <utility>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<GetDir>>> GetDir::opened;

GetDir::GetDir(const rt::Dynamic& text, const rt::Ref<rt::Function>& onKey) {
  set_x(128);
  set_y(72);
  rt::String shown;
  // A Mutable is read once here, so later changes to it do not show. Null text draws no tooltip.
  if (auto m = text.as<orvex::common::mutables::Mutable>())
    shown = m->get().toString();
  else if (!text.isNull())
    shown = text.toString();
  if (!shown.isNull()) orvexfl::ui::FormattedTooltip::draw(rt::Ref<platform::display::Sprite>(this), shown, true);
  this->onKey = onKey;
  if (orvexfl::Application::instance) add();
  if (opened) opened->push(rt::Ref<GetDir>(this));
}

void GetDir::init(const rt::Ref<rt::Event>& event) {
  orvexfl::transition::Transition::init(event);
  // The window count is read once, at this point: a count of 2 gives priority 3.
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &GetDir::release),
                            false, orvexfl::WindowCount::window_ct + 1);
}

void GetDir::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::transition::Transition::destroy(event);
  tap_.clear();
}

void GetDir::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || !get_parent()) return;
  answer(ce->key);
}

// Doing nothing here and in onCancel leaves the prompt open until a key arrives.
void GetDir::onEmptySelect() {}

void GetDir::onCancel() {}

void GetDir::choose(const rt::String& key) { answer(key); }

void GetDir::answer(const rt::String& key) {
  // The callback may drop the last other reference, so hold keeps the object alive to the end.
  // fading_ is set before the call, so a callback that calls choose again returns at once.
  rt::Ref<GetDir> hold(this);
  if (fading_) return;
  fading_ = true;
  if (rt::Ref<rt::Function> f = std::exchange(onKey, nullptr)) {
    const rt::Dynamic k(key);
    f->call(rt::Args(&k, 1));
  }
  // Tested after the callback, which may have taken the prompt down; then no fade starts.
  if (get_parent())
    lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::self(this, &GetDir::doClose));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GetDir, "com.tamsinvoll.mining.ui.GetDir", orvexfl::transition::Transition)
void mining::ui::GetDir::__reflect(rt::ClassBuilder<GetDir>& b) {
  b.ctor<rt::Dynamic, rt::Ref<rt::Function>>()
      .field("onKey", &GetDir::onKey)
      .method("init", &GetDir::init)
      .method("destroy", &GetDir::destroy)
      .method("release", &GetDir::release)
      .method("choose", &GetDir::choose)
      .staticField("opened", &GetDir::opened);
}
