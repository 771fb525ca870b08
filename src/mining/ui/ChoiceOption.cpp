/*
 * Builds a row that shows one of a value's numbered choices and lets two arrow buttons move
 * through them. Both arrows run the same stepping routine, which writes the value, reads it back
 * and redraws from what it read, so the limits stay with the value. Entering the stage may open
 * one outside subscription, by which two particular rows follow a state changed elsewhere; leaving
 * it drops that subscription.
 */
#include "mining/ui/ChoiceOption.hpp"

#include <cmath>

#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/FullScreenEvent.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

const rt::Atom kMute{"mute"};

// Falls back to an empty text when the value is null or has no label, so the base constructor is
// given a text source in either case.
rt::Ref<Mutable> choiceOptionLabelOf(const rt::Ref<OptionValue>& value) {
  rt::Ref<Mutable> m = value ? value->getLabel() : nullptr;
  return m ? m : rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
}

rt::Ref<Mutable> arrow(const char* text) { return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))); }

}  // namespace

// A null value is accepted: the row then has an empty label, a null id, text size 1 and choice 0.
// The base is built before the member `value`, so the initialisers read the parameter of the same
// name, not the member.
ChoiceOption::ChoiceOption(const rt::Ref<rt::Object>& handler, const rt::Ref<OptionValue>& value, double x, double y,
                           double rowHeight)
    : StringButton(handler, choiceOptionLabelOf(value), value ? value->id : rt::String(), x, y,
                   OptionRenderer::LABEL_WIDTH, OptionRenderer::heightOr(rowHeight), 2, OptionRenderer::LABEL_WIDTH),
      value(value) {
  OptionRenderer::addIcon(rt::Ref<StringButton>(this), value ? value->getIcon() : nullptr);
  const double h = OptionRenderer::heightOr(rowHeight);
  // The height of one unscaled text line, used to centre the choice text. Adding 0.5 before the
  // floor rounds to a whole pixel: with h 16, size 1 and a line of 9, (16 - 9) * 0.5 + 0.5 = 4, so
  // the text sits at y 4.
  const double line = OptionRenderer::rowHeight();
  const double size = value ? value->getSize() : 1;
  const int32_t k = value ? value->getOption() : 0;
  option = rt::make<orvexfl::TextSprite>(value ? value->optionToString(k) : nullptr,
                                         rt::make<orvex::text::CharacterPlacer>(OptionRenderer::CONTROL_WIDTH, 1),
                                         value ? value->getColor(k) : 0, size, nullptr);
  option->set_x(OptionRenderer::CONTROL_X);
  // Centred in the row like the label: a line of `size` times the font's.
  option->set_y(std::floor((h - size * line) * 0.5 + 0.5));
  addChild(option);
  // One pair of drawables serves both arrows: each button makes its own sprites from them.
  orvexfl::ButtonFactory& skin = LabelFactory::skin();
  rt::Ref<rt::Object> bg = skin.createBG(20, h), hover = skin.createHover(20, h);
  prev_ = rt::make<controls::StaticButton>(OptionRenderer::CONTROL_X, 0, bg, hover, arrow("<"));
  prev_->onClickFunc = rt::self(this, &ChoiceOption::prevValue);
  addChild(prev_);
  // The right arrow ends at 150 + 20 = 170, which is also where the 86 pixels of the choice text,
  // begun at 84, end.
  next_ = rt::make<controls::StaticButton>(150, 0, bg, hover, arrow(">"));
  next_->onClickFunc = rt::self(this, &ChoiceOption::nextValue);
  addChild(next_);
}

void ChoiceOption::refresh(int32_t index) {
  if (!value || !option) return;
  option->setText(value->optionToString(index));
  orvexfl::TextSprite::setColor(option, value->getColor(index));
}

// Reading the option back is what tells a step from a stop. From choice 2 a step of 1 asks for 3:
// a value that stays at 2 gives false, one that wraps to 0 gives true.
bool ChoiceOption::step(int32_t delta) {
  if (!value) return false;
  // Holds the row through the call, since setOption may run code that drops the last other
  // reference to it, and the redraw below still uses its members.
  rt::Ref<ChoiceOption> keep(this);
  const int32_t old = value->getOption();
  value->setOption(old + delta);
  const int32_t now = value->getOption();
  refresh(now);
  return old != now;
}

bool ChoiceOption::prevValue() { return step(-1); }

bool ChoiceOption::nextValue() { return step(1); }

void ChoiceOption::update() {
  if (value) refresh(value->getOption());
}

void ChoiceOption::init(const rt::Ref<rt::Event>& event) {
  StringButton::init(event);  // runs destroy(null) first
  // Subscribing has to come after the base init, because the destroy it runs would clear a
  // subscription made earlier.
  if (!value) return;
  if (value->id == rt::String("fullscreen")) {
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      outside_ = rt::Subscription(stage, platform::events::FullScreenEvent::FULL_SCREEN,
                                  rt::self(this, &ChoiceOption::fullscreen));
  } else if (value->id == rt::String("mute")) {
    // Without an application there is nothing to follow, and the row changes by its arrows and
    // `update` alone.
    if (rt::Ref<orvexfl::Application> app = orvexfl::Application::instance)
      outside_ = rt::Subscription(app, kMute, rt::self(this, &ChoiceOption::mute));
  }
}

void ChoiceOption::destroy(const rt::Ref<rt::Event>& event) {
  StringButton::destroy(event);
  // Assigning an empty subscription releases the one held. This also runs from init, when there
  // may be none yet.
  outside_ = rt::Subscription();
}

void ChoiceOption::fullscreen(const rt::Ref<rt::Event>& event) {
  // An event of another type casts to null and counts as not full screen, so the text falls back
  // to that of option 0.
  auto e = rt::as<platform::events::FullScreenEvent>(event);
  if (value && option) option->setText(value->optionToString(e && e->fullScreen ? 1 : 0));
}

// Ignores the event's content and asks the sound manager, so the text shows the state at the
// moment of the call.
void ChoiceOption::mute(const rt::Ref<rt::Event>&) {
  if (value && option) option->setText(value->optionToString(orvexfl::adv::sound::SoundManager::isMuted() ? 1 : 0));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ChoiceOption, "com.tamsinvoll.mining.ui.ChoiceOption", mining::ui::StringButton)
void mining::ui::ChoiceOption::__reflect(rt::ClassBuilder<ChoiceOption>& b) {
  using C = ChoiceOption;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<OptionValue>, double, double>()
      .implements(mining::ui::AdjustOption::__staticClass())
      .field("option", &C::option)
      .field("value", &C::value)
      .method("prevValue", &C::prevValue)
      .method("nextValue", &C::nextValue)
      .method("update", &C::update)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("fullscreen", &C::fullscreen)
      .method("mute", &C::mute);
}
