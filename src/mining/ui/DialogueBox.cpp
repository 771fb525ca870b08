#include "mining/ui/DialogueBox.hpp"

#include "runtime/Reflect.hpp"

namespace mining::ui {

DialogueBox::DialogueBox(const rt::Dynamic& who, const rt::Dynamic& line) : speaker(who), text(line) {
  static const rt::Atom kBegin("beginSpeak"), kEnd("endSpeak");
  if (speaker.isNull()) return;
  rt::Reflect::callField(speaker, kBegin, {});
  const rt::Dynamic s = speaker;
  onRevealEnd = rt::nativeFunction(
      [s](rt::Args) -> rt::Dynamic {
        rt::Reflect::callField(s, kEnd, {});
        return rt::Dynamic();
      },
      0);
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
      .method("revealEnded", &T::revealEnded);
}
