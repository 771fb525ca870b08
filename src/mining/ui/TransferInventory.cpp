#include "mining/ui/TransferInventory.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<TransferInventory>>> TransferInventory::shown;

TransferInventory::TransferInventory(const rt::Dynamic& p, const rt::Dynamic& l, const rt::Dynamic& r,
                                     const rt::Dynamic& lt, const rt::Dynamic& rtl, const rt::Dynamic& c,
                                     const rt::Dynamic& cap, const rt::Dynamic& et, int32_t cols, bool f,
                                     const rt::Dynamic& o, const rt::Dynamic& e)
    : player(p),
      left(l),
      right(r),
      leftTitle(lt),
      rightTitle(rtl),
      container(c),
      capacity(cap),
      extraTitle(et),
      columns(cols),
      flag(f),
      option(o),
      extra(e) {
  if (shown) shown->push(rt::Ref<TransferInventory>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TransferInventory, "com.tamsinvoll.mining.ui.TransferInventory", platform::display::Sprite)
void mining::ui::TransferInventory::__reflect(rt::ClassBuilder<mining::ui::TransferInventory>& b) {
  using T = mining::ui::TransferInventory;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         int32_t, bool, rt::Dynamic, rt::Dynamic>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(false),
                                                 rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("player", &T::player)
      .field("left", &T::left)
      .field("right", &T::right)
      .field("leftTitle", &T::leftTitle)
      .field("rightTitle", &T::rightTitle)
      .field("container", &T::container)
      .field("capacity", &T::capacity)
      .field("extraTitle", &T::extraTitle)
      .field("columns", &T::columns)
      .field("flag", &T::flag)
      .field("option", &T::option)
      .field("extra", &T::extra)
      .staticField("shown", &T::shown);
}
