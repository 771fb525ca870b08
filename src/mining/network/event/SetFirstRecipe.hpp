#pragma once
// A recipe moved to the front of its list on another game (code 38); body, validity and flags as every recipe list event.

#include "mining/network/event/RecipeListEvent.hpp"

namespace mining::network::event {

class SetFirstRecipe : public RecipeListEvent {
 public:
  RT_CLASS(SetFirstRecipe)
  static constexpr int32_t CODE = 38;

  SetFirstRecipe() = default;
  SetFirstRecipe(const rt::String& structure, const rt::Ref<item::Recipe>& recipe) : RecipeListEvent(structure, recipe) {}

  int32_t getCode() const override { return CODE; }
  // The state moves the recipe to the front of the list when the list holds
  // it (announced even when it is first already); it never adds one.
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
