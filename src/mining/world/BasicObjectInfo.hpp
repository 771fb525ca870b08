#pragma once
// The definition of a generic scripted object, read from one "object" data
// element: what the object class (BasicObject) does not read itself. Its
// tile (no tile: no renderer and no icon), animation, action text reference,
// layer, blocking flag, light and loot tables.
//
// Loot: the plain "loot" children together make one table, then each
// "lootSet" child one table over its own "loot" children, in document order.
// Light: only the first "light" child counts.

#include "mining/LootHandler.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class BasicObjectInfo : public world::ObjectInfo {
 public:
  RT_CLASS(BasicObjectInfo)

  // Built from the definition's view: "id" and "health" (0 when not a
  // number), then the fields below. A null view throws "Null Object Reference".
  explicit BasicObjectInfo(rt::Ref<orvexfl::IXml> xml);
  explicit BasicObjectInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  // The tile registry name of the object's look, or null.
  rt::String tile;
  // The action text reference ("section.id", ">>literal" or a bare id of
  // "actions"), or null.
  rt::String action;
  // The renderer's animation as written (a script text when the renderer is
  // made; taken as it stands for the idle animation and the icon frame).
  rt::String animation;
  rt::Ref<rt::Array<rt::Ref<LootHandler>>> loot;
  int32_t layer = 3;
  bool blocking = false;
  rt::Ref<LightInfo> light;

  // A new BasicObject of this definition at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The tile named by `tile` (the registry reports an unknown name), or null.
  rt::Dynamic createIcon() override;

  // The loot of a kill by `element` (may be null): a LootIterator over the
  // tables, each drawing at most one entry.
  rt::Dynamic getLoot(const rt::Ref<world::Element>& element);

  // The object layer a layer name stands for: "back" 0, "bush" and "tree" 1,
  // "item" 2, "enemy" 4, "trap" 5, "player" 6, "top" 7. Any other name (or
  // none) is the NPC layer 3; with `anyLayer` only "npc" is 3 and the rest
  // give -1, which tests take as "an object of any layer".
  static int32_t parseLayer(const rt::String& name, bool anyLayer = false);
};

}  // namespace mining::world
