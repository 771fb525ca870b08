#pragma once
// A structure that holds items for the player. Operating it opens the
// transfer window between the player's side and the storehouse's inventory.
//
// Its inventory is its own (saved in its record, at every save version), or,
// when the definition has an "inventory" script expression, whatever
// inventory that expression yields each time it is asked for; such a
// storehouse keeps nothing of its own and its record carries no inventory.
//
// Definition attributes: "main" = "true" prefers it as the area's main
// storehouse, whose inventory joins the player's for item operations;
// "includeMain" = "true" keeps it out of that choice and shows the player's
// side of its window joined with the main storehouse.
//
// Scripts can have it robbed: `stealItem` takes one item of which it holds
// more than one, whose cost is above 0 and at most the element's "maxCost"
// (99999 when absent, 0 when not an integer), and tells the player which.

#include "ember/Expr.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Storehouse : public Structure {
 public:
  RT_CLASS(Storehouse)
  Storehouse() = default;
  Storehouse(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Storehouse(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  // Reads the "inventory" expression, then constructs the structure base.
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // The parsed "inventory" expression, or null: the own inventory is used.
  rt::Ref<ember::Expr> _inventory;

  static constexpr int32_t DEFAULT_MAX_COST = 99999;

  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Dynamic accessInventory() override;
  bool hasInventory() override;
  bool canReadInventory(int32_t version) override;

  // Whether the own inventory holds more than one of the item, and its
  // cost is above 0 and at most maxCost (false without an own inventory).
  bool costFilter(int32_t maxCost, const rt::Ref<item::ItemInfo>& item);
  // Takes one eligible item, shows the "steal" box (closing it runs
  // onClose) and answers 3; 0 when nothing was eligible.
  int32_t stealItem(const rt::Dynamic& xml, const rt::Dynamic& onClose);
};

}  // namespace mining::structure
