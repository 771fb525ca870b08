#include "mining/ui/DialogueBox.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Player.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui {

DialogueBox::DialogueBox(const rt::Dynamic& who, const rt::Dynamic& line) : speaker(who), text(line) {
  // A player speaks directly; another speaker (an NPC, interim so far) is
  // asked by name.
  static const rt::Atom kBegin("beginSpeak"), kEnd("endSpeak");
  if (speaker.isNull()) return;
  if (rt::Ref<Player> p = speaker.as<Player>())
    p->beginSpeak();
  else
    rt::ByName::callInterim(speaker, kBegin);
  const rt::Dynamic s = speaker;
  onRevealEnd = rt::nativeFunction(
      [s](rt::Args) -> rt::Dynamic {
        if (rt::Ref<Player> p = s.as<Player>())
          p->endSpeak();
        else
          rt::ByName::callInterim(s, kEnd);
        return rt::Dynamic();
      },
      0);

}

rt::Ref<rt::Array<rt::Ref<DialogueBox>>> DialogueBox::open;

void DialogueBox::show() {
  if (!open) open = rt::make<rt::Array<rt::Ref<DialogueBox>>>();
  open->push(rt::Ref<DialogueBox>(this));
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &DialogueBox::onTap));
}

void DialogueBox::onTap(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (ce && (ce->key == rt::String("select") || ce->key == rt::String("cancel"))) close();
}

void DialogueBox::close() {
  rt::Ref<DialogueBox> hold(this);
  tap_.clear();
  if (open) open->remove(hold);
  revealEnded();
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

void DialogueBox::revealEnded() {
  rt::Ref<rt::Function> end = onRevealEnd;
  onRevealEnd = nullptr;
  if (end) rt::callFunction(rt::Dynamic(end), {});
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::DialogueBox, "com.tamsinvoll.mining.ui.DialogueBox", rt::Object)
void mining::ui::DialogueBox::__reflect(rt::ClassBuilder<DialogueBox>& b) {
  using T = DialogueBox;
  b.ctor<rt::Dynamic, rt::Dynamic>()
      .field("speaker", &T::speaker)
      .field("text", &T::text)
      .field("onRevealEnd", &T::onRevealEnd)
      .method("revealEnded", &T::revealEnded)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .method("show", &T::show)
      .staticField("open", &T::open);
}
