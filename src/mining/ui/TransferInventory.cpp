#include "mining/ui/TransferInventory.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<TransferInventory>>> TransferInventory::opened;

TransferInventory::TransferInventory(const rt::Dynamic& player, const rt::Dynamic& left, const rt::Dynamic& right,
                                     const rt::Dynamic& leftCaption, const rt::Dynamic& rightCaption,
                                     const rt::Dynamic& container, const rt::Dynamic& capacity,
                                     const rt::Dynamic& extraText, int32_t option, bool flag, const rt::Dynamic& value,
                                     const rt::Dynamic& untyped)
    : player(player),
      left(left),
      right(right),
      leftCaption(leftCaption),
      rightCaption(rightCaption),
      container(container),
      capacity(capacity),
      extraText(extraText),
      option(option),
      flag(flag),
      value(value),
      untyped(untyped) {
  if (opened) opened->push(rt::Ref<TransferInventory>(this));
}

void TransferInventory::close() {
  rt::Ref<TransferInventory> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TransferInventory, "com.tamsinvoll.mining.ui.TransferInventory", platform::display::Sprite)
void mining::ui::TransferInventory::__reflect(rt::ClassBuilder<TransferInventory>& b) {
  using T = TransferInventory;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         int32_t, bool, rt::Dynamic, rt::Dynamic>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(false),
                                                  rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("player", &T::player)
      .field("left", &T::left)
      .field("right", &T::right)
      .field("leftCaption", &T::leftCaption)
      .field("rightCaption", &T::rightCaption)
      .field("container", &T::container)
      .field("capacity", &T::capacity)
      .field("extraText", &T::extraText)
      .field("option", &T::option)
      .field("flag", &T::flag)
      .field("value", &T::value)
      .field("untyped", &T::untyped)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
