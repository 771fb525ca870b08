#pragma once
// The crafting table: operating it opens the recipe crafting window with
// the recipes its definition's "recipe" children list (by type, with
// optional "includeObjects", or by id, with an optional "available"
// script). Crafting and paying happen in the window. No state of its own:
// the record is the structure base's.
//
// It also keeps the two recipe reads the stations share: the recipes a
// station definition offers a player under one element name, and the item
// requirements of a recipe.

#include <cstdint>
#include <vector>

#include "mining/item/Recipe.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Crafting : public Structure {
 public:
  RT_CLASS(Crafting)
  Crafting() = default;
  Crafting(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Crafting(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  void onOperate(const rt::Ref<rt::Object>& player) override;

  // One item requirement: the item id and the count required.
  struct ItemNeed {
    rt::String id;
    int32_t count = 0;
  };

  // The recipes the definition element's children named elementName offer
  // the player, in document order (the crafting window's collection).
  static std::vector<rt::Ref<item::Recipe>> offeredRecipes(const rt::Ref<rt::Object>& player,
                                                     const rt::Ref<orvexfl::IXml>& xml, const char* elementName);
  // The recipe's item requirements whose item is registered, in order.
  static std::vector<ItemNeed> itemNeeds(const rt::Ref<item::Recipe>& recipe);
};

}  // namespace mining::structure
