#include "mining/ui/BuildPrompt.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

BuildPrompt::BuildPrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& container,
                         const rt::Ref<rt::Object>& player, const rt::Dynamic& name, const rt::Dynamic&,
                         const rt::Dynamic& inventory, const rt::Dynamic& reqs, const rt::Ref<rt::Function>& onAccept,
                         const rt::Dynamic&, const rt::Dynamic& label, const rt::Dynamic&)
    : text(text),
      container(container),
      player(player),
      name(name),
      inventory(inventory),
      reqs(reqs),
      onAccept(onAccept),
      label(label) {}

void BuildPrompt::confirm() {
  close();
  if (onAccept) onAccept->call(rt::Args());
}

void BuildPrompt::close() {
  rt::Ref<BuildPrompt> keep(this);
  orvexfl::OrvexFL::remove(keep);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BuildPrompt, "com.tamsinvoll.mining.ui.BuildPrompt", platform::display::Sprite)
void mining::ui::BuildPrompt::__reflect(rt::ClassBuilder<BuildPrompt>& b) {
  using C = BuildPrompt;
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::Function>, rt::Dynamic, rt::Dynamic, rt::Dynamic>(
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("text", &C::text)
      .field("container", &C::container)
      .field("player", &C::player)
      .field("name", &C::name)
      .field("inventory", &C::inventory)
      .field("reqs", &C::reqs)
      .field("onAccept", &C::onAccept)
      .field("label", &C::label)
      .method("confirm", &C::confirm)
      .method("close", &C::close);
}
