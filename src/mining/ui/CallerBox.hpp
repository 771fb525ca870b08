#pragma once
// The incoming-call box: the NPC calling, its callers' portraits and whether
// the call comes in (or goes out). Once the box is shown it runs its
// continuation, so the script that opened it goes on while the box stays;
// `end` takes it away and then runs the continuation it is given.
//
// Interim: nothing is drawn and there is no fade: the box counts as shown
// when it is made and as gone when `end` is called. While it is up it is
// kept in `open` (the screen's stand-in), which also lets tests see it.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class Caller;

class CallerBox : public rt::Object {
 public:
  RT_CLASS(CallerBox)

  CallerBox(const rt::String& npc, const rt::Ref<rt::DynArray>& callers, bool incoming,
            const rt::Ref<rt::Function>& onShown);
  explicit CallerBox(rt::EmptyTag) {}

  rt::String npc;
  rt::Ref<rt::DynArray> callers;
  bool incoming = false;
  bool ended = false;

  // Takes the box away, then runs `then` (once; a second end only runs `then`).
  void end(const rt::Ref<rt::Function>& then);

  // The boxes on the screen, oldest first; null until the first.
  static rt::Ref<rt::Array<rt::Ref<CallerBox>>> open;
};

}  // namespace mining::ui
