#pragma once
// Whatever speaks in a dialogue: the dialogue box calls `beginSpeak` when it
// opens on the speaker and a line starts, and `endSpeak(flag)` when the line
// ends (flag true when the dialogue closes). NPCs, the call box and its
// portraits implement it; implementers name it in `.implements(...)`
// through `reflectOn`.

#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class Speakable {
 public:
  virtual ~Speakable() = default;

  virtual void beginSpeak() = 0;
  virtual void endSpeak(bool flag) = 0;

  // Names this interface on an implementer's class record and binds its two
  // operations there.
  template <class T>
  static void reflectOn(rt::ClassBuilder<T>& b) {
    b.implements(__staticClass()).method("beginSpeak", &T::beginSpeak).method("endSpeak", &T::endSpeak);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Speakable>& b);
};

}  // namespace mining::npc
