#include "mining/npc/ChoiceMenu.hpp"

namespace mining::npc {

rt::Ref<rt::Array<rt::Ref<ChoiceMenu>>> ChoiceMenu::open;

ChoiceMenu::ChoiceMenu(const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks)
    : labels(labels), callbacks(callbacks) {
  if (!open) open = rt::make<rt::Array<rt::Ref<ChoiceMenu>>>();
  open->push(rt::Ref<ChoiceMenu>(this));
}

bool ChoiceMenu::choose(int32_t i) {
  rt::Ref<ChoiceMenu> hold(this);
  if (!callbacks || i < 0 || i >= callbacks->length()) return false;
  rt::Ref<rt::DynArray> list = std::exchange(callbacks, nullptr);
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
      .staticField("open", &C::open);
}
