/*
 * Joins a recipe list to a panel of station slots and keeps the two in step. construct builds the
 * crafting window first and then lays the slot rows, caption and result row to the right of it.
 * init hooks the station's slots, so a change runs updateCreates, which refreshes the result slot
 * and may teach the station a recipe, and that in turn rebuilds the list. Choosing the result row
 * reaches doEnchant through checkCreates. The station owns the slots and outlives the window, so
 * destroy has to drop the hooks that init made.
 */
#include "mining/ui/EnchantWindow.hpp"

#include <cmath>

#include "controls/CEvent.hpp"
#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/Icon.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/ui/SlotHandler.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<EnchantWindow>>> EnchantWindow::opened;

namespace {

constexpr double PANEL_WIDTH = EnchantWindow::COLUMNS * Icon::WIDTH;  // 90
const rt::Atom kUpdated("updated");

rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const char* id) {
  return orvex::common::Lang::getText(section, id);
}

rt::Ref<orvexfl::IXml> definitionOf(const rt::Ref<structure::Enchant>& s) {
  return s && s->info ? s->info->xml : nullptr;
}

// Asked for anew at each use, by construct and by each rebuild of the list, since the paths are
// walked like an iterator and a used one may have nothing left to give.
rt::Dynamic listItemsOf(const rt::Ref<structure::Enchant>& s) {
  rt::Ref<orvexfl::IXml> xml = definitionOf(s);
  return xml ? xml->elementPathsNamed(rt::String("listItem")) : rt::Dynamic();
}

}  // namespace

EnchantWindow::~EnchantWindow() = default;

// Builds a fresh array on each call, so a recipe just learned or pinned shows up at the next
// rebuild. The station's own list goes first, which puts a pinned recipe at the top of the window.
// Without a station the array is empty.
rt::Ref<rt::DynArray> EnchantWindow::recipeSource() {
  auto all = rt::make<rt::DynArray>();
  if (!structure) return all;
  Iteration::forEach(rt::Dynamic(structure->iterator()), [&](const rt::Dynamic& r) { all->push(r); });
  Iteration::forEach(rt::Dynamic(CraftingWindow::getRecipes(player.as<rt::Object>(), definitionOf(structure))),
                     [&](const rt::Dynamic& r) { all->push(r); });
  return all;
}

void EnchantWindow::construct(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<rt::Object>& container,
                              const rt::Ref<rt::Object>& who, const rt::Ref<structure::Enchant>& station) {
  // Both fields are set before anything else because recipeSource, called next, reads them.
  structure = station;
  player = rt::Dynamic(who);
  // 1.
  rt::Ref<rt::DynArray> recipes = recipeSource();
  // 2. One handler for every slot row; the grid holds the slots after the first.
  handler = rt::make<SlotHandler>(rt::Ref<rt::Object>(this));
  const int32_t slotCount = structure && structure->slots ? structure->slots->length() : 0;
  // Rounds up to whole rows, leaving out the first slot, which has a row of its own. Seven slots
  // leave six cells and (6 + 4) / 5 = 2 rows; six slots leave five cells and 9 / 5 = 1 row; one
  // slot or none gives no grid rows.
  const int32_t rows = slotCount > 1 ? (slotCount - 1 + COLUMNS - 1) / COLUMNS : 0;
  grid = rt::make<controls::ListSprite>(rt::Ref<rt::Object>(rt::make<Icon>(rt::Ref<rt::Object>(handler))), rows,
                                        COLUMNS);
  // 3. The crafting window beneath; the purse is looked up (and so made) first.
  bool showCoins = false;
  if (auto p = rt::as<mining::Player>(who))
    if (rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"))) showCoins = coins->cached_max_value >= 1;
  // The craft hook is handed to the base window, so it holds player and station weakly and does
  // not keep them alive by itself. Once either is gone, its lock passes null on to _onCraft.
  rt::WeakRef<rt::Object> weakPlayer(who);
  rt::WeakRef<structure::Enchant> weakStation(station);
  rt::Ref<orvexfl::IXml> xml = definitionOf(station);
  auto hook = rt::nativeFunction([weakPlayer, xml, weakStation](rt::Args a) {
    return rt::Dynamic(CraftingWindow::_onCraft(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(xml),
                                                rt::Dynamic(weakStation.lock()), a.empty() ? rt::Dynamic() : a[0]));
  });
  rt::Dynamic title = station ? rt::Dynamic(station->getTitle(who)) : rt::Dynamic();
  CraftingWindow::construct(false, rt::Dynamic(recipes), title, inv, container, showCoins, listItemsOf(station),
                            rt::Dynamic(station), hook, nullptr, rt::String(), 1.0, 0.5, rt::String(), nullptr);
  this->xml = rt::Dynamic(xml);
  this->item = rt::Dynamic(station);

  // 4. The grid of the other slots. Its cells are placed at the grid's
  // offsets in the window's own space, so that their bounds line up with the
  // rows above and below them in the selection grid.
  const double x = getOffsetX();
  grid->offsetX = x;
  grid->offsetY = 20;
  // Starts at 1 because slot 0 is the item to enchant and is added below as a captioned row.
  for (int32_t i = 1; i < slotCount; ++i) grid->addItem(clickables, rt::Dynamic(structure->slots->get(i)));
  addChild(grid);
  // 5. The item to enchant.
  if (slotCount > 0) {
    auto first = rt::make<ItemValueRenderer>(rt::Ref<rt::Object>(handler), text("actions", "enchant"), PANEL_WIDTH);
    rt::Ref<platform::display::DisplayObject> row = first->create(rt::Dynamic(structure->slots->get(0)), x, 4);
    addChild(row);
    clickables->clickables->addClickable(row, rt::Ref<platform::display::DisplayObjectContainer>(this), COLUMNS);
  }
  // 6. The caption of the result.
  const double captionY = 20 + Icon::HEIGHT * rows + 4;
  auto caption = rt::make<orvexfl::TextSprite>(text("common", "creates"),
                                               rt::make<orvex::text::CharacterPlacer>(PANEL_WIDTH, 1), 0x000099, 1.0,
                                               nullptr);
  caption->set_x(x);
  caption->set_y(captionY);
  addChild(caption);
  // 7. The result row over the window's own slot.
  creates = rt::make<structure::Slot>();
  // No caption is passed here, as the separate text above already serves as one.
  auto result = rt::make<ItemValueRenderer>(rt::Ref<rt::Object>(handler), nullptr, PANEL_WIDTH);
  rt::Ref<platform::display::DisplayObject> resultRow =
      result->create(rt::Dynamic(creates), x, captionY + ItemRenderer::lineHeight() + 4);
  addChild(resultRow);
  clickables->clickables->addClickable(resultRow, rt::Ref<platform::display::DisplayObjectContainer>(this), COLUMNS);
  // 8. The set-first hint.
  auto hint = rt::make<KeyTooltip>(false, rt::String("quest"), baseWidth() * 0.5, list->viewportHeight + 12,
                                   text("common", "set_first"), KeyTooltip::DEFAULT_COLOR, KeyTooltip::DEFAULT_BG,
                                   false, rt::self(this, &EnchantWindow::selectFirst));
  hint->set_scaleX(0.5);
  hint->set_scaleY(0.5);
  addChild(hint);
  // 9. The pane on top.
  addChild(details);
  if (opened) opened->push(rt::Ref<EnchantWindow>(this));
}

// ---- the crafting window's overrides ----

void EnchantWindow::init(const rt::Ref<rt::Event>& event) {
  CraftingWindow::init(event);
  // Emptied first so that a repeated init does not pile up a second hook for the same slot.
  slotHooks_.clear();
  if (structure && structure->slots)
    for (const rt::Ref<structure::Slot>& s : structure->slots->items())
      if (s) slotHooks_.emplace_back(s, kUpdated, rt::self(this, &EnchantWindow::updateCreates));
  // The slots keep their items while no window is open, so a match may already be lying there;
  // without this call the result would stay empty until the next slot change.
  updateCreates(nullptr);
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &EnchantWindow::release), false, orvexfl::WindowCount::window_ct + 1);
}

// The slots live on in the station. A hook left behind would go on calling updateCreates for a
// window that is already closed.
void EnchantWindow::destroy(const rt::Ref<rt::Event>& event) {
  CraftingWindow::destroy(event);
  slotHooks_.clear();
  tap_.clear();
}

rt::Ref<rt::Object> EnchantWindow::getDrawable() {
  return SlotWindow::panelFrame(baseWidth(), getWidth(), (list ? list->viewportHeight : 0) + 8);
}

// A visible banner means set-first mode. One choice ends that mode whether or not the station
// accepted the recipe, and the list is rebuilt only when it did. Otherwise the choice goes to the
// normal crafting path.
void EnchantWindow::onSelect(const rt::Dynamic& recipe) {
  if (select && select->get_visible()) {
    if (structure && structure->setFirstRecipe(recipe.as<item::Recipe>())) refresh(false);
    select->set_visible(false);
    return;
  }
  CraftingWindow::onSelect(recipe);
}

void EnchantWindow::onHover(const rt::Dynamic& recipe) {
  CraftingWindow::onHover(recipe);
  // The base call comes first, since the position set here must be the last word. The pane starts
  // 4 pixels inside the list's right edge and so lies over the slot panel, which is why construct
  // adds it last.
  if (details) details->set_x(baseWidth() - 4);
}

// The slot panel adds 90 + 8 = 98 pixels: a margin of 4 on each side of it, the left one matching
// getOffsetX. Code that needs the list's width alone must use baseWidth(), because a plain
// getWidth() call resolves to this override.
double EnchantWindow::getWidth() { return baseWidth() + PANEL_WIDTH + 8; }

// ---- SlotWindow ----

rt::Ref<rt::Object> EnchantWindow::getPlayer() { return player.as<rt::Object>(); }

rt::Ref<Details> EnchantWindow::getDetails() { return details; }

int32_t EnchantWindow::getAdditional(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                                     const rt::Dynamic& c) {
  return c.toInt();
}

// Compares identity, not contents, so a station slot holding the same item is not mistaken for the
// result. The answer is true for the result slot even when doEnchant finds nothing to craft.
bool EnchantWindow::checkCreates(const rt::Dynamic& item) {
  if (!creates || item.as<structure::Slot>().get() != creates.get()) return false;
  doEnchant();
  return true;
}

// Null for the first slot, which uses the tabbed chooser, and without a station. The other slots
// share one cached function, as the filter depends on the station and not on the slot. It holds
// the station weakly and rejects every item once the station is gone.
rt::Ref<rt::Function> EnchantWindow::filterSlot(const rt::Dynamic& item) {
  if (!structure || isTabbed(item)) return nullptr;
  if (!slotFilter_) {
    rt::WeakRef<structure::Enchant> weak(structure);
    slotFilter_ = rt::nativeFunction([weak](rt::Args a) {
      rt::Ref<structure::Enchant> s = weak.lock();
      return rt::Dynamic(s && s->filterSlot(a.empty() ? nullptr : a[0].as<item::ItemInfo>()));
    });
  }
  return slotFilter_;
}

bool EnchantWindow::isTabbed(const rt::Dynamic& item) {
  return structure && isFirstSlot(structure->slots, item);
}

rt::Ref<item::BaseInventory> EnchantWindow::getInventory() { return list ? list->inventory : nullptr; }

double EnchantWindow::getHeight() { return CraftingWindow::getHeight(); }

double EnchantWindow::getOffsetX() { return baseWidth() + 4; }

// ---- own operations ----

void EnchantWindow::selectFirst() {
  // The banner is made on first use and afterwards only shown or hidden; onSelect reads its
  // visibility as the mode.
  if (!select) {
    select = InventoryWindow::addHotkeyHint(rt::Ref<platform::display::DisplayObjectContainer>(this), getWidth());
    return;
  }
  select->set_visible(!select->get_visible());
}

void EnchantWindow::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  // The control pins what the pane shows directly, without the banner. When the pane holds
  // something other than a recipe, the cast below gives null and the list stays as it is.
  if (!ce || ce->key != rt::String("quest") || !details || !structure) return;
  rt::Ref<item::Recipe> shown = details->info.as<item::Recipe>();
  if (shown && structure->setFirstRecipe(shown)) refresh(false);
}

void EnchantWindow::updateCreates(const rt::Ref<rt::Event>&) {
  if (!structure || !creates) return;
  // Setting the slot and rebuilding the list can run listeners that drop the last outside
  // reference to the window; this one keeps it alive until the method returns.
  rt::Ref<rt::Object> keep(this);
  rt::Ref<item::Recipe> r = structure->slotCreates(player.as<rt::Object>());
  if (r && r->creates && r->creates->item) {
    creates->putItem(r->creates->asItem());
    // Learning is the default: a recipe with no definition or without the attribute counts as not
    // enchantOnly and is added.
    const bool enchantOnly = r->xml && r->xml->get(rt::String("enchantOnly")) == rt::String("true");
    if (!enchantOnly) addRecipe(r);
  } else if (creates->item) {
    // Reached only when the result slot still holds something, so an already empty slot is not set
    // again.
    creates->putItem(nullptr);
  }
}

void EnchantWindow::doEnchant() {
  if (!structure) return;
  rt::Ref<rt::Object> keep(this);
  rt::Ref<rt::Object> who = player.as<rt::Object>();
  // The recipe is worked out again from the slots and the item in the result slot is never used,
  // as that is only a preview. Nothing is cleared here after crafting: the slots that lose their
  // items report a change, and updateCreates brings the preview up to date.
  rt::Ref<item::Recipe> r = structure->slotCreates(who);
  if (!r) return;
  // A recipe that makes no item would take the slot items for nothing.
  if (!r->creates || !r->creates->item) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: enchant recipe ") + (r->id.isNull() ? rt::String("without id") : r->id) +
                         rt::String(" makes no item; the slots keep their items")));
    return;
  }
  structure->craft(who, r);
}

void EnchantWindow::addRecipe(const rt::Ref<item::Recipe>& recipe) {
  // Runs on each slot change with a learnable match, so the list is rebuilt only when the station
  // reports that it took the recipe.
  if (structure && structure->addRecipe(recipe)) refresh(true);
}

// Rebuilds the whole list through a function that asks for items and recipes when it runs, not
// when it is made. Keeping the selection suits a newly learned recipe; after pinning, the
// selection moves to the first entry instead.
void EnchantWindow::refresh(bool keepSelection) {
  if (!list) return;
  // Should the list hold on to the function, a strong reference would close a cycle from window to
  // list and back, and neither would be freed.
  rt::WeakRef<EnchantWindow> weak{rt::Ref<EnchantWindow>(this)};
  auto adder = rt::nativeFunction([weak](rt::Args) {
    if (rt::Ref<EnchantWindow> w = weak.lock()) {
      w->addItems();
      w->list->addItems(rt::Dynamic(w->recipeSource()), w->details, listItemsOf(w->structure),
                        rt::Ref<rt::Object>(w->structure), nullptr);
    }
    return rt::Dynamic();
  });
  list->setItems(adder, keepSelection ? clickables : nullptr);
  if (!keepSelection && clickables && clickables->clickables) {
    rt::Ref<controls::ClickableList> first = clickables->clickables->get(0);
    // Guarded by the length check above, since a list without entries has no first one to select.
    if (first && first->length() > 0) clickables->setSelected(first->get(0), 0, 0);
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EnchantWindow, "com.tamsinvoll.mining.ui.EnchantWindow", mining::ui::CraftingWindow)
void mining::ui::EnchantWindow::__reflect(rt::ClassBuilder<EnchantWindow>& b) {
  using T = EnchantWindow;
  // The registration above names a single parent class, so the second base, SlotWindow, is
  // declared here as an implemented interface.
  b.construct<rt::Ref<item::BaseInventory>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<structure::Enchant>>()
      .implements(mining::ui::SlotWindow::__staticClass())
      .field("structure", &T::structure)
      .field("grid", &T::grid)
      .field("creates", &T::creates)
      .field("select", &T::select)
      .field("handler", &T::handler)
      .method("getDrawable", &T::getDrawable)
      .method("onSelect", &T::onSelect)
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
      .method("selectFirst", &T::selectFirst)
      .method("release", &T::release)
      .method("updateCreates", &T::updateCreates)
      .method("doEnchant", &T::doEnchant)
      .method("addRecipe", &T::addRecipe)
      .method("refresh", &T::refresh)
      .staticField("opened", &T::opened);
}
