/*
 * Records what equipment slots do to their owner as short strings, and registers the owner with
 * the runtime so that its members can be reached by name. Abilities become "+id" or "-id",
 * warnings "warn:text", and notes from scripts go in unchanged, all into one log that keeps their
 * order.
 */
#include "mining/item/support/SlotsOwner.hpp"

#include "mining/world/vehicle/Ability.hpp"
#include "runtime/Reflect.hpp"

namespace minetest {

// Equipment, pickaxe and `identify` start unset; a test that needs them assigns them.
SlotsOwner::SlotsOwner() : state(rt::make<mining::State>()), inventory(rt::make<mining::item::Inventory>()) {}

namespace {
// Reads the ability by member name, so its C++ type does not matter here. A null ability, a null
// `xml` or a missing id each end in "?" and not in a call on null.
std::string abilityName(const rt::Dynamic& a) {
  rt::Dynamic xml = a.isNull() ? rt::Dynamic() : rt::Reflect::field(a, rt::Atom("xml"));
  rt::Dynamic id = xml.isNull() ? rt::Dynamic() : rt::Reflect::callField(xml, rt::Atom("get"), {rt::Dynamic(rt::String("id"))});
  return id.isNull() ? std::string("?") : id.toString().std();
}
}  // namespace

void SlotsOwner::setAbility(const rt::Dynamic& ability) { log.push_back("+" + abilityName(ability)); }
void SlotsOwner::removeAbility(const rt::Dynamic& ability) { log.push_back("-" + abilityName(ability)); }

void SlotsOwner::showWarning(const rt::Dynamic& text) {
  rt::Dynamic shown = text.isNull() ? rt::Dynamic() : rt::Reflect::callField(text, rt::Atom("get"), {});
  log.push_back("warn:" + shown.toString().std());
}

void SlotsOwner::note(const rt::String& text) { log.push_back(text.std()); }

}  // namespace minetest

RT_REGISTER(minetest::SlotsOwner, "test.mining.SlotsOwner", rt::EventDispatcher)
void minetest::SlotsOwner::__reflect(rt::ClassBuilder<SlotsOwner>& b) {
  // The strings are the names used for lookup at run time, so renaming a C++ member leaves them as
  // they are.
  b.ctor<>()
      .implements(mining::world::IEquippable::__staticClass())
      .field("state", &SlotsOwner::state)
      .field("inventory", &SlotsOwner::inventory)
      .field("equipment", &SlotsOwner::equipment)
      .field("identify", &SlotsOwner::identify)
      .field("pickaxe", &SlotsOwner::pickaxe)
      .method("getInventory", &SlotsOwner::getInventory)
      .method("getEquipment", &SlotsOwner::getEquipment)
      .method("getOwner", &SlotsOwner::getOwner)
      .method("setAbility", &SlotsOwner::setAbility)
      .method("removeAbility", &SlotsOwner::removeAbility)
      .method("showWarning", &SlotsOwner::showWarning)
      .method("getPickaxe", &SlotsOwner::getPickaxe)
      .method("note", &SlotsOwner::note);
}
