#include "mining/ui/CallerBox.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<CallerBox>>> CallerBox::open;

CallerBox::CallerBox(const rt::String& npc, const rt::Ref<rt::DynArray>& callers, bool incoming,
                     const rt::Ref<rt::Function>& onShown)
    : npc(npc), callers(callers), incoming(incoming) {
  if (!open) open = rt::make<rt::Array<rt::Ref<CallerBox>>>();
  open->push(rt::Ref<CallerBox>(this));
  if (onShown) onShown->call(rt::Args());
}

void CallerBox::end(const rt::Ref<rt::Function>& then) {
  rt::Ref<CallerBox> hold(this);
  if (!ended) {
    ended = true;
    if (open) open->remove(hold);
  }
  if (then) then->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CallerBox, "com.tamsinvoll.mining.ui.CallerBox", rt::Object)
void mining::ui::CallerBox::__reflect(rt::ClassBuilder<CallerBox>& b) {
  using C = CallerBox;
  b.ctor<rt::String, rt::Ref<rt::DynArray>, bool, rt::Ref<rt::Function>>()
      .field("npc", &C::npc)
      .field("callers", &C::callers)
      .field("incoming", &C::incoming)
      .field("ended", &C::ended)
      .method("end", &C::end, rt::opt(rt::Ref<rt::Function>()))
      .staticField("open", &C::open);
}
