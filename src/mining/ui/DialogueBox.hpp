#pragma once
// The dialogue box that reveals a speaker's line. The speaker talks while
// the line is revealed: the box asks it to `beginSpeak` when it opens and
// takes the speaker's `endSpeak` as the action for the end of the reveal.
//
// Interim: nothing is drawn and no text is revealed; whoever drives the box
// (the text reveal, tests) calls `revealEnded` when the line is shown whole
// and `close` when the player dismisses it (the controller's "select" or
// "cancel" while the box is open).

#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class DialogueBox : public rt::Object {
 public:
  RT_CLASS(DialogueBox)

  // A box of `speaker` (any object; its `beginSpeak`/`endSpeak` are called
  // by name when it has them) showing `text`.
  DialogueBox(const rt::Dynamic& speaker, const rt::Dynamic& text);
  explicit DialogueBox(rt::EmptyTag) {}

  rt::Dynamic speaker;
  rt::Dynamic text;
  // The action run when the reveal ends: the speaker's `endSpeak`.
  rt::Ref<rt::Function> onRevealEnd;

  // The line is shown whole: runs `onRevealEnd` once.
  void revealEnded();

  // Run once when the box closes (the script that opened it goes on).
  rt::Ref<rt::Function> onClose;
  // Closes the box: it leaves `open`, the reveal counts as ended, then onClose runs.
  void close();
  // The boxes on the screen, oldest first (the screen's stand-in while
  // nothing is drawn); null until the first box opened with `show`.
  static rt::Ref<rt::Array<rt::Ref<DialogueBox>>> open;
  // Puts the box on the screen (into `open`); while there, the
  // controller's "select" or "cancel" closes it.
  void show();
  void onTap(const rt::Ref<rt::Event>& e);

 private:
  rt::Subscription tap_;
};

}  // namespace mining::ui
