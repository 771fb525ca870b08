#pragma once
// A list window of text choices on a layer of the game's UI: one label per
// entry (a text, or a text id resolved in the window's section) and the
// action that choosing the entry runs.
//
// Interim: a recording stand-in. Nothing is drawn; the labels are kept as
// given. While it is open it is kept in `open` (oldest first) and hears the
// controller: "up" and "down" move `selected` (wrapping), "select" chooses
// it, "cancel" closes it; code may call `choose`. Choosing takes the window
// off its parent and out of `open`, then runs the entry's action once.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class Choice : public platform::display::Sprite {
 public:
  RT_CLASS(Choice)

  Choice(const rt::Dynamic& layer, const rt::String& section, const rt::Ref<rt::DynArray>& labels,
         const rt::Ref<rt::DynArray>& actions);
  explicit Choice(rt::EmptyTag) {}

  rt::Dynamic layer;
  rt::String section;
  rt::Ref<rt::DynArray> labels;
  rt::Ref<rt::DynArray> actions;
  int32_t selected = 0;

  // Closes the window and runs the action of entry i (once; an index out of
  // range, or a second answer, does nothing). False when nothing ran.
  bool choose(int32_t i);
  // Closes the window without choosing.
  void close();
  void onTap(const rt::Ref<rt::Event>& e);

  // The windows waiting for an answer; null until the first.
  static rt::Ref<rt::Array<rt::Ref<Choice>>> open;

 private:
  rt::Subscription tap_;
};

}  // namespace mining::ui
