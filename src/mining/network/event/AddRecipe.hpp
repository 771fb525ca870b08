#pragma once
// A recipe added to a list on another game (code 37); body, validity and flags as every recipe list event.

#include "mining/network/event/RecipeListEvent.hpp"

namespace mining::network::event {

class AddRecipe : public RecipeListEvent {
 public:
  RT_CLASS(AddRecipe)
  static constexpr int32_t CODE = 37;

  AddRecipe() = default;
  AddRecipe(const rt::String& structure, const rt::Ref<item::Recipe>& recipe) : RecipeListEvent(structure, recipe) {}

  int32_t getCode() const override { return CODE; }
  // The state adds the recipe to the list (creating the list when it has
  // none); nothing changes when the list holds it already.
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
