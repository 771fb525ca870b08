/*
 * Builds and runs a modal number prompt. construct works from top to bottom, as each part's height
 * places the next and their sum sizes the frame, then slides the window up into the centre. The OK
 * button and the spinner's action event both end in confirm, which takes the callback out of its
 * member, hands it the number and closes. A key listener on the stage lives between init and
 * destroy.
 */
#include "mining/ui/CountPrompt.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "lerp/YKeyframe.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/Drawable.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::ui {

CountPrompt::CountPrompt() : controls::ClickableWindow(nullptr) {}

void CountPrompt::construct(const rt::Ref<rt::Object>& container,
                            const rt::Ref<orvex::common::mutables::Mutable>& labelText,
                            const rt::Ref<rt::Function>& onComplete, int32_t min, int32_t max, int32_t value,
                            int32_t top, int32_t extra) {
  if (!labelText) rt::throwNullReference();
  label = rt::make<MyFormattedText>(92);
  label->setText(labelText->get().toString());
  label->set_x(4);
  label->set_y(top);
  // The label height is rounded half up to keep the spinner on a whole pixel: top 0 and height
  // 11.5 give 0 + 4 + 12 = 16.
  const double spinnerY = top + 4 + std::floor(Prompt::heightOf(label) + 0.5);
  spinner = rt::make<controls::Spinner>(rt::Dynamic(container), min, max, value);
  spinner->set_x(29);
  spinner->set_y(spinnerY);
  spinner->addEventListener(controls::Spinner::ACTION, rt::self(this, &CountPrompt::action));
  const double y = spinnerY + spinner->__height + 4;
  const double buttonY = y + extra;
  // `extra` moves the buttons and lengthens the frame by the same amount, which leaves the gap a
  // subclass can fill in afterSpinner.
  const double height = Prompt::buttonHeight() + buttonY + 4;

  // The window base was built blank (so that this step could run with the
  // object whole); place it now as the base places a window with a frame:
  // modal, darkened backdrop over the container's area, centred, sliding in.
  double w = 0, h = 0;
  // Another kind of container counts as 0 by 0: the backdrop is empty and the window centres on
  // the origin.
  if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) {
    w = c->getWidth();
    h = c->getHeight();
  }
  darken = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = darken->get_graphics();
  g->beginFill(0, 0.5);
  g->drawRect(0, 0, w, h);
  g->endFill();
  bg = Prompt::frame(WIDTH, height);
  const double bw = orvexfl::Drawable::widthOf(bg), bh = orvexfl::Drawable::heightOf(bg);
  __width = bw;
  __height = bh;
  set_x(std::floor((w - bw) * 0.5 + 0.5));
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(bg, 0, 0)) addChild(shown);
  // Starts just below the container's bottom edge. With h 240 and bh 80 it travels from 240 to 80,
  // and closePosY keeps 240 for the way out.
  set_y(h);
  closePosY = h;
  lerp(rt::make<lerps::YKeyframe>(std::floor((h - bh) * 0.5 + 0.5)), 10, rt::self(this, &CountPrompt::onOpened));

  // Added after the frame so that they are drawn over it.
  addChild(label);
  addChild(spinner);
  afterSpinner(y);
  clickables->allowLoop = false;
  ok = Prompt::addButton(*this, 4, buttonY, "common", "ok", rt::self(this, &CountPrompt::confirm));
  cancelButton = Prompt::addButton(*this, 56, buttonY, "common", "cancel", rt::self(this, &CountPrompt::close));
  this->onComplete = onComplete;
}

void CountPrompt::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    keyDown_ = rt::Subscription(s, platform::events::KeyboardEvent::KEY_DOWN, rt::self(this, &CountPrompt::key_down));
}

void CountPrompt::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  keyDown_.clear();
}

void CountPrompt::afterSpinner(double) {}

void CountPrompt::confirm() {
  rt::Ref<CountPrompt> hold(this);
  if (tracks) return;  // sliding in or out
  // The member is emptied before the call, so a callback that gets back into confirm finds nothing
  // to call.
  if (rt::Ref<rt::Function> f = std::exchange(onComplete, nullptr)) {
    const rt::Dynamic n(spinner ? spinner->value : 0);
    f->call(rt::Args(&n, 1));
  }
  close();
}

void CountPrompt::action(const rt::Ref<rt::Event>&) { confirm(); }

void CountPrompt::key_down(const rt::Ref<platform::events::KeyboardEvent>& event) {
  if (!event || !spinner || !spinner->field) return;
  // A focused field takes the digit by itself.
  if (orvexfl::Application::focus.get() == spinner->field.get()) return;
  // Key codes 48 to 57 are the digits 0 to 9 of the main row; the number pad's codes lie outside.
  if (event->keyCode < 48 || event->keyCode > 57) return;
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(spinner->field), event);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CountPrompt, "com.tamsinvoll.mining.ui.CountPrompt", controls::ClickableWindow)
void mining::ui::CountPrompt::__reflect(rt::ClassBuilder<CountPrompt>& b) {
  using C = CountPrompt;
  // The two options stand for `top` and `extra`, which a script may leave out.
  b.construct<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, int32_t, int32_t,
              int32_t, int32_t, int32_t>(rt::opt(0), rt::opt(0))
      .field("spinner", &C::spinner)
      .field("onComplete", &C::onComplete)
      .field("label", &C::label)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("action", &C::action)
      .method("confirm", &C::confirm)
      .method("key_down", &C::key_down)
      .method("afterSpinner", &C::afterSpinner);
}
