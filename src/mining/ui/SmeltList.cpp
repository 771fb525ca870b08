#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltList.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/ui/SmeltWindow.hpp"

namespace mining::ui {

void SmeltList::construct(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::SmeltQueue>& q,
                          const rt::Dynamic&, bool complete) {
  inventory = inv;
  queue = q;
  collectComplete = complete;
}
void SmeltList::init(const rt::Ref<rt::Event>& event) { controls::ScrollList::init(event); }
void SmeltList::destroy(const rt::Ref<rt::Event>& event) { controls::ScrollList::destroy(event); }
void SmeltList::rem(const rt::Ref<rt::Event>&) {}
void SmeltList::onSelect(const rt::Dynamic&) {}
void SmeltList::onHover(const rt::Dynamic&) {}
bool SmeltList::isEnabled(const rt::Dynamic&) { return true; }
void SmeltList::onSelectProgress(const rt::Ref<item::SmeltItem>&) {}
void SmeltList::collect(const rt::Ref<item::RecipeCount>&, int32_t) {}
void SmeltList::collectCurrent(const rt::Ref<item::SmeltItem>&) {}
void SmeltList::collectAll() {}
rt::Ref<SmeltWindow> SmeltList::window() const { return rt::as<SmeltWindow>(get_parent()); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltItemHandler, "com.tamsinvoll.mining.ui.SmeltItemHandler", rt::Object)
void mining::ui::SmeltItemHandler::__reflect(rt::ClassBuilder<SmeltItemHandler>&) {}

RT_REGISTER(mining::ui::SmeltList, "com.tamsinvoll.mining.ui.SmeltList", controls::ScrollList)
void mining::ui::SmeltList::__reflect(rt::ClassBuilder<SmeltList>& b) {
  using T = SmeltList;
  b.construct<rt::Ref<mining::item::BaseInventory>, rt::Ref<mining::item::SmeltQueue>, rt::Dynamic, bool>()
      .implements(controls::ItemHandler::__staticClass())
      .implements(SmeltItemHandler::__staticClass())
      .field("inventory", &T::inventory)
      .field("queue", &T::queue)
      .field("progress", &T::progress)
      .field("collectComplete", &T::collectComplete)
      .method("rem", &T::rem)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("onSelectProgress", &T::onSelectProgress)
      .method("collect", &T::collect)
      .method("collectCurrent", &T::collectCurrent)
      .method("collectAll", &T::collectAll);
}
