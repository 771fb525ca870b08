/*
 * Carries a queue change to its listeners: the type atom tells whether units were added or
 * removed, and the fields hold the recipe, the amount and the side.
 */
#include "mining/item/SmeltEvent.hpp"

namespace mining::item {

// The registration below repeats both names as plain strings, so a rename has to be made in both
// places.
const rt::Atom SmeltEvent::ADD_ITEMS("add_items");
const rt::Atom SmeltEvent::REMOVE_ITEMS("remove_items");

SmeltEvent::SmeltEvent(rt::Atom type, const rt::Ref<Recipe>& r, int32_t n, bool d)
    : rt::Event(type), recipe(r), count(n), done(d) {}

}  // namespace mining::item

RT_REGISTER(mining::item::SmeltEvent, "com.tamsinvoll.mining.item.SmeltEvent", rt::Event)
void mining::item::SmeltEvent::__reflect(rt::ClassBuilder<mining::item::SmeltEvent>& b) {
  using T = mining::item::SmeltEvent;
  b.ctor<rt::Atom, rt::Ref<Recipe>, int32_t, bool>()
      .field("recipe", &T::recipe)
      .field("count", &T::count)
      .field("done", &T::done)
      .staticValue("ADD_ITEMS", rt::Dynamic(rt::String("add_items")))
      .staticValue("REMOVE_ITEMS", rt::Dynamic(rt::String("remove_items")));
}
