#include "mining/ui/GiveInventory.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<GiveInventory>>> GiveInventory::shown;

GiveInventory::GiveInventory(const rt::Dynamic& p, const rt::Dynamic& inv, const rt::Dynamic& o, const rt::Dynamic& t,
                             const rt::Dynamic& n, const rt::Dynamic& c, const rt::Dynamic& cap,
                             const rt::Dynamic& otherCap)
    : player(p), inventory(inv), other(o), title(t), otherName(n), container(c), capacity(cap),
      otherCapacity(otherCap) {
  if (shown) shown->push(rt::Ref<GiveInventory>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GiveInventory, "com.tamsinvoll.mining.ui.GiveInventory", platform::display::Sprite)
void mining::ui::GiveInventory::__reflect(rt::ClassBuilder<mining::ui::GiveInventory>& b) {
  using T = mining::ui::GiveInventory;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("player", &T::player)
      .field("inventory", &T::inventory)
      .field("other", &T::other)
      .field("title", &T::title)
      .field("otherName", &T::otherName)
      .field("container", &T::container)
      .field("capacity", &T::capacity)
      .field("otherCapacity", &T::otherCapacity)
      .staticField("shown", &T::shown);
}
