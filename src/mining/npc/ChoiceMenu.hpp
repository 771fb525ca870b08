#pragma once
// The choice list a "menu" script element offers: one label per option and
// the callback that continues the script with that option.
//
// Interim: nothing is drawn. While it waits for an answer it is kept in
// `open` (the screen's stand-in) and hears the controller: "up" and "down"
// move `selected` (wrapping), "select" chooses it; code may call `choose`.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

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

  // The option "select" chooses.
  int32_t selected = 0;
  void onTap(const rt::Ref<rt::Event>& e);

  // The menus waiting for an answer, oldest first; null until the first.
  static rt::Ref<rt::Array<rt::Ref<ChoiceMenu>>> open;

 private:
  rt::Subscription tap_;
};

}  // namespace mining::npc
