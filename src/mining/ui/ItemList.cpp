#include "mining/ui/ItemList.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ItemList>>> ItemList::opened;

ItemList::ItemList(const rt::Dynamic&, const rt::Dynamic& inventory, const rt::Dynamic& title, bool coins,
                   const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Function>& select, int32_t columns,
                   int32_t mode, const rt::Ref<rt::Function>& extraRow)
    : inventory(inventory),
      title(title),
      coins(coins),
      filter(filter),
      select(select),
      extraRow(extraRow),
      columns(columns),
      mode(mode) {
  if (opened) opened->push(rt::Ref<ItemList>(this));
}

void ItemList::choose(const rt::Dynamic& stack) {
  rt::Ref<ItemList> keep(this);
  if (rt::Ref<rt::Function> f = select) f->call(rt::Args(&stack, 1));
  close();
}

void ItemList::close() {
  rt::Ref<ItemList> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemList, "com.tamsinvoll.mining.ui.ItemList", platform::display::Sprite)
void mining::ui::ItemList::__reflect(rt::ClassBuilder<ItemList>& b) {
  using L = ItemList;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, bool, rt::Ref<rt::Function>, rt::Ref<rt::Function>, int32_t, int32_t,
         rt::Ref<rt::Function>>(rt::opt(1), rt::opt(0), rt::opt(rt::Dynamic()))
      .field("inventory", &L::inventory)
      .field("title", &L::title)
      .field("coins", &L::coins)
      .field("filter", &L::filter)
      .field("select", &L::select)
      .field("extraRow", &L::extraRow)
      .field("columns", &L::columns)
      .field("mode", &L::mode)
      .field("listAll", &L::listAll)
      .field("noneLabel", &L::noneLabel)
      .field("onClose", &L::onClose)
      .method("choose", &L::choose)
      .method("close", &L::close)
      .staticField("opened", &L::opened);
}
