/*
 * Shows one SmeltQueue as rows and turns clicks on them into changes of the queue and the
 * inventory. The queue's update event leads to rem, which throws the rows away and builds them
 * again from the queue. A click arrives in onSelect or onSelectProgress and ends in collect,
 * collectAll or collectCurrent, directly or after a prompt. The queue can move on while a prompt
 * is open, so collect and collectCurrent compare their arguments with it again before anything
 * changes hands.
 */
#include "mining/ui/SmeltList.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/RecipeItemRequirements.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

namespace {

using item::RecipeCount;

constexpr int32_t kPromptLayer = 2;

rt::Ref<mining::Player> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::current();
  return app ? rt::as<mining::Player>(app->player) : nullptr;
}

void addExp(int32_t amount) {
  if (rt::Ref<mining::Player> p = localPlayer()) p->addExp(amount);
}

// The application's container, where prompts go (on layer 2).
rt::Ref<orvexfl::ContainerSprite> promptContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

void showPrompt(const rt::Ref<platform::display::DisplayObject>& prompt) {
  if (rt::Ref<orvexfl::ContainerSprite> c = promptContainer()) c->addDisplay(prompt, kPromptLayer);
}

// True also promises that creates and its item can be read; a recipe may carry a creates record
// whose item is null, which counts as making nothing.
bool createsItem(const rt::Ref<item::Recipe>& recipe) {
  return recipe && recipe->creates && recipe->creates->item;
}

// Narrows a 64-bit product: 3,000 items a run times 1,000,000 runs is 3,000,000,000 and becomes
// 2,147,483,647, and a negative number becomes 0.
int32_t clampCount(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)); }

// One line of the collect-all notice: what was gathered of one (item,
// value, name).
struct Gathered {
  rt::Ref<item::ItemInfo> info;
  int32_t value = 0;
  rt::String name;
  int64_t amount = 0;
};

// Merges by the identity of info plus value and name, so entries of 5 and 7 of one item end as a
// single line of 12. Lines keep the order in which they were first met.
void addGathered(std::vector<Gathered>& into, const rt::Ref<item::ItemInfo>& info, int32_t value,
                 const rt::String& name, int64_t amount) {
  if (!info || amount <= 0) return;
  for (Gathered& g : into)
    if (g.info.get() == info.get() && g.value == value && g.name == name) {
      g.amount += amount;
      return;
    }
  into.push_back(Gathered{info, value, name, amount});
}

// The collect-all notice of one gathered entry: "collect" of section
// "object.tooltip" with its "{item}" replaced by the red icon and name and,
// for more than one, " x" and the amount.
void notifyCollected(const Gathered& g, int32_t amount) {
  auto shown = rt::make<item::Item>(g.info, g.value, g.name);
  rt::String part = rt::String("[color=ff2222]") + item::Item::getIconDisplay(g.info, g.name) + rt::String(" ") +
                    (shown->name ? shown->name->get().toString() : g.info->id) + rt::String("[/color]");
  if (amount != 1) part = part + rt::String(" x") + orvex::common::Utils::largeNumberFormat(amount);
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("object.tooltip"), rt::String("collect"));
  const rt::String message = (text ? text->get().toString() : rt::String("")).replace(rt::String("{item}"), part);
  NotificationQueue::showFormatted(message, 0xFFFFFF, static_cast<int32_t>(0xAA000000));
}

}  // namespace

void SmeltList::construct(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::SmeltQueue>& q,
                          const rt::Dynamic& layer, bool complete) {
  auto rows = rt::make<SmeltItemRenderer>(rt::Ref<rt::Object>(this));
  // 65 / 10 is 6.5, and adding 0.5 before the floor rounds it up to 7 visible rows. HEIGHT is a
  // double, so the division keeps its half.
  const int32_t visible = static_cast<int32_t>(std::floor(65 / SmeltItemRenderer::HEIGHT + 0.5));
  progress = rt::make<Progress>(rt::Ref<rt::Object>(this), q ? q->craft : true);
  controls::ScrollList::construct(layer, rows, visible, 1);
  inventory = inv;
  queue = q;
  collectComplete = complete;
}

void SmeltList::init(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::init(event);
  // The list does not listen while it is off the stage, so after subscribing, one direct call to
  // rem catches up with whatever the queue did meanwhile.
  update_ = rt::Subscription(queue, item::SmeltQueue::UPDATE, rt::self(this, &SmeltList::rem));
  rem(nullptr);
}

void SmeltList::destroy(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::destroy(event);
  update_.clear();
}

rt::Ref<SmeltWindow> SmeltList::window() const { return rt::as<SmeltWindow>(get_parent()); }

void SmeltList::rem(const rt::Ref<rt::Event>&) {
  if (!list || !queue) return;
  auto owner = rt::as<controls::ClickableWindow>(get_parent());
  rt::Ref<controls::ClickableHandler> handler = owner ? owner->clickables : nullptr;
  // Selection point and scroll position are read before the clear, since both depend on the rows
  // about to go.
  rt::Ref<platform::geom::Point> centre = handler ? preSwitch(handler) : nullptr;
  double scroll = scrollPosition();
  list->clear();
  if (collectComplete) addMixedItem(rt::Dynamic(), renderer);
  for (auto it = queue->getIncomplete(); it->hasNext();) {
    rt::Ref<RecipeCount> e = it->next();
    // A new RecipeCount makes the row a snapshot: its count stays as it was at this rebuild even
    // when the queue's entry shrinks. For a queue with craft false, the flag is true here and
    // false on finished rows.
    addMixedItem(rt::Dynamic(rt::make<RecipeCount>(e->recipe, e->count, !queue->craft)), renderer);
  }
  // The entry itself goes into the row, not a copy, because onSelectProgress and collectCurrent
  // compare it with queue->current by pointer.
  if (queue->current) addMixedItem(rt::Dynamic(queue->current), progress);
  for (auto it = queue->getComplete(); it->hasNext();) {
    rt::Ref<RecipeCount> e = it->next();
    addMixedItem(rt::Dynamic(rt::make<RecipeCount>(e->recipe, e->count, queue->craft)), renderer);
  }
  // The scroll position stays, limited to the new content.
  scroll = std::max(0.0, std::min(scroll, contentHeight() - viewportHeight));
  // With 100 pixels of content and 70 in view, a former 60 becomes 30; with content of 50 the
  // limit is -20 and max lifts it to 0. When the list already stands at the rounded result, just
  // the bar and the visibility of the new rows are renewed.
  if (scrollPosition() == std::floor(scroll + 0.5)) {
    if (scrollbar) scrollbar->update();
    for (int32_t r = 0, n = list->rows->length(); r <= n; ++r) updateRowVisible(r);
  } else {
    updateScroll(scroll, true);
  }
  if (centre && handler) handler->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

void SmeltList::onHover(const rt::Dynamic& row) {
  rt::Ref<SmeltWindow> w = window();
  if (!w) return;
  rt::Ref<RecipeCount> r = row.as<RecipeCount>();
  w->showSmeltItem(r ? rt::Dynamic(r->recipe) : rt::Dynamic());
}

bool SmeltList::isEnabled(const rt::Dynamic&) { return true; }

void SmeltList::onSelect(const rt::Dynamic& value) {
  if (!queue) return;
  rt::Ref<RecipeCount> row = value.as<RecipeCount>();
  if (!row) {
    if (value.isNull()) collectAll();
    return;
  }
  // The pending side of a reverse queue cannot be taken back.
  if (row->complete && !queue->craft) return;
  // Comes before the Ctrl test, so Shift and Ctrl together still take one run. A recipe that
  // creates no item does not reach the prompt.
  if (Main::NO_COUNT || row->count == 1 || orvexfl::adv::AdvApp::shiftDown || !createsItem(row->recipe)) {
    collect(row, 1);
    return;
  }
  if (orvexfl::adv::AdvApp::ctrlDown) {
    collect(row, row->count);
    return;
  }
  // With craft true, a complete row is finished and an incomplete one pending. With craft false,
  // the complete rows have already returned above, so what arrives here is finished.
  const bool finished = row->complete == queue->craft;
  // The prompt can outlast the list, so its callback holds the list weakly and does nothing once
  // it is gone. A call without an argument counts as 0, which collect ignores.
  rt::WeakRef<SmeltList> self(this);
  auto chosen = rt::nativeFunction([self, row](rt::Args a) {
    if (rt::Ref<SmeltList> l = self.lock()) l->collect(row, a.size() > 0 ? a[0].toInt() : 0);
    return rt::Dynamic();
  });
  rt::Ref<ItemCountPrompt> prompt = rt::create<ItemCountPrompt>(
      rt::Ref<rt::Object>(promptContainer()), rt::Dynamic(row), row->count,
      orvex::common::Lang::getText(rt::String("common"), rt::String(finished ? "retrieve_item" : "cancel_item")),
      row->count, chosen);
  showPrompt(prompt);
}

void SmeltList::collect(const rt::Ref<RecipeCount>& row, int32_t count) {
  if (count <= 0 || !row || !row->recipe || !queue || !inventory) return;
  const rt::Ref<item::Recipe> recipe = row->recipe;
  // All or nothing: if the prompt opened on 5 runs and 3 are left, choosing 5 collects none
  // instead of 3.
  if (count > queue->getCount(recipe, row->complete)) return;
  // A finished entry whose recipe creates no item has nothing to give: it stays.
  if (row->complete && !createsItem(recipe)) return;
  // Taken out first and given exactly what was taken.
  const int32_t taken = queue->removeItems(recipe, count, row->complete);
  if (taken <= 0) return;
  if (row->complete) {
    const rt::Ref<item::ItemValueCt>& made = recipe->creates;
    // Widened before multiplying, so the product cannot overflow ahead of the clamp. A recipe
    // making 4 a run, taken 3 times, gives 12.
    const int32_t amount = clampCount(static_cast<int64_t>(made->count) * taken);
    // The result keeps the value and custom name its recipe gives it.
    inventory->addItems(made->item, amount, made->value, made->name);
    rt::make<ItemPopup>(rt::Dynamic(made->asItem()), amount);
  } else {
    inventory->addIngredients(recipe, taken);
    const int32_t kinds = recipe->requires_ ? recipe->requires_->length() : 0;
    MultiItemPopup::show(rt::Dynamic(recipe->getItemRequirements()), kinds, taken);
  }
  if (row->complete == queue->craft) addExp(EXP_PER_RUN * taken);
}

void SmeltList::collectAll() {
  if (!queue || !inventory) return;
  std::vector<Gathered> gathered;
  std::vector<std::pair<rt::Ref<item::Recipe>, int32_t>> taken;
  bool skipped = false;
  int64_t runs = 0;
  // This pass only reads. Removing entries here would change the list the iterator is walking, so
  // the removal waits until the loop is over.
  for (auto it = queue->getComplete(); it->hasNext();) {
    rt::Ref<RecipeCount> e = it->next();
    const rt::Ref<item::Recipe>& recipe = e->recipe;
    if (!recipe || e->count <= 0) continue;
    if (queue->craft && !createsItem(recipe)) {
      // It gives nothing, so it stays queued, as collect leaves it.
      skipped = true;
      continue;
    }
    taken.emplace_back(recipe, e->count);
    if (queue->craft) {
      const rt::Ref<item::ItemValueCt>& made = recipe->creates;
      addGathered(gathered, made->item, made->value, made->name, static_cast<int64_t>(made->count) * e->count);
      runs += e->count;
    } else {
      for (auto req = recipe->getItemRequirements(); req->hasNext();) {
        rt::Ref<item::ItemCt> need = req->next();
        // Requirements go in with the same value and name, so an ingredient shared by recipes is
        // summed: 2 a run for 4 runs and 3 for 1 run become one line of 11.
        addGathered(gathered, need->item, 0, rt::String(), static_cast<int64_t>(need->count) * e->count);
      }
    }
  }
  if (!skipped) {
    queue->clearComplete();
  } else {
    // A skipped entry must survive, so the others are removed one by one. Skipping happens only
    // with craft true, hence the flag passed here is true, that of finished entries.
    for (const auto& [recipe, count] : taken) queue->removeItems(recipe, count, queue->craft);
  }
  for (const Gathered& g : gathered) {
    const int32_t amount = clampCount(g.amount);
    inventory->addItems(g.info, amount, g.value, g.name);
    notifyCollected(g, amount);
  }
  addExp(static_cast<int32_t>(std::min<int64_t>(runs * EXP_PER_RUN, INT32_MAX)));
}

void SmeltList::onSelectProgress(const rt::Ref<item::SmeltItem>& entry) {
  if (!queue || !queue->craft || !entry || queue->current.get() != entry.get()) return;
  rt::WeakRef<SmeltList> self(this);
  // Holding the entry strongly keeps its address from being reused, so the pointer test in
  // collectCurrent cannot mistake a later entry for this one.
  auto accept = rt::nativeFunction([self, entry](rt::Args) {
    if (rt::Ref<SmeltList> l = self.lock()) l->collectCurrent(entry);
    return rt::Dynamic();
  });
  auto prompt = rt::make<Prompt>(
      rt::Ref<rt::Object>(promptContainer()),
      orvex::common::Lang::getText(rt::String("warning"), rt::String("collect_progress")), accept);
  showPrompt(prompt);
}

void SmeltList::collectCurrent(const rt::Ref<item::SmeltItem>& entry) {
  // Asked again because the run may have ended while the prompt was open; returning ingredients
  // then would hand them out on top of the finished result.
  if (!queue || !inventory || !entry || queue->current.get() != entry.get() || !entry->recipe) return;
  // One run's ingredients come back; the work done and the fuel burnt on it are lost.
  const rt::Ref<item::Recipe> recipe = entry->recipe;
  inventory->addIngredients(recipe, 1);
  const int32_t kinds = recipe->requires_ ? recipe->requires_->length() : 0;
  MultiItemPopup::show(rt::Dynamic(recipe->getItemRequirements()), kinds, 1);
  queue->clearCurrent();
}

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
