#include "mining/ui/Choice.hpp"

#include <utility>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<Choice>>> Choice::open;

Choice::Choice(const rt::Dynamic& layer, const rt::String& section, const rt::Ref<rt::DynArray>& labels,
               const rt::Ref<rt::DynArray>& actions)
    : layer(layer), section(section), labels(labels), actions(actions) {
  if (!open) open = rt::make<rt::Array<rt::Ref<Choice>>>();
  open->push(rt::Ref<Choice>(this));
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &Choice::onTap));
}

void Choice::onTap(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  const int32_t n = labels ? labels->length() : 0;
  if (!ce || n == 0) return;
  if (ce->key == rt::String("up"))
    selected = (selected + n - 1) % n;
  else if (ce->key == rt::String("down"))
    selected = (selected + 1) % n;
  else if (ce->key == rt::String("select"))
    choose(selected);
  else if (ce->key == rt::String("cancel"))
    close();
}

void Choice::close() {
  rt::Ref<Choice> hold(this);
  actions = nullptr;
  tap_.clear();
  if (open) open->remove(hold);
  if (rt::Ref<platform::display::DisplayObjectContainer> parent = get_parent()) parent->removeChild(hold);
}

bool Choice::choose(int32_t i) {
  rt::Ref<Choice> hold(this);
  if (!actions || i < 0 || i >= actions->length()) return false;
  rt::Dynamic action = actions->get(i);
  close();
  rt::callFunction(action, {});
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Choice, "com.tamsinvoll.mining.ui.Choice", platform::display::Sprite)
void mining::ui::Choice::__reflect(rt::ClassBuilder<Choice>& b) {
  using C = Choice;
  b.ctor<rt::Dynamic, rt::String, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>>()
      .field("layer", &C::layer)
      .field("section", &C::section)
      .field("labels", &C::labels)
      .field("actions", &C::actions)
      .field("selected", &C::selected)
      .method("choose", &C::choose)
      .method("close", &C::close)
      .staticField("open", &C::open);
}
