#pragma once
// The choice list a "menu" script element offers: one label per option and
// the callback that continues the script with that option.
//
// Interim: nothing is drawn and no input reaches it; whoever answers it
// (tests, later the list window) calls `choose`. While it waits for an
// answer it is kept in `open` (the screen's stand-in).

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::npc {

class ChoiceMenu : public rt::Object {
 public:
  RT_CLASS(ChoiceMenu)

  ChoiceMenu(const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks);
  explicit ChoiceMenu(rt::EmptyTag) {}

  rt::Ref<rt::DynArray> labels;
  rt::Ref<rt::DynArray> callbacks;

  // Takes the menu away and runs the callback of option i (once; an index
  // out of range, or a second answer, does nothing). False when nothing ran.
  bool choose(int32_t i);

  // The menus waiting for an answer, oldest first; null until the first.
  static rt::Ref<rt::Array<rt::Ref<ChoiceMenu>>> open;
};

}  // namespace mining::npc
