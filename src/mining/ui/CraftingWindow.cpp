/*
 * Builds a modal recipe window and handles what the player does in it. make collects the recipes,
 * purse state and hooks for a definition, then runs construct on a blank window, which fills the
 * list first because the background, title and pane are all placed from the list's size. After
 * that, hovering a row fills the pane, and selecting one passes its recipe to craft with
 * handleCraft as the hook to run afterwards. The items array filled during construction is the
 * lasting record of rows: each tab change rebuilds the list from it through setTab and addCurrent.
 */
#include "mining/ui/CraftingWindow.hpp"

#include <cmath>
#include <utility>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "controls/CloseButton.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "controls/scroll/ScrollClickableColumns.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "runtime/WeakRef.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

// Null unless someone assigns an array, so normally nothing is recorded. The array holds strong
// references and keeps its windows alive until it is emptied or dropped.
rt::Ref<rt::Array<rt::Ref<CraftingWindow>>> CraftingWindow::opened;

namespace {

const rt::String kCoins("coins"), kListItem("listItem");

// The title as a text the label can show: a text reference stays one, any
// other value is shown as it is.
rt::Ref<orvex::common::mutables::Mutable> titleText(const rt::Dynamic& title) {
  if (auto m = title.as<orvex::common::mutables::Mutable>()) return m;
  // A null title becomes an empty text, so the label is handed a usable object in every case.
  return rt::make<orvex::common::mutables::Static>(title.isNull() ? rt::Dynamic(rt::String("")) : title);
}

}  // namespace

CraftingWindow::CraftingWindow() : controls::ClickableWindow(nullptr) {}
CraftingWindow::CraftingWindow(rt::EmptyTag) : CraftingWindow() {}
// Defined here because the header only forward-declares the list, tabs and pane types, while this
// file includes their full definitions for releasing the references.
CraftingWindow::~CraftingWindow() = default;

// Must run once on a blank window. The order counts: getWidth and getDrawable read the list,
// giving 0 and a bare 8 pixel height without one, so the list is created and filled before the
// window is placed.
void CraftingWindow::construct(bool showTabs, const rt::Dynamic& recipes, const rt::Dynamic& titleValue,
                               const rt::Ref<item::BaseInventory>& inv, const rt::Ref<rt::Object>& container,
                               bool showCoins, const rt::Dynamic& additional, const rt::Dynamic& owner,
                               const rt::Ref<rt::Function>& hook, const rt::Ref<rt::Function>& spawn,
                               const rt::String& fuelName, double xAlign, double yAlign, const rt::String& none,
                               const rt::Ref<rt::Function>& filter) {
  title = titleValue;
  inventory = rt::Dynamic(inv);
  set_layer(rt::Dynamic(container));
  xAlign_ = xAlign;
  yAlign_ = yAlign;
  // The pane, the list, and the record of every row the list receives (the
  // tabs rebuild the list from it).
  details = rt::make<details::RecipeDetails>(showCoins, nullptr);
  list = rt::create<CraftingList>(rt::Ref<rt::Object>(this), inv, rt::Dynamic(container), fuelName, none);
  items = rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>();
  list->items = items;
  // A subclass's own rows come first.
  addItems();
  // The "no recipe" row.
  if (!none.isNull()) list->addMixedItem(rt::Dynamic(), list->renderer, 1);
  // The extra XML rows, then the recipes, each once.
  list->addItems(recipes, details, additional, rt::Ref<rt::Object>(owner.object()), filter);
  // Recording stops here. setTab later adds rows while addCurrent walks this same array, so a list
  // that still recorded would append to the array during the walk and duplicate its rows.
  list->items = nullptr;
  onCraft = hook;
  spawnVehicleFunc = spawn;
  // The window base: modal, darkened, sliding in.
  placeWindow(container, getDrawable(), xAlign, yAlign);
  resetClickables();
  // The title, centred over the window.
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), titleText(titleValue),
                            getWidth());
  list->set_x(4);
  list->set_y(4);
  addChild(list);
  // Tabs only where a listed recipe makes something of a category.
  if (list->types && showTabs) {
    // The tabs ask hasItem which categories have rows, and that answer comes from the list's
    // types, so they are made only after the recipes are in.
    tabs = rt::make<InventoryTabs>(clickables, rt::self(this, &CraftingWindow::hasItem),
                                   rt::self(this, &CraftingWindow::setTab), nullptr);
    addChild(tabs);
    // The shift is relative to the x that placing the window set, so it has to follow placeWindow.
    // With tabs the pane starts 5 pixels inside the right edge; without them it starts 4 pixels
    // beyond it and the window moves 16 left instead of 4.
    set_x(get_x() - 4);
    details->set_x(getWidth() - 4 - 1);
  } else {
    set_x(get_x() - 16);
    details->set_x(getWidth() + 4);
  }
  // The close button at the top right, reachable from the keyboard.
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<CraftingWindow>(this)), getWidth(), 0);
  addChild(close);
  clickables->clickables->addClickable(close, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // The pane goes on top.
  addChild(details);
  if (opened) opened->push(rt::Ref<CraftingWindow>(this));
}

void CraftingWindow::placeWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& background,
                                 double xAlign, double yAlign) {
  // The base was built blank so that construction could reach the
  // overrides; it is placed now as a modal, darkened window sliding in.
  const double bw = background ? orvexfl::Drawable::widthOf(background) : 0;
  // A null background counts as 0 by 0, so an override of getDrawable may return null without
  // breaking the measuring.
  const double bh = background ? orvexfl::Drawable::heightOf(background) : 0;
  placeModal(container, background, bw, bh, xAlign, yAlign);
}

rt::Ref<CraftingWindow> CraftingWindow::make(const rt::Dynamic& titleValue, const rt::Dynamic& inv,
                                             const rt::Dynamic& container, const rt::Dynamic& who,
                                             const rt::Dynamic& definition, const rt::Dynamic& owner, double xAlign,
                                             double yAlign) {
  rt::Ref<rt::Object> p(who.object());
  rt::Ref<orvexfl::IXml> x = definition.as<orvexfl::IXml>();
  rt::Ref<rt::Object> recipes = getRecipes(p, x);
  // Looking the purse up makes (and announces) it when the player has none.
  bool showCoins = false;
  // Anyone who is not a mining::Player leaves showCoins false, as does a purse whose cached
  // maximum is 0.
  if (auto mp = rt::as<mining::Player>(p))
    if (rt::Ref<item::Storage> coins = mp->getStorage(kCoins)) showCoins = coins->cached_max_value > 0;
  // The hooks hold the player and the owner weakly: a window left open
  // must not keep them alive.
  rt::WeakRef<rt::Object> weakPlayer(p), weakOwner(rt::Ref<rt::Object>(owner.object()));
  // The definition is captured strongly, the player and owner weakly, so either of those two can
  // reach _onCraft as null once it is gone. A call without arguments is passed on as a null
  // recipe, which is the question whether to close at once.
  auto f = rt::nativeFunction([weakPlayer, x, weakOwner](rt::Args a) {
    return rt::Dynamic(_onCraft(rt::Dynamic(weakPlayer.lock()), rt::Dynamic(x), rt::Dynamic(weakOwner.lock()),
                                a.size() > 0 ? a[0] : rt::Dynamic()));
  });
  rt::Ref<rt::Function> g = spawnHook(who, definition, owner);
  auto w = rt::make<CraftingWindow>();
  w->player = who;
  w->xml = definition;
  w->item = owner;
  // Null when the definition is not XML, in which case the list gets no extra rows.
  rt::Dynamic extra = x ? x->elementPathsNamed(kListItem) : rt::Dynamic();
  w->construct(true, rt::Dynamic(recipes), titleValue, inv.as<item::BaseInventory>(), rt::Ref<rt::Object>(container.object()), showCoins,
               extra, owner, f, g, rt::String(), xAlign, yAlign);
  return w;
}

rt::Ref<rt::Object> CraftingWindow::getDrawable() {
  // The 8 is the 4 pixel margin above the list, set in construct, plus the same below it.
  // getHeight and the centring in onHover use the same sum, so change them together.
  return Prompt::frame(getWidth(), (list ? list->viewportHeight : 0) + 8);
}

void CraftingWindow::addItems() {}

void CraftingWindow::onSelect(const rt::Dynamic& recipe) {
  // The "no recipe" row carries null data, so craft can be handed a null recipe from here.
  craft(rt::self(this, &CraftingWindow::handleCraft), list ? list->inventory : nullptr, recipe.as<item::Recipe>(),
        spawnVehicleFunc);
}

void CraftingWindow::onHover(const rt::Dynamic& recipe) {
  if (!details || !list) return;
  details->setRecipe(recipe.as<item::Recipe>(), list->inventory, rt::String());
  // Centres the pane and rounds to a whole pixel: with a viewport of 100 and a pane of 61, (108 -
  // 61) * 0.5 + 0.5 gives 24. A pane taller than the window gets a negative y and sticks out
  // equally above and below. The height is read after setRecipe so that it belongs to the recipe
  // now shown.
  details->set_y(std::floor((list->viewportHeight + 8 - details->_height) * 0.5 + 0.5));
}

bool CraftingWindow::isEnabled(const rt::Dynamic&) { return true; }

double CraftingWindow::getWidth() {
  if (!list) return 0;
  // One scroll bar is made on the first call and kept only to be measured. Rows 200 wide in one
  // column with a bar of 15 give 200 + 15 - 3 + 8 = 220; the 8 covers the 4 pixel margins left and
  // right.
  static rt::Ref<controls::scroll::DefaultScrollUI> bar = rt::make<controls::scroll::DefaultScrollUI>();
  return list->cols * controls::ListItemRenderer::widthOf(list->renderer) + bar->getWidth() - 3 + 8;
}

double CraftingWindow::getHeight() { return (list ? list->viewportHeight : 0) + 8; }

rt::Ref<controls::ClickableColumns> CraftingWindow::createClickables() {
  // windowColumns gives null while the rows are not made; the base class's columns then stand in.
  if (rt::Ref<controls::ClickableColumns> columns = list ? list->windowColumns() : nullptr) return columns;
  return controls::ClickableWindow::createClickables();
}

void CraftingWindow::init(const rt::Ref<rt::Event>& event) {
  // Read before the base init, which may make the grid's first pick and so hide that nothing was
  // selected. A window that already had a selection keeps it.
  const bool fresh = clickables && !clickables->selected;
  controls::ClickableWindow::init(event);
  if (fresh) focusFirstRow();
}

void CraftingWindow::focusFirstRow() {
  if (!tabs || !clickables || !list || !list->list || !list->list->clickables) return;
  // Only a focus resting on a category tab is moved; a null selection also fails this cast and
  // ends here.
  if (!rt::as<InventoryTab>(clickables->selected)) return;
  rt::Ref<controls::ClickableList> rows = list->list->clickables->get(0);
  if (rows && rows->length() > 0) clickables->setSelectedItem(rows->get(0));
}

void CraftingWindow::setTab(const rt::Ref<item::ItemCategory>& tab) {
  if (!list) return;
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> rows = items;
  // The adder holds the list weakly, so a list that keeps the function does not keep itself alive;
  // if the list is gone, nothing is added.
  rt::WeakRef<CraftingList> weakList(list);
  auto adder = rt::nativeFunction([rows, tab, weakList](rt::Args) {
    if (rt::Ref<CraftingList> l = weakList.lock()) addCurrent(rows, tab, l);
    return rt::Dynamic();
  });
  list->setItems(adder, clickables);
}

bool CraftingWindow::hasItem(const rt::Ref<item::ItemCategory>& category) {
  return list && list->types && category && list->types->exists(category->index);
}

void CraftingWindow::handleCraft(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::Recipe>& recipe,
                                 int32_t) {
  // The hook or close below may drop the last outside reference to this window, and details is
  // still used after them.
  rt::Ref<CraftingWindow> keep(this);
  if (rt::Ref<rt::Function> hook = onCraft) {
    // The owner's hook runs once, with the first recipe made, when the
    // window closes; it may ask for that at once.
    rt::Ref<rt::Function> previous = onClose;
    // Captures the hook, the recipe and the earlier onClose but not the window, so storing it in
    // onClose makes no reference cycle. The earlier handler still runs, after the hook.
    auto atClose = rt::nativeFunction([hook, recipe, previous](rt::Args) {
      auto first = rt::nativeFunction([hook, recipe](rt::Args) {
        rt::callFunction(rt::Dynamic(hook), {rt::Dynamic(recipe)});
        return rt::Dynamic();
      });
      closeFunc(first, previous);
      return rt::Dynamic();
    });
    onClose = atClose;
    // Cleared before the hook is called, so a craft started from inside it cannot install a second
    // closing handler. If A is crafted and then B, the hook gets null after A, and A again at
    // closing; B is never reported to it. onClose is already set by now, so closing at once still
    // reports A.
    onCraft = nullptr;
    const rt::Dynamic now = rt::callFunction(rt::Dynamic(hook), {rt::Dynamic()});
    // Only a real boolean true closes the window; null, numbers and other values leave it open.
    if (now.isBool() && now.rawBool()) close();
  }
  if (details) {
    details->setInfo(rt::Dynamic(), nullptr);
    details->setRecipe(recipe, inv, rt::String());
  }
}

void CraftingWindow::addCurrent(const rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>>& rows,
                                const rt::Ref<item::ItemCategory>& tab, const rt::Ref<CraftingList>& into) {
  if (!rows || !into) return;
  const rt::Ref<item::ItemCategory> vehicle = item::ItemCategory::VEHICLE;
  for (const rt::Ref<orvex::common::Pair>& entry : rows->items()) {
    if (!entry) continue;
    // Without a tab every row belongs. With one, only recipes can, so the extra XML rows and the
    // "no recipe" row show in the full list alone.
    bool belongs = !tab;
    if (tab) {
      if (rt::Ref<item::Recipe> r = entry->first.as<item::Recipe>()) {
        const rt::Ref<item::ItemCategory> made =
            r->creates && r->creates->item ? r->creates->item->type : rt::Ref<item::ItemCategory>();
        // A recipe that places an object belongs to the vehicle tab only, and only if it creates
        // no item or a vehicle item. Otherwise one that creates nothing shows under every tab, and
        // one that creates an item shows under that item's category. A created entry without an
        // item or type matches no tab.
        if (r->object)
          belongs = tab == vehicle && (!r->creates || made == vehicle);
        else
          belongs = !r->creates || made == tab;
      }
    }
    if (belongs) into->addMixedItem(entry->first, rt::Ref<rt::Object>(entry->second.object()), 1);
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CraftingWindow, "com.tamsinvoll.mining.ui.CraftingWindow", controls::ClickableWindow)
void mining::ui::CraftingWindow::__reflect(rt::ClassBuilder<CraftingWindow>& b) {
  using T = CraftingWindow;
  // The four trailing defaults (0.2, 0.5, null text, null filter) repeat those of construct in the
  // header, as the two on make repeat its own; change both places together, or reflected and
  // direct calls will differ.
  b.construct<bool, rt::Dynamic, rt::Dynamic, rt::Ref<item::BaseInventory>, rt::Ref<rt::Object>, bool, rt::Dynamic,
              rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::String, double, double, rt::String,
              rt::Ref<rt::Function>>(rt::opt(0.2), rt::opt(0.5), rt::opt(rt::String()),
                                     rt::opt(rt::Ref<rt::Function>()))
      .field("list", &T::list)
      .field("tabs", &T::tabs)
      .field("details", &T::details)
      .field("onCraft", &T::onCraft)
      .field("spawnVehicleFunc", &T::spawnVehicleFunc)
      .field("items", &T::items)
      .field("title", &T::title)
      .field("inventory", &T::inventory)
      .property("layer", &T::get_layer, &T::set_layer)
      .field("player", &T::player)
      .field("xml", &T::xml)
      .field("item", &T::item)
      .method("getDrawable", &T::getDrawable)
      .method("addItems", &T::addItems)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("getWidth", &T::getWidth)
      .method("getHeight", &T::getHeight)
      .method("focusFirstRow", &T::focusFirstRow)
      .method("setTab", &T::setTab)
      .method("hasItem", &T::hasItem)
      .method("handleCraft", &T::handleCraft)
      .staticMethod("make", &T::make, rt::opt(0.2), rt::opt(0.5))
      .staticField("opened", &T::opened)
      .staticMethod("getRecipes", &T::getRecipes, rt::opt(rt::String()))
      .staticMethod("getFuelForItem", &T::getFuelForItem)
      .staticMethod("craft", &T::craft)
      .staticMethod("doCraft", &T::doCraft)
      .staticMethod("_onCraft", &T::_onCraft)
      .staticMethod("_spawnVehicle", &T::_spawnVehicle)
      .staticMethod("spawnArea", &T::spawnArea)
      .staticMethod("closeFunc", &T::closeFunc)
      .staticMethod("addCurrent", &T::addCurrent)
      .staticMethod("spawnHook", &T::spawnHook)
      .staticMethod("showRefusal", &T::showRefusal);
}
