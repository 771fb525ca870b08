#include "mining/item/Use.hpp"

#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

Use::Use(rt::Ref<Action> action, rt::Dynamic player, rt::Ref<ItemInfo> item, int32_t value, rt::String name,
         rt::Dynamic window, rt::Dynamic itemvalue, bool incStorehouse)
    : action(std::move(action)),
      player(std::move(player)),
      item(std::move(item)),
      value(value & 0xFFFF),
      name(std::move(name)),
      window(std::move(window)),
      itemvalue(std::move(itemvalue)),
      incStorehouse(incStorehouse) {}

bool Use::use() { return Action::use(rt::Ref<Use>(this)); }

}  // namespace mining::item

RT_REGISTER(mining::item::Use, "com.tamsinvoll.mining.item.Use", rt::Object)
void mining::item::Use::__reflect(rt::ClassBuilder<Use>& b) {
  b.ctor<rt::Ref<Action>, rt::Dynamic, rt::Ref<ItemInfo>, int32_t, rt::String, rt::Dynamic, rt::Dynamic, bool>(
       rt::opt(false))
      .field("action", &Use::action)
      .field("player", &Use::player)
      .field("item", &Use::item)
      .field("value", &Use::value)
      .field("name", &Use::name)
      .field("window", &Use::window)
      .field("itemvalue", &Use::itemvalue)
      .field("incStorehouse", &Use::incStorehouse)
      .method("use", &Use::use);
}
