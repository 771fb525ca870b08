#pragma once
// The recipe an enchanting recipe station teaches changed (code 58): every
// game takes the new one through the station's own setter, so the recipe it
// already holds changes nothing and another is stored and announced with
// "update_recipe".
//
// Body: u24 structure id (the structure event header), str recipe id
// (0xFFFF: no recipe, or one without an id). The reader looks the id up with
// the registry's report ("No Recipe found: <id>" for a non-empty id that
// names nothing). Valid only when the id names a station here and the recipe
// was found: a recipe cleared on the sending game (null) is not taken over.
// Reliable, forwarded to every other game.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::item {
class Recipe;
}
namespace mining::structure {
class EnchantRecipe;
}

namespace mining::network::event {

class UpdateRecipe : public StructureNetworkEvent {
 public:
  RT_CLASS(UpdateRecipe)
  static constexpr int32_t CODE = 58;

  UpdateRecipe() = default;
  UpdateRecipe(rt::Ref<structure::EnchantRecipe> station, rt::Ref<item::Recipe> recipe);

  // The recipe the station holds now; null when none or not found here.
  rt::Ref<item::Recipe> recipe;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
