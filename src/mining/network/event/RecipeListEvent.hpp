#pragma once
// What the two recipe events have in common: a recipe and the name of the
// state's recipe list it concerns (a station's "recipeList" name or one a
// script gave). The receiving game applies the change to its own state;
// nothing is shown.
//
// Body (little-endian): `structure`, then the recipe id, each a string record
// (u16 byte count and UTF-8, 0xFFFF for null). Reading resolves the id in
// this game's recipe registry (`Recipe.get`: a missing non-empty id logs "No
// Recipe found: " + id; a null id is not looked up); valid with a list name
// (an empty one is valid) and a recipe. An event without a recipe writes a
// null id, which every receiver drops. Sent to every player and forwarded by
// the host, never back to its sender, on the reliable stream; `users` plays
// no part.

#include "mining/item/Recipe.hpp"
#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class RecipeListEvent : public NetworkEvent {
 public:
  RT_CLASS(RecipeListEvent)

  RecipeListEvent() = default;
  RecipeListEvent(const rt::String& structure, const rt::Ref<item::Recipe>& recipe)
      : structure(structure), recipe(recipe) {}

  rt::String structure;
  rt::Ref<item::Recipe> recipe;

  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return !structure.isNull() && recipe; }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return true; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }
};

}  // namespace mining::network::event
