#pragma once
// One caller's speaking portrait in the incoming-call box: the NPC it shows.
// Interim: nothing is drawn; the caller keeps its NPC id.

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Caller : public rt::Object {
 public:
  RT_CLASS(Caller)

  explicit Caller(const rt::String& npc) : npc(npc) {}
  explicit Caller(rt::EmptyTag) {}

  rt::String npc;
};

}  // namespace mining::ui
