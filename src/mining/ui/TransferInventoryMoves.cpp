// The transfer window's moves: choosing a row, the count prompt, the single
// move primitive, the enabled rule and moving everything of a side with its
// confirmation.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;

// The count prompts of the transfer windows stand above the windows.
constexpr int32_t kPromptLevel = 5;

rt::Ref<item::ItemParent> transferInventoryMovesRowOf(const rt::Dynamic& row) { return row.as<item::ItemParent>(); }

// How many of exactly (item, value, name) the inventory holds now.
int32_t heldOf(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::ItemInfo>& item, int32_t value,
               const rt::String& name) {
  return inv ? std::max(0, inv->getItemValueCount(item, value, name)) : 0;
}

void showOnUILayer(const rt::Ref<rt::Object>& window, int32_t level) {
  auto d = rt::as<platform::display::DisplayObject>(window);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (d && app && app->container) app->container->addDisplay(d, level);
}

rt::Ref<rt::Object> uiLayer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? rt::Ref<rt::Object>(app->container) : nullptr;
}

}  // namespace

bool TransferInventory::storable(const rt::Ref<item::ItemInfo>& item) { return item && item->canStore(); }

bool TransferInventory::isLeft(const rt::Ref<item::ItemParent>& row) const {
  return row && row->inventory == fromInventory();
}

// ---- choosing a row ----

void TransferInventory::onSelect(const rt::Dynamic& data) {
  rt::Ref<item::ItemParent> row = transferInventoryMovesRowOf(data);
  if (!row || !isEnabled(data) || row->count <= 0) return;
  rt::Ref<TransferInventory> hold(this);
  if (orvexfl::adv::AdvApp::shiftDown || row->count == 1) {
    if (moveOne(row)) return;
  }
  if (orvexfl::adv::AdvApp::ctrlDown) {
    if (moveAll(row)) return;
  }
  auto onCount = rt::nativeFunction([hold, row](rt::Args a) {
    hold->onMove(row, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  if (rt::Ref<rt::Object> prompt = createPrompt(uiLayer(), row, onCount)) showOnUILayer(prompt, kPromptLevel);
}

rt::Ref<rt::Object> TransferInventory::createPrompt(const rt::Ref<rt::Object>& on,
                                                    const rt::Ref<item::ItemParent>& row,
                                                    const rt::Ref<rt::Function>& onCount) {
  if (!row) return nullptr;
  const char* action = isLeft(row) ? "store_item" : "retrieve_item";
  return rt::create<ItemCountPrompt>(on, rt::Dynamic(row), row->count, Lang::getText("common", action), row->count,
                                     onCount);
}

bool TransferInventory::moveOne(const rt::Ref<item::ItemParent>& row) {
  onMove(row, 1);
  return true;
}

bool TransferInventory::moveAll(const rt::Ref<item::ItemParent>& row) {
  if (row) onMove(row, row->count);
  return true;
}

void TransferInventory::onMove(const rt::Ref<item::ItemParent>& row, int32_t n) {
  // A prompt answered with nothing (or less) moves nothing.
  if (!row || n <= 0) return;
  // A prompt answered late moves nothing when its row's inventory is no
  // longer one of the two sides (the storehouse toggle switched the left
  // one meanwhile): the row would go the wrong way, and in a store be paid
  // for as a purchase of the player's own items.
  if (row->inventory != fromInventory() && row->inventory != toInventory()) return;
  rt::Ref<item::BaseInventory> dst = isLeft(row) ? toInventory() : fromInventory();
  _moveItems(row->inventory, dst, row->item, n, row->value, row->name);
}

// ---- the move primitive ----

bool TransferInventory::_moveItems(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                                   const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value,
                                   const rt::String& name) {
  if (!src || !dst || !item || count <= 0 || src == dst) return false;
  // A row or a prompt may tell of more than is left (the inventory changed
  // while the prompt was open): never move more than is held of exactly
  // this item, value and custom name.
  const int32_t held = heldOf(src, item, value, name);
  const int32_t n = std::min(count, held);
  if (n <= 0) return false;
  if (!src->addItems(item, -n, value, name)) return false;
  const int32_t taken = held - heldOf(src, item, value, name);
  if (taken <= 0) return false;
  const int32_t before = heldOf(dst, item, value, name);
  moveItem(item, taken, dst, value, name);
  // What arrived, as the destination holds it now (whatever the add
  // answered): a refused or cut-down add sends the rest back where it came
  // from, with its value and name.
  const int64_t arrived = std::clamp<int64_t>(int64_t(heldOf(dst, item, value, name)) - before, 0, taken);
  if (arrived < taken) {
    const int32_t back = static_cast<int32_t>(taken - arrived);
    if (!src->addItems(item, back, value, name))
      RT_TRACE(rt::Dynamic(rt::String("Transfer: could not put back ") + rt::String::fromInt(back) +
                           rt::String(" of ") + item->id));
  }
  return arrived > 0;
}

bool TransferInventory::moveItem(const rt::Ref<item::ItemInfo>& item, int32_t count,
                                 const rt::Ref<item::BaseInventory>& dst, int32_t value, const rt::String& name) {
  return dst && dst->addItems(item, count, value, name);
}

// ---- the enabled rule ----

bool TransferInventory::isEnabled(const rt::Dynamic& data) {
  rt::Ref<item::ItemParent> row = transferInventoryMovesRowOf(data);
  if (!row || row->count < 1) return false;
  if (!isLeft(row)) return true;
  return storable(row->item);
}

// ---- moving everything of a side ----

void TransferInventory::moveEntries(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                                    const rt::Ref<rt::Function>& filter, bool keepSticky) {
  if (!src || !dst) return;
  // Everything is collected first, so the walk does not depend on the
  // changes the moves make.
  std::vector<rt::Ref<item::ItemValueCt>> entries;
  rt::Ref<item::_Inventory::ItemIterator> stacks = src->getItems(filter);
  while (stacks && stacks->hasNext()) {
    rt::Ref<item::ItemData> stack = stacks->next();
    if (!stack || !stack->item) continue;
    if (keepSticky && player && player->isItemSticky(stack->item->id)) continue;
    rt::Ref<item::ItemDataIterator> it = rt::make<item::ItemDataIterator>(stack);
    while (it->hasNext())
      if (rt::Ref<item::ItemValueCt> e = it->next(); e && e->count > 0) entries.push_back(e);
  }
  rt::Ref<TransferInventory> hold(this);
  for (const rt::Ref<item::ItemValueCt>& e : entries) {
    if (keepSticky && !storable(e->item)) continue;
    _moveItems(src, dst, e->item, e->count, e->value, e->name);
  }
}

namespace {
rt::Ref<rt::Function> categoryFilter(const rt::Ref<item::ItemCategory>& category) {
  if (!category) return nullptr;
  return rt::nativeFunction([category](rt::Args a) {
    return rt::Dynamic(item::Inventory::filterType(category, rt::arg(a, 0).as<item::ItemInfo>()));
  });
}
}  // namespace

void TransferInventory::moveAllLeft() { moveEntries(toInventory(), fromInventory(), categoryFilter(category), false); }

void TransferInventory::moveAllRight() { moveEntries(fromInventory(), toInventory(), categoryFilter(category), true); }

void TransferInventory::moveAllCheck(const rt::Ref<rt::Function>& action) {
  if (!action) return;
  if (mining::Player::MOVE_ALL) {
    action->call(rt::Args());
    return;
  }
  auto prompt = rt::make<Prompt>(uiLayer(), Lang::getText("options", "move_all_confirm"), action);
  rt::WeakRef<Prompt> weak(prompt);
  double y = 0;
  if (prompt->get_numChildren() > 0)
    if (auto last = prompt->getChildAt(prompt->get_numChildren() - 1)) y = last->get_y();
  auto noAsk = rt::make<TextButton>(48, y, Lang::getText("common", "no_ask"), rt::nativeFunction([weak, action](rt::Args) {
                                      rt::Ref<Prompt> p = weak.lock();
                                      // Answered once: a second press, or the prompt's own buttons
                                      // afterwards, do nothing.
                                      if (p && std::exchange(p->answered, true)) return rt::Dynamic();
                                      mining::Player::setMoveAll(true);
                                      action->call(rt::Args());
                                      if (p) p->close();
                                      return rt::Dynamic();
                                    }),
                                    54, 0.5);
  prompt->addChild(noAsk);
  if (prompt->clickables && prompt->clickables->clickables)
    prompt->clickables->clickables->addClickable(noAsk, rt::Ref<platform::display::DisplayObjectContainer>(prompt), 1);
  prompt->buttons->push(rt::Ref<rt::Object>(noAsk));
  showOnUILayer(prompt, kPromptLevel);
}

}  // namespace mining::ui
