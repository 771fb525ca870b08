#pragma once
// The event of the logical controller: `key` names the logical action it is
// about ("up", "select", "cancel", ...), always the action's base name (a
// binding of the "_alt" slot is reported under the base name). The
// controller dispatches it as "tap", "press" and "release". It never bubbles
// and cannot be cancelled.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace controls {

class CEvent : public rt::Event {
 public:
  RT_CLASS(CEvent)

  static inline const rt::Atom TAP{"tap"};
  static inline const rt::Atom PRESS{"press"};
  static inline const rt::Atom RELEASE{"release"};

  CEvent(rt::Atom type, rt::String key);
  explicit CEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String key;
};

}  // namespace controls
