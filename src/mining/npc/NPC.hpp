#pragma once
// A non-player character standing in an area: who it talks with now and
// which cells it may walk into, plus the NPCs' shared options.
// Interim: talking (ended by `endTalk`), the cell test and the layer; walking, jobs and dialogue
// come with the NPC code.

#include "mining/world/Object.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class NPC : public world::Object {
 public:
  RT_CLASS(NPC)
  // An NPC of definition `info` at (x, y) pixels, talking with nobody.
  NPC(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit NPC(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  // The Player the character talks with, or null.
  rt::Ref<orvex::common::mutables::Mutable> talking;

  // The talk is over: `talking` goes back to nobody.
  virtual void endTalk();

  // False for a cell of `area` whose flag byte blocks NPCs.
  virtual bool canEnterTile(const rt::Ref<rt::Object>& area, int32_t x, int32_t y);

  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;

  // Tell the player when an NPC they talk to walks away.
  static bool NOTIFY_AWAY;
};

}  // namespace mining::npc
