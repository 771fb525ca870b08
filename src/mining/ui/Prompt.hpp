#pragma once
// A yes/no question: its text, the action of the confirming choice and the
// optional action of the declining one. `accept` and `decline` take the
// prompt off its parent first, then run their action (when there is one).
// Interim: the question is not drawn yet (the game's window skin comes
// later); it sits where it was added and answers accept / decline.

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class Prompt : public platform::display::Sprite {
 public:
  RT_CLASS(Prompt)

  Prompt(const rt::Ref<orvex::common::mutables::Mutable>& text, const rt::Ref<rt::Function>& onAccept,
         const rt::Ref<rt::Function>& onDecline = nullptr);
  explicit Prompt(rt::EmptyTag) {}

  rt::Ref<orvex::common::mutables::Mutable> text;
  rt::Ref<rt::Function> onAccept;
  rt::Ref<rt::Function> onDecline;

  void accept();
  void decline();
};

}  // namespace mining::ui
