#include "mining/ui/AcceptQuest.hpp"

#include <utility>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<AcceptQuest>>> AcceptQuest::opened;

AcceptQuest::AcceptQuest(const rt::Dynamic&, const rt::Ref<rt::Object>& player, const rt::Ref<npc::Quest>& quest,
                         const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onClose,
                         const rt::String& title)
    : player(player), quest(quest), onAccept(onAccept), onClose(onClose), title(title.isNull() ? rt::String("new") : title) {
  if (opened) opened->push(rt::Ref<AcceptQuest>(this));
}

void AcceptQuest::accept() {
  rt::Ref<AcceptQuest> keep(this);
  if (auto p = rt::as<Player>(player))
    if (p->state && quest) p->state->addQuest(quest);
  if (rt::Ref<rt::Function> f = onAccept) f->call(rt::Args());
  close();
}

void AcceptQuest::close() {
  rt::Ref<AcceptQuest> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AcceptQuest, "com.tamsinvoll.mining.ui.AcceptQuest", platform::display::Sprite)
void mining::ui::AcceptQuest::__reflect(rt::ClassBuilder<AcceptQuest>& b) {
  using A = AcceptQuest;
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<npc::Quest>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::String>(rt::opt(rt::String("new")))
      .field("player", &A::player)
      .field("quest", &A::quest)
      .field("onAccept", &A::onAccept)
      .field("onClose", &A::onClose)
      .field("title", &A::title)
      .method("accept", &A::accept)
      .method("close", &A::close)
      .property("asks", &A::get_asks, nullptr)
      .staticField("opened", &A::opened);
}
