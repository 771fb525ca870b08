// Transforming items: a count of the used item becomes another item.
#include "mining/item/Action.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "runtime/Std.hpp"

namespace mining::item {

namespace {

// The definition's "durability" as an integer; 0 when absent or no number.
int32_t durabilityOf(const rt::Ref<ItemInfo>& info) {
  static const rt::String kDurability("durability");
  if (!info || !info->xml || !info->xml->exists(kDurability)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(info->xml->get(kDurability));
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

// Scales a wear value from one item's durability to another's, rounding down: 5 on a durability of
// 30 becomes 3 on one of 20 (100 / 30 = 3.33). A target without durability gives 0.
int32_t Action::carryWear(const rt::Ref<ItemInfo>& source, const rt::Ref<ItemInfo>& target, int32_t value) {
  const int32_t from = durabilityOf(source);
  // Guards the division below. A source without durability has no wear to carry over.
  if (from == 0) return 0;
  // Multiplying as double keeps a large value times a large durability from overflowing 32 bits.
  return static_cast<int32_t>(std::floor(static_cast<double>(value) * durabilityOf(target) / from));
}

// Only asks how many to transform. Nothing is taken or given until the prompt's answer reaches
// onTransform.
void Action::transform(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                       const rt::String& name, const rt::Ref<ItemValueCt>& into, const rt::Dynamic& itemvalue,
                       const rt::Ref<rt::Function>& onDone) {
  if (!player || !item || !into || !into->item) return;
  auto values = rt::make<rt::StringMap<rt::Dynamic>>();
  values->set(rt::String("{item}"), rt::Dynamic(rt::String("[item=") + item->id + rt::String("]")));
  values->set(rt::String("{into}"), rt::Dynamic(rt::String("[item=") + into->item->id + rt::String("]")));
  auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(action_detail::text("common", "transform"),
                                                                        values);
  rt::Ref<Item> source;
  int32_t most = 0;
  // An item held by an ItemValue is a single one, so the limit is 1. Otherwise the limit is what
  // the inventory holds with the same value and name.
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) {
    source = holder->getItem(rt::Dynamic(player));
    most = 1;
  } else if (player->inventory) {
    source = player->inventory->selectItem(item, value, name);
    most = player->inventory->getItemValueCount(item, value, name);
  }
  if (!source) return;
  rt::Ref<mining::Player> who = player;
  rt::Ref<ItemValueCt> target = into;
  rt::Dynamic holder = itemvalue;
  rt::Ref<rt::Function> done = onDone;
  // Keeps the source item and its holder until the answer arrives, since this call has long
  // returned by then.
  auto answer = rt::nativeFunction([who, target, source, holder, done](rt::Args a) {
    onTransform(who, target, source, holder, done, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  auto prompt = mining::seam::WindowOpener::open("itemCountPrompt", {action_detail::uiContainer(), rt::Dynamic(source), most,
                                                                   rt::Dynamic(text).as<orvex::common::mutables::Mutable>(),
                                                                   1, answer});
  action_detail::showOnUI(prompt);
}

void Action::onTransform(const rt::Ref<mining::Player>& player, const rt::Ref<ItemValueCt>& into,
                         const rt::Ref<Item>& source, const rt::Dynamic& itemvalue,
                         const rt::Ref<rt::Function>& onDone, int32_t count) {
  // A count below 1 changes nothing, and onDone is not called.
  if (count < 1 || !player || !into || !into->item || !source) return;
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) {
    // Removes the held item without looking at count. The limit of 1 that transform gives the
    // prompt is what keeps the two in step.
    holder->remove(rt::Dynamic(player));
  } else {
    // The inventory takes what it holds, never below zero: a count it does
    // not hold in full takes nothing.
    rt::Ref<Inventory> inventory = player->inventory;
    const rt::String name = source->getNameStr();
    // Counted again because the inventory may have changed while the prompt was open. The count is
    // tested before addItems, so a short stack is left untouched.
    if (!inventory || inventory->getItemValueCount(source->info, source->value, name) < count ||
        !inventory->addItems(source->info, -count, source->value, name))
      return;
  }
  // Reached only after the source has been taken, so a failed removal gives nothing.
  player->addItems(into->item, count, into->value, into->name);
  if (onDone) rt::callFunction(rt::Dynamic(onDone), {rt::Dynamic(count)});
}

}  // namespace mining::item
