#include "mining/ui/MultiItemPopup.hpp"

#include "mining/Iteration.hpp"
#include "mining/item/ItemCt.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

rt::Ref<ItemPopup> MultiItemPopup::show(const rt::Dynamic& entries, int32_t n, int32_t factor) {
  static const rt::Atom kItem("item"), kCount("count");
  rt::Ref<ItemPopup> last;
  const rt::Dynamic it = rt::Reflect::iterator(entries);
  // The group is centred on the single popup's place: the first entry
  // lowest, each next one a tile higher.
  int32_t x = ((n - 1) * tiles::Tile::SIZE) >> 1;
  while (Iteration::hasNext(it)) {
    const rt::Dynamic entry = Iteration::next(it);
    // A stack of the game's, else a script's record of the two.
    if (rt::Ref<item::ItemCt> stack = entry.as<item::ItemCt>())
      last = rt::make<ItemPopup>(rt::Dynamic(stack->item), stack->count * factor, x);
    else
      last = rt::make<ItemPopup>(rt::ByName::scriptField(entry, kItem),
                                 rt::ByName::scriptField(entry, kCount).toInt() * factor, x);

    x -= tiles::Tile::SIZE;
  }
  return last;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MultiItemPopup, "com.tamsinvoll.mining.ui.MultiItemPopup", rt::Object)
void mining::ui::MultiItemPopup::__reflect(rt::ClassBuilder<MultiItemPopup>& b) {
  b.staticMethod("show", &MultiItemPopup::show, rt::opt(1));
}
