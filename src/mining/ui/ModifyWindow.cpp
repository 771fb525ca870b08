/*
 * Lays a one-column slot panel beside a crafting window and keeps its result slot in step with the
 * station's slots. `construct` collects the recipes, makes the callbacks and stacks the rows from
 * top to bottom. From `init` to `destroy` the window listens for "updated" on the station's slots;
 * such an event runs `updateCreates`, which asks the station what the slots would give.
 * `checkCreates` recognises the result slot and hands over to `doEnchant`, which has the station
 * do the work. The filters and `isTabbed` tell the first slot, which takes the item, from the
 * modifier slots after it.
 */
#include "mining/ui/ModifyWindow.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/SlotHandler.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

// Null until someone sets it, and `construct` appends only when it is set. The array holds strong
// references, so a window listed here stays alive as long as the array does.
rt::Ref<rt::Array<rt::Ref<ModifyWindow>>> ModifyWindow::opened;

namespace {

const rt::Atom kUpdated("updated");

rt::Ref<orvex::common::mutables::Mutable> text(const rt::String& section, const rt::String& id) {
  return orvex::common::Lang::getText(section, id);
}

// Gives null for a missing station and for one without info, so whoever uses the result has to
// allow for a null definition.
rt::Ref<orvexfl::IXml> definitionOf(const rt::Ref<structure::Modify>& s) {
  return s && s->info ? s->info->xml : nullptr;
}

}  // namespace

ModifyWindow::~ModifyWindow() = default;

// The station and player are stored first because later steps read them: the rows take their slots
// from `structure`, and `updateCreates` and `doEnchant` act for `player`. A null station is
// allowed; it leaves the item and modifier rows out but still builds the result row.
void ModifyWindow::construct(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<rt::Object>& container,
                             const rt::Ref<rt::Object>& who, const rt::Ref<structure::Modify>& station) {
  structure = station;
  player = rt::Dynamic(who);
  rt::Ref<orvexfl::IXml> xml = definitionOf(station);
  // 1. The station's own recipes only.
  rt::Ref<rt::Object> recipes = CraftingWindow::getRecipes(who, xml);
  // 2.
  handler = rt::make<SlotHandler>(rt::Ref<rt::Object>(this));
  // 3. The crafting window beneath; the purse is looked up (and so made) first.
  bool showCoins = false;
  // Coins show only for a real Player whose "coins" storage has a cached maximum of at least 1; if
  // any of these is missing the flag stays false.
  if (auto p = rt::as<mining::Player>(who))
    if (rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"))) showCoins = coins->cached_max_value >= 1;
  // The two callbacks below hold the player and station weakly and lock them on each call, so the
  // callbacks alone keep neither alive. If one is gone, the call receives a null in its place.
  rt::WeakRef<rt::Object> weakPlayer(who);
  rt::WeakRef<structure::Modify> weakStation(station);
  // The definition is captured strongly, unlike the player and station. A call without arguments
  // passes an empty value on instead of reading a[0].
  auto hook = rt::nativeFunction([weakPlayer, xml, weakStation](rt::Args a) {
    return rt::Dynamic(CraftingWindow::_onCraft(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(xml),
                                                rt::Dynamic(weakStation.lock()), a.empty() ? rt::Dynamic() : a[0]));
  });
  auto spawn = rt::nativeFunction([weakPlayer, xml, weakStation](rt::Args a) {
    return rt::Dynamic(CraftingWindow::_spawnVehicle(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(xml),
                                                     rt::Dynamic(weakStation.lock()),
                                                     a.empty() ? rt::Dynamic() : a[0]));
  });
  rt::Dynamic listItems = xml ? xml->elementPathsNamed(rt::String("listItem")) : rt::Dynamic();
  rt::Dynamic title = station ? rt::Dynamic(station->getTitle(who)) : rt::Dynamic();
  CraftingWindow::construct(false, rt::Dynamic(recipes), title, inv, container, showCoins, listItems,
                            rt::Dynamic(station), hook, spawn, rt::String(), 1.0, 0.5, rt::String(), nullptr);
  this->xml = rt::Dynamic(xml);
  this->item = rt::Dynamic(station);

  // 4-5. The item to modify, captioned with the kind the station takes.
  const double x = getOffsetX();
  const rt::String kind = station ? station->modifySlot : rt::String();
  // A station with no kind, or with the kind "all", gets the general equipment caption; otherwise
  // the kind itself is the text id in section "equipment".
  rt::Ref<orvex::common::mutables::Mutable> caption =
      kind.isNull() || kind == rt::String("all") ? text("controls", "equipment") : text("equipment", kind);
  // Zero when there is no station or no slot array, which is what guards the reads of
  // `structure->slots` in the rows below.
  const int32_t slotCount = structure && structure->slots ? structure->slots->length() : 0;
  auto container2 = rt::Ref<platform::display::DisplayObjectContainer>(this);
  if (slotCount > 0) {
    // Slot 0 is the item to modify; `isTabbed` and `filterSlot` rely on the same position.
    auto first = rt::make<ItemValueRenderer>(rt::Ref<rt::Object>(handler), caption, WIDTH);
    rt::Ref<platform::display::DisplayObject> row = first->create(rt::Dynamic(structure->slots->get(0)), x, 4);
    addChild(row);
    clickables->clickables->addClickable(row, container2, 1);
  }
  // 6. The modifier rows.
  double y = 20;
  auto modifiers = rt::make<ItemValueRenderer>(rt::Ref<rt::Object>(handler), text("common", "modifier"), WIDTH);
  // Starts at 1 because slot 0 has its own row. With 3 slots the rows stand at y 20 and 36, and y
  // ends at 52, where the caption of the result goes; with one slot or none the caption moves up
  // to 20.
  for (int32_t i = 1; i < slotCount; ++i) {
    rt::Ref<platform::display::DisplayObject> row = modifiers->create(rt::Dynamic(structure->slots->get(i)), x, y);
    addChild(row);
    clickables->clickables->addClickable(row, container2, 1);
    y += ROW_STEP;
  }
  // 7. The caption of the result.
  auto creates_caption = rt::make<orvexfl::TextSprite>(
      text("common", "creates"), rt::make<orvex::text::CharacterPlacer>(WIDTH, 1), 0x000099, 1.0, nullptr);
  creates_caption->set_x(x);
  creates_caption->set_y(y);
  addChild(creates_caption);
  // 8. The result row over the window's own slot.
  creates = rt::make<structure::Slot>();
  // No caption is given here, since the text sprite just added serves as one; the row therefore
  // starts one line height below y.
  auto result = rt::make<ItemValueRenderer>(rt::Ref<rt::Object>(handler), nullptr, WIDTH);
  rt::Ref<platform::display::DisplayObject> resultRow =
      result->create(rt::Dynamic(creates), x, y + ItemRenderer::lineHeight());
  addChild(resultRow);
  clickables->clickables->addClickable(resultRow, container2, 1);
  // 9. The pane on top.
  addChild(details);
  // Done last, so that a window found in the list has all its rows.
  if (opened) opened->push(rt::Ref<ModifyWindow>(this));
}

// ---- the crafting window's overrides ----

void ModifyWindow::init(const rt::Ref<rt::Event>& event) {
  CraftingWindow::init(event);
  // Drops hooks left from an earlier `init`, so that a window put on the stage twice does not
  // react twice to one slot change.
  slotHooks_.clear();
  if (structure && structure->slots)
    for (const rt::Ref<structure::Slot>& s : structure->slots->items())
      if (s) slotHooks_.emplace_back(s, kUpdated, rt::self(this, &ModifyWindow::updateCreates));
  // The slots belong to the station and may already hold items, or may have changed while no hook
  // was set, so the result is worked out once without waiting for an event.
  updateCreates(nullptr);
}

void ModifyWindow::destroy(const rt::Ref<rt::Event>& event) {
  CraftingWindow::destroy(event);
  // Ends the slot subscriptions; later changes to the station's slots no longer reach this window
  // until `init` runs again.
  slotHooks_.clear();
}

rt::Ref<rt::Object> ModifyWindow::getDrawable() {
  // The frame follows the height of the list's viewport plus 8; without a list it is just 8 high.
  return SlotWindow::panelFrame(baseWidth(), getWidth(), (list ? list->viewportHeight : 0) + 8);
}

void ModifyWindow::onHover(const rt::Dynamic& recipe) {
  CraftingWindow::onHover(recipe);
  // Set after the base call so that this x is the one that stays. With a base width of 200 the
  // pane stands at 196, over the slot panel.
  if (details) details->set_x(baseWidth() - 4);
}

// The extra 8 is a margin of 4 on both sides of the panel: with a base width of 200 the rows run
// from 204 (see `getOffsetX`) to 294 and the window ends at 298.
double ModifyWindow::getWidth() { return baseWidth() + WIDTH + 8; }

// ---- SlotWindow ----

rt::Ref<rt::Object> ModifyWindow::getPlayer() { return player.as<rt::Object>(); }

rt::Ref<Details> ModifyWindow::getDetails() { return details; }

// Wraps `addModifierInfo` as a function value so that `halfScale` can run it with the given
// position and width. The cast cuts the fraction off the result, so 12.7 becomes 12.
int32_t ModifyWindow::getAdditional(const rt::Dynamic& info, const rt::Dynamic& sprite, const rt::Dynamic& x,
                                    const rt::Dynamic& y, const rt::Dynamic& n) {
  const rt::Ref<rt::Function> builder = rt::fn(
      [](rt::Ref<item::ItemInfo> def, rt::Ref<platform::display::DisplayObjectContainer> c, double width, double bx,
         double by) { return item::ItemInfo::addModifierInfo(def, c, width, bx, by); });
  return static_cast<int32_t>(item::ItemInfo::halfScale(
      rt::Dynamic(builder), info, sprite.as<platform::display::DisplayObjectContainer>(), x.toFloat(), y.toFloat(),
      n.toFloat()));
}

// Compares identity, not contents: the match is the window's own result slot. True means the
// selection was dealt with here, even when the slots produce nothing and `doEnchant` leaves them
// as they are.
bool ModifyWindow::checkCreates(const rt::Dynamic& item) {
  if (!creates || item.as<structure::Slot>().get() != creates.get()) return false;
  doEnchant();
  return true;
}

// Both filters are made on first use and then reused. The item filter keeps the station of that
// first call, so `structure` must not be exchanged afterwards.
rt::Ref<rt::Function> ModifyWindow::filterSlot(const rt::Dynamic& item) {
  rt::WeakRef<structure::Modify> weak(structure);
  if (isTabbed(item)) {
    if (!itemFilter_)
      itemFilter_ = rt::nativeFunction([weak](rt::Args a) {
        // Once the station is gone the filter refuses every item.
        rt::Ref<structure::Modify> s = weak.lock();
        return rt::Dynamic(s && s->canModify(a.empty() ? nullptr : a[0].as<item::ItemInfo>()));
      });
    return itemFilter_;
  }
  // Depends on the item alone, so it captures no station and one function serves all modifier
  // slots.
  if (!modifierFilter_)
    modifierFilter_ = rt::nativeFunction([](rt::Args a) {
      return rt::Dynamic(item::ItemInfo::hasModifiers(a.empty() ? nullptr : a[0].as<item::ItemInfo>()));
    });
  return modifierFilter_;
}

bool ModifyWindow::isTabbed(const rt::Dynamic& item) {
  return structure && isFirstSlot(structure->slots, item);
}

rt::Ref<item::BaseInventory> ModifyWindow::getInventory() { return list ? list->inventory : nullptr; }

double ModifyWindow::getHeight() { return CraftingWindow::getHeight(); }

double ModifyWindow::getOffsetX() { return baseWidth() + 4; }

// ---- own operations ----

void ModifyWindow::updateCreates(const rt::Ref<rt::Event>&) {
  // Needs both the station and the result slot.
  if (!structure || !creates) return;
  rt::Ref<item::Item> result = structure->slotCreates(player.as<rt::Object>());
  // The slot is emptied only when it holds something, so repeated updates without a result leave
  // an empty slot untouched.
  if (result) {
    creates->putItem(result);
  } else if (creates->item) {
    creates->putItem(nullptr);
  }
}

void ModifyWindow::doEnchant() {
  if (!structure) return;
  // Holds the window until the method returns, in case the craft sets off something that lets go
  // of the last other reference to it.
  rt::Ref<rt::Object> keep(this);
  rt::Ref<rt::Object> who = player.as<rt::Object>();
  // Asks the station anew instead of trusting the item shown in `creates`, so the craft depends on
  // what the slots hold now.
  if (structure->slotCreates(who)) structure->craft(who);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ModifyWindow, "com.tamsinvoll.mining.ui.ModifyWindow", mining::ui::CraftingWindow)
void mining::ui::ModifyWindow::__reflect(rt::ClassBuilder<ModifyWindow>& b) {
  using T = ModifyWindow;
  // The four types must match the parameters of `construct` in order. The slot hooks and cached
  // filters are not exposed.
  b.construct<rt::Ref<item::BaseInventory>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<structure::Modify>>()
      .implements(mining::ui::SlotWindow::__staticClass())
      .field("structure", &T::structure)
      .field("creates", &T::creates)
      .field("handler", &T::handler)
      .method("getDrawable", &T::getDrawable)
      .method("onHover", &T::onHover)
      .method("getWidth", &T::getWidth)
      .method("getPlayer", &T::getPlayer)
      .method("getDetails", &T::getDetails)
      .method("getAdditional", &T::getAdditional)
      .method("checkCreates", &T::checkCreates)
      .method("filterSlot", &T::filterSlot)
      .method("isTabbed", &T::isTabbed)
      .method("getInventory", &T::getInventory)
      .method("getHeight", &T::getHeight)
      .method("getOffsetX", &T::getOffsetX)
      .method("updateCreates", &T::updateCreates)
      .method("doEnchant", &T::doEnchant)
      .staticField("opened", &T::opened);
}
