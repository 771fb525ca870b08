/*
 * Builds a window with the station's recipes on the left, its smelting queue on the right and a
 * details pane over both, then connects them. Choosing a recipe feeds fuel or, through an optional
 * count prompt, reaches doCraft, which pays the ingredients, queues the runs and refreshes the
 * recipe side. Queue and inventory are held by the queue list and read through it. Panels, gauge
 * and labels are laid out from the lists' sizes, so the lists have to exist first. While open
 * windows pause a single-player world, step moves the queue on.
 */
#include "mining/ui/SmeltWindow.hpp"

#include <cmath>

#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"

namespace mining::ui {

// Null until an array is put here; the constructor enters the window only when there is one, and
// the array's strong reference then keeps the window alive.
rt::Ref<rt::Array<rt::Ref<SmeltWindow>>> SmeltWindow::shown;

namespace {

using Mutable = orvex::common::mutables::Mutable;

const rt::String kCollectComplete("collectComplete"), kFalse("false"), kFuel("fuel");
constexpr int32_t kSmeltWindowPromptLayer = 2;

rt::Ref<mining::Player> smeltWindowLocalPlayer() {
  rt::Ref<mining::Main> app = mining::Main::current();
  return app ? rt::as<mining::Player>(app->player) : nullptr;
}

// The title as a text the label can show: a text reference stays one, any
// other value is shown as it is.
rt::Ref<Mutable> titleText(const rt::Dynamic& title) {
  if (auto m = title.as<Mutable>()) return m;
  return rt::make<orvex::common::mutables::Static>(title.isNull() ? rt::Dynamic(rt::String("")) : title);
}

// The width of a one-renderer scrolling list: its columns times the row
// width, plus the width of the installed scroll bar look (the one the list's
// own bar is drawn with), less the 3 pixels it overlaps.
double listWidth(const rt::Ref<controls::ScrollList>& list) {
  // Before its list is built a side measures 0. For the queue's single column of 92 the sum is 89
  // plus the bar's width.
  if (!list || !list->renderer) return 0;
  const double rows = list->cols * controls::ListItemRenderer::widthOf(list->renderer);
  return rows + controls::scroll::Scrollbar::uiWidth() - 3;
}

// The maximum fuel of the queue's fuel source (0 without one).
int32_t maxFuelOf(const rt::Ref<item::SmeltQueue>& queue) {
  rt::Ref<rt::Object> holder = queue ? queue->get_fuelable() : nullptr;
  structure::IFuelable* fuel = structure::IFuelable::of(holder);
  return fuel ? fuel->getMaxFuel() : 0;
}

// Drawables and points are matched by index, so both get one push per panel. The width and height
// grow to the farthest edge, giving placeModal the size of the whole background.
void addPanel(const rt::Ref<orvexfl::CompoundDrawable>& bg, double w, double h, double x, double y) {
  bg->drawables->push(Prompt::frame(w, h));
  bg->points->push(rt::make<platform::geom::Point>(x, y));
  bg->width = std::max(bg->width, x + w);
  bg->height = std::max(bg->height, y + h);
}

rt::Ref<orvexfl::ContainerSprite> smeltWindowPromptContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

}  // namespace

SmeltWindow::SmeltWindow(const rt::Ref<item::BaseInventory>& inventory, const rt::Dynamic& title,
                         const rt::Ref<item::SmeltQueue>& queue, const rt::Ref<rt::Object>& layer, bool includeCost,
                         const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>& station,
                         const rt::Dynamic& listItems, double x, double y, const rt::String& fuel)
    : controls::ClickableWindow(nullptr), station_(station) {
  details = rt::make<details::SmeltRecipeDetails>(includeCost, nullptr);
  fuelName = fuel.isNull() ? kFuel : fuel;
  // The recipes the station offers the local player, with its extra rows.
  recipeList = rt::create<CraftingList>(rt::Ref<rt::Object>(this), inventory, rt::Dynamic(layer), rt::String(),
                                        rt::String());
  recipeList->addItems(rt::Dynamic(CraftingWindow::getRecipes(smeltWindowLocalPlayer(), xml)), details, listItems,
                       station, nullptr);
  recipeList->set_x(4);
  recipeList->set_y(4);
  // Only the exact "false" drops the collect-all row.
  const bool collectComplete = !(xml && xml->exists(kCollectComplete) && xml->get(kCollectComplete) == kFalse);
  smeltList = rt::create<SmeltList>(inventory, queue, rt::Dynamic(layer), collectComplete);
  // Measured once both lists exist, as the widths and heights would be 0 before. The queue list at
  // rw + 12 stands 5 pixels inside its panel, which begins at rw + 7.
  const double rw = recipeWidth(), sw = queueWidth(), rh = recipeHeight(), sh = queueHeight();
  smeltList->set_x(rw + 12);
  smeltList->set_y(4);
  // The background: a panel behind each list, and below the queue panel a
  // third one for the fuel gauge when the station burns fuel.
  const bool burnsFuel = maxFuelOf(queue) > 0;
  auto bg = rt::make<orvexfl::CompoundDrawable>();
  // Neighbouring panels overlap by 1 pixel: the first ends at rw + 8 and the second starts at rw +
  // 7, ending at rw + sw + 16. The third starts at sh + 7 and is rh - sh + 1 high, so its bottom
  // is at rh + 8, level with the first.
  addPanel(bg, rw + 8, rh + 8, 0, 0);
  addPanel(bg, sw + 9, sh + 8, rw + 7, 0);
  if (burnsFuel) addPanel(bg, sw + 9, rh - sh + 1, rw + 7, sh + 7);
  placeModal(layer, bg, bg->width, bg->height, x, y);
  set_x(get_x() - 6);
  // Has to follow the placing of the lists, because createClickables reads their columns and x
  // positions.
  resetClickables();
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), titleText(title), rw + sw + 16,
                            0, 120);
  addChild(recipeList);
  addChild(smeltList);
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<SmeltWindow>(this)), rw + sw + 16, 0);
  addChild(close);
  clickables->clickables->addClickable(close, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  if (burnsFuel) {
    // burnsFuel implies that the queue and its fuel holder are there. With the list at y 4 the
    // gauge lands at sh + 10, 3 pixels inside the third panel.
    auto gauge = rt::make<Fuel>(queue->get_fuelable(), sw, fuelName);
    gauge->set_x(smeltList->get_x());
    gauge->set_y(smeltList->get_y() + sh + 6);
    addChild(gauge);
  }
  // The pane lies over the lists.
  details->set_x(rw + 3);
  addChild(details);
  if (shown) shown->push(rt::Ref<SmeltWindow>(this));
}

SmeltWindow::SmeltWindow(rt::EmptyTag) : controls::ClickableWindow(nullptr) {}
SmeltWindow::~SmeltWindow() = default;

rt::Ref<item::SmeltQueue> SmeltWindow::queue() const { return smeltList ? smeltList->queue : nullptr; }
rt::Ref<item::BaseInventory> SmeltWindow::inventory() const { return smeltList ? smeltList->inventory : nullptr; }

double SmeltWindow::recipeWidth() const { return listWidth(recipeList); }
double SmeltWindow::queueWidth() const { return listWidth(smeltList); }
double SmeltWindow::recipeHeight() const { return recipeList ? recipeList->viewportHeight : 0; }
double SmeltWindow::queueHeight() const { return smeltList ? smeltList->viewportHeight : 0; }

// ---- the recipe list's handler ----

void SmeltWindow::onSelect(const rt::Dynamic& value) {
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  rt::Ref<item::BaseInventory> inv = inventory();
  rt::Ref<item::SmeltQueue> q = queue();
  if (!recipe || !q) return;
  // creates and its item are tested apart: a recipe with neither creates nor object is fuel, while
  // one whose creates has no item is not fuel and, lacking an object too, gets n = 0 and the
  // refusal.
  const bool createsItem = recipe->creates && recipe->creates->item;
  if (!recipe->creates && !recipe->object) {
    // A fuel recipe feeds the station.
    FuelWindow::addFuel(rt::Dynamic(q->get_fuelable()), rt::Dynamic(inv), rt::Dynamic(recipe),
                        rt::Dynamic(fuelName), rt::Dynamic(rt::self(this, &SmeltWindow::fuelAdded)));
    return;
  }
  // A recipe naming an item that is not there makes nothing: refused.
  const int32_t n = inv && (createsItem || recipe->object) ? inv->maxCraft(smeltWindowLocalPlayer(), recipe) : 0;
  if (n <= 0) {
    CraftingWindow::showRefusal();
    return;
  }
  // A recipe with an object but no created item skips the prompt and queues one run.
  if (!Main::NO_COUNT && !orvexfl::adv::AdvApp::shiftDown && createsItem) {
    rt::WeakRef<SmeltWindow> self(this);
    auto chosen = rt::nativeFunction([self, recipe](rt::Args a) {
      if (rt::Ref<SmeltWindow> w = self.lock()) w->doCraft(recipe, a.size() > 0 ? a[0].toInt() : 0);
      return rt::Dynamic();
    });
    rt::Ref<orvexfl::ContainerSprite> container = smeltWindowPromptContainer();
    // The choice starts at 1, while the queue list's prompt starts at the full count. n holds for
    // this moment; doCraft has the ingredients checked again when the answer comes.
    rt::Ref<ItemCountPrompt> prompt = rt::create<ItemCountPrompt>(
        rt::Ref<rt::Object>(container), rt::Dynamic(recipe->creates), n,
        orvex::common::Lang::getText(rt::String("common"), rt::String("craft")), 1, chosen);
    if (container) container->addDisplay(prompt, kSmeltWindowPromptLayer);
    return;
  }
  doCraft(recipe, 1);
}

void SmeltWindow::onHover(const rt::Dynamic& value) {
  if (!details) return;
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  // Set before anything is measured, since the pane's height can change with the recipe shown.
  // Null goes in too, so leaving a row also reaches the pane.
  details->setRecipe(recipe, inventory(), fuelName);
  if (!recipe) return;
  details->set_x(recipeWidth() + 3);
  // Centres the pane on the left panel, rounding halves up: for a list 120 high and a pane of 61,
  // (128 - 61) * 0.5 + 0.5 gives 34. A pane taller than the panel gets a negative y.
  details->set_y(std::floor((recipeHeight() + 8 - details->_height) * 0.5 + 0.5));
}

bool SmeltWindow::isEnabled(const rt::Dynamic&) { return true; }

void SmeltWindow::doCraft(const rt::Ref<item::Recipe>& recipe, int32_t count) {
  rt::Ref<item::BaseInventory> inv = inventory();
  rt::Ref<item::SmeltQueue> q = queue();
  if (count <= 0 || !recipe || !inv || !q) return;
  // Paid first: ingredients no longer all there queue nothing.
  if (!inv->useIngredients(recipe, count)) return;
  q->addSmeltItem(recipe, count);
  refresh(recipe);
}

void SmeltWindow::fuelAdded(const rt::Dynamic& recipe, const rt::Dynamic&) { refresh(recipe.as<item::Recipe>()); }

void SmeltWindow::refresh(const rt::Ref<item::Recipe>& recipe) {
  if (recipeList) recipeList->update(nullptr);
  // Clears the pane before onHover fills it again for the same recipe, this time from the
  // inventory as it stands after the payment.
  if (details) details->setInfo(rt::Dynamic());
  onHover(rt::Dynamic(recipe));
}

void SmeltWindow::showSmeltItem(const rt::Dynamic& value) {
  if (!details) return;
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  // No inventory is passed, unlike in onHover, and the pane goes to the left of the queue: a list
  // at x 120 and a pane 80 wide give x 40, so the hovered rows stay uncovered.
  details->setRecipe(recipe, nullptr, fuelName);
  if (!recipe || !smeltList) return;
  details->set_x(smeltList->get_x() - details->_width);
  details->set_y(std::floor((recipeHeight() + 8 - details->_height) * 0.5 + 0.5));
}

void SmeltWindow::setMultiplierLabel(const rt::String& text) {
  multiplierLabel = text;
  // The old text is taken off first, so repeated calls do not stack labels, and a null or empty
  // text just removes it.
  if (multiplierText_) {
    removeChild(multiplierText_);
    multiplierText_ = nullptr;
  }
  if (text.isNull() || text.length() == 0 || !smeltList) return;
  // Under the gauge (or the queue list without one), across the queue panel.
  const double y = smeltList->get_y() + queueHeight() + 6 + 16;
  // The 6 in y repeats the gauge's offset below the list, and the 16 puts the text that far under
  // the gauge's top.
  multiplierText_ = orvexfl::Window::addTextTo(
      rt::Ref<platform::display::DisplayObjectContainer>(this),
      rt::make<orvex::common::mutables::Static>(rt::Dynamic(text)), smeltList->get_x(), y, 0x000000, 0.5, queueWidth());
}

rt::Ref<controls::ClickableColumns> SmeltWindow::createClickables() {
  // Falls back to the base set when asked before both lists are built.
  if (!recipeList || !smeltList || !recipeList->list || !smeltList->list)
    return controls::ClickableWindow::createClickables();
  auto members = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  members->push(recipeList->list->clickables);
  members->push(smeltList->list->clickables);
  // Each split is the left edge of the member with the same index, so both arrays must keep the
  // same order, left to right.
  auto splits = rt::make<rt::Array<double>>();
  splits->push(recipeList->get_x());
  splits->push(smeltList->get_x());
  return rt::make<controls::CompoundClickableColumns>(members, splits);
}

void SmeltWindow::advanceFrame(double delta) {
  controls::ClickableWindow::advanceFrame(delta);
  step(delta);
}

void SmeltWindow::step(double delta) {
  // Only a single-player world paused by the open windows: elsewhere the
  // station's own tick advances the queue.
  if (network::Server::instance || network::Client::instance) return;
  // With no window open the world is not paused and the station ticks the queue itself; going on
  // here as well would advance it twice.
  if (orvexfl::WindowCount::window_ct <= 0) return;
  rt::Ref<item::SmeltQueue> q = queue();
  // A queue whose station is gone has no fuel source to work with: it stays
  // as it is instead of failing every frame.
  if (!q || !structure::IFuelable::of(q->get_fuelable())) return;
  q->handleTick(delta);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltWindow, "com.tamsinvoll.mining.ui.SmeltWindow", controls::ClickableWindow)
void mining::ui::SmeltWindow::__reflect(rt::ClassBuilder<mining::ui::SmeltWindow>& b) {
  using T = mining::ui::SmeltWindow;
  // The three defaults belong to the last parameters: x and y of 0.5 and a null fuel, which the
  // constructor replaces with kFuel.
  b.implements(controls::ItemHandler::__staticClass())
      .ctor<rt::Ref<mining::item::BaseInventory>, rt::Dynamic, rt::Ref<mining::item::SmeltQueue>, rt::Ref<rt::Object>,
            bool, rt::Ref<orvexfl::IXml>, rt::Ref<rt::Object>, rt::Dynamic, double, double, rt::String>(
          rt::opt(0.5), rt::opt(0.5), rt::opt(rt::String()))
      .field("smeltList", &T::smeltList)
      .field("recipeList", &T::recipeList)
      .field("details", &T::details)
      .field("fuelName", &T::fuelName)
      .field("multiplierLabel", &T::multiplierLabel)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("doCraft", &T::doCraft)
      .method("fuelAdded", &T::fuelAdded)
      .method("showSmeltItem", &T::showSmeltItem)
      .method("setMultiplierLabel", &T::setMultiplierLabel)
      .method("recipeWidth", &T::recipeWidth)
      .method("queueWidth", &T::queueWidth)
      .method("recipeHeight", &T::recipeHeight)
      .method("createClickables", &T::createClickables)
      .method("advanceFrame", &T::advanceFrame)
      .method("step", &T::step)
      .staticField("shown", &T::shown);
}
