// Placeholder bodies of the path-finding members until their own source
// lands: every search fails, every step is refused.
#include "mining/npc/DefaultNPCIdle.hpp"

namespace mining::npc {

// Folds a distance d on an axis that wraps at width w to the shorter way round: with w = 100, 70
// gives 30, 130 gives 30 and 40 stays 40. At most one width is taken off; a negative d, or a w of
// 0 or less, leaves d as it is.
int32_t DefaultNPCIdle::adjustLoop(int32_t d, int32_t w) {
  return (w > 0 && d > w / 2) ? (d > w ? d - w : w - d) : d;
}
bool DefaultNPCIdle::hasPath() { return path != nullptr; }
void DefaultNPCIdle::setPath(const rt::Ref<orvex::common::Node>& point) { path = point; }
// Drops a path given through setPath, so hasPath() is false after a search.
bool DefaultNPCIdle::pathfind(int32_t, int32_t) {
  path = nullptr;
  return false;
}
bool DefaultNPCIdle::pathfindToStructure(const rt::Ref<structure::Structure>&) { return false; }
void DefaultNPCIdle::insertNode(const rt::Ref<orvex::common::Heap>&, int32_t, int32_t,
                                const rt::Ref<orvex::common::Node>&) {}
bool DefaultNPCIdle::toSelf(const rt::Ref<orvex::common::Node>&, const rt::Ref<orvex::common::Node>&) { return false; }
rt::Ref<orvex::common::Node> DefaultNPCIdle::reverse(const rt::Ref<orvex::common::Node>&) { return nullptr; }
bool DefaultNPCIdle::canEnter(int32_t, int32_t) { return false; }
bool DefaultNPCIdle::canMine(const rt::Ref<tiles::Tile>&) { return false; }
bool DefaultNPCIdle::moveTo(const rt::Ref<NPCRenderer>&, const rt::Ref<orvex::common::Node>&, bool) {
  path = nullptr;
  return true;
}
void DefaultNPCIdle::setTile(const rt::Ref<NPCRenderer>&, int32_t, int32_t) {}
rt::Ref<orvex::common::Node> DefaultNPCIdle::findWater() { return nullptr; }
// With false here, Fishing::_playIdle never reaches fish(); an NPC that carries nothing just gets
// findWater()'s null as its path.
bool DefaultNPCIdle::faceWater(const rt::Ref<NPCRenderer>&) { return false; }

}  // namespace mining::npc
