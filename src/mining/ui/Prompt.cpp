#include "mining/ui/Prompt.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

Prompt::Prompt(const rt::Ref<orvex::common::mutables::Mutable>& text, const rt::Ref<rt::Function>& onAccept,
               const rt::Ref<rt::Function>& onDecline)
    : text(text), onAccept(onAccept), onDecline(onDecline) {}

namespace {

void answer(Prompt& p, const rt::Ref<rt::Function>& action) {
  rt::Ref<Prompt> keep(&p);
  orvexfl::OrvexFL::remove(keep);
  if (action) action->call(rt::Args());
}

}  // namespace

void Prompt::accept() { answer(*this, onAccept); }

void Prompt::decline() { answer(*this, onDecline); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::Prompt, "com.tamsinvoll.mining.ui.Prompt", platform::display::Sprite)
void mining::ui::Prompt::__reflect(rt::ClassBuilder<Prompt>& b) {
  using P = Prompt;
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, rt::Ref<rt::Function>>(
       rt::opt(rt::Dynamic()))
      .field("text", &P::text)
      .field("onAccept", &P::onAccept)
      .field("onDecline", &P::onDecline)
      .method("accept", &P::accept)
      .method("decline", &P::decline);
}
