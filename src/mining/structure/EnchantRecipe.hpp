#pragma once
// A placed structure that teaches one recipe: operating it shows a dialogue
// announcing the recipe (its enchant item, its result and its ingredients as
// icons) and, once the dialogue is dismissed, adds the recipe to the player's
// recipe list that the definition's "addTo" expression names, from which
// enchanting stations offer recipes. The announcement (`_addRecipe`) is
// shared with the event scripts' "learnRecipe" function.
//
// The taught recipe comes from the placement element's "recipe" attribute
// (an expression when script variables are given), a saved record or the
// structure it replaces; every change of it dispatches "update_recipe".
//
// Definition: "message" (text reference with "{enchant}", "{creates}" and
// "{items}"), "addTo" (expression naming the list); the "addRecipe" script
// event runs when the recipe was new to the list.
//
// Record payload after the base's: str recipe id (0xFFFF: none).

#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Function.hpp"

namespace mining::structure {

class EnchantRecipe : public Structure {
 public:
  RT_CLASS(EnchantRecipe)
  EnchantRecipe() = default;
  EnchantRecipe(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit EnchantRecipe(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  static const rt::Atom UPDATE_RECIPE;
  // The results of `_addRecipe`: the announcement was shown or the recipe
  // handed on, and nothing was done.
  static constexpr int32_t SHOWN = 3;
  static constexpr int32_t NOTHING = 0;

  rt::Ref<item::Recipe> recipe;
  rt::Ref<item::Recipe> get_recipe() const { return recipe; }
  // Stores the recipe; "update_recipe" only when it is another object.
  rt::Ref<item::Recipe> set_recipe(const rt::Ref<item::Recipe>& value);

  void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;

  // Adds the recipe to the list "addTo" names for the player; the
  // "addRecipe" event runs when the list did not hold it yet.
  void addRecipe(const rt::Ref<rt::Object>& player);

  // Announces recipe to the player in a dialogue built from the message text
  // reference, and calls addTo(player) when the dialogue closes (at once
  // when the message resolves to nothing). SHOWN when it did either,
  // NOTHING for a player in no area or a null recipe.
  static int32_t _addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe,
                            const rt::Ref<rt::Function>& addTo, const rt::String& message);
  // The announcement text: message with "{enchant}" (the first
  // requirement's item), "{creates}" (the created item) and "{items}" (an
  // icon per required unit) replaced.
  static rt::String announcement(const rt::String& message, const rt::Ref<item::Recipe>& recipe);
  // The event scripts' "learnRecipe" (recipe, source, text, onDone):
  // announces the recipe to the local player, then records it under source
  // in that player's state and calls onDone.
  static rt::Dynamic learnRecipe(const rt::Dynamic& recipe, const rt::String& source, const rt::String& text,
                                 const rt::Dynamic& onDone);
  // The function installed as "learnRecipe" into script variables.
  static rt::Ref<rt::Function> learnRecipeFunction();
};

}  // namespace mining::structure
