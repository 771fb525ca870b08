/*
 * Keeps each unanswered menu in a shared list and turns controller taps into a moving selection or
 * a choice. The constructor lists the menu and subscribes it; `choose` undoes both before it runs
 * the callback.
 */
#include "mining/npc/ChoiceMenu.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"

namespace mining::npc {

rt::Ref<rt::Array<rt::Ref<ChoiceMenu>>> ChoiceMenu::open;

ChoiceMenu::ChoiceMenu(const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks)
    : labels(labels), callbacks(callbacks) {
  if (!open) open = rt::make<rt::Array<rt::Ref<ChoiceMenu>>>();
  // The list holds a reference, which keeps the menu alive while it waits.
  open->push(rt::Ref<ChoiceMenu>(this));
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &ChoiceMenu::onTap));
}

void ChoiceMenu::onTap(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  const int32_t n = labels ? labels->length() : 0;
  if (!ce || n == 0) return;
  // Adding n before the remainder avoids a negative index: with 3 options, "up" from 0 gives 2.
  if (ce->key == rt::String("up"))
    selected = (selected + n - 1) % n;
  else if (ce->key == rt::String("down"))
    selected = (selected + 1) % n;
  else if (ce->key == rt::String("select"))
    choose(selected);
}

bool ChoiceMenu::choose(int32_t i) {
  // Removing the menu from `open` may drop the last other reference, so this one keeps it alive
  // until the return.
  rt::Ref<ChoiceMenu> hold(this);
  if (!callbacks || i < 0 || i >= callbacks->length()) return false;
  // Emptied before the callback runs, so a second choice made from inside it returns false.
  rt::Ref<rt::DynArray> list = std::exchange(callbacks, nullptr);
  tap_.clear();
  if (open) open->remove(hold);
  rt::callFunction(list->get(i), {});
  return true;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::ChoiceMenu, "com.tamsinvoll.mining.npc.ChoiceMenu", rt::Object)
void mining::npc::ChoiceMenu::__reflect(rt::ClassBuilder<ChoiceMenu>& b) {
  using C = ChoiceMenu;
  b.ctor<rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>>()
      .field("labels", &C::labels)
      .field("callbacks", &C::callbacks)
      .method("choose", &C::choose)
      .field("selected", &C::selected)
      .staticField("open", &C::open);
}
