/*
 * Builds and runs the harvest and management window of a growing structure. The constructor lays
 * out the two lists and the pane; joining the stage fills the farm rows from the product groups
 * and subscribes to new groups and key taps, and leaving it undoes the subscriptions. Pointer
 * callbacks from both lists share one details pane and the remembered crop slot, which the key tap
 * then acts on. While the window is on the stage, each frame with a positive delta is turned into
 * whole growth ticks for the structure.
 */
#include "mining/ui/FarmWindow.hpp"

#include <algorithm>
#include <cmath>

#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/Controller.hpp"
#include "controls/CEvent.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/Player.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/Storage.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/CompositeFarmItemRenderer.hpp"
#include "mining/ui/CompositeFarmItemRendererListButton.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/CropSlotRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

// Null unless someone sets it, in which case the constructor appends each finished window.
rt::Ref<rt::Array<rt::Ref<FarmWindow>>> FarmWindow::opened;

namespace {

using orvex::common::Lang;

// kQuest serves twice: it is handed to the key hint, and release compares it with the key of a
// tap.
const rt::String kCommon("common"), kWarning("warning"), kQuest("quest");
const rt::Atom kCropAdded{"crop_added"};

// The width of a one-column scrolling list of rows `rowWidth` wide.
double listWidth(double rowWidth) { return rowWidth + controls::scroll::Scrollbar::uiWidth() - 3; }

}  // namespace

// The order of the steps matters: the panel sizes come from the farm list's viewport, so the list
// must exist before they are measured, and the clickables must exist before the close button is
// added to them.
FarmWindow::FarmWindow(const rt::Dynamic& who, const rt::Dynamic& holder, const rt::Dynamic& on, double x, double y)
    : controls::ClickableWindow(nullptr), layer_(on.as<rt::Object>()) {
  // 1. The farm list's rows: 6 of 16 pixels.
  partial = 0;
  renderer = rt::make<CompositeFarmItemRenderer>(rt::Ref<rt::Object>(this));
  // Rounds half up: with rows 16 pixels high, 100 / 16 + 0.5 = 6.75, which gives 6 rows.
  const int32_t rows = static_cast<int32_t>(std::floor(100 / renderer->getHeight(rt::Dynamic()) + 0.5));
  // 2.-3. The two lists, 8 pixels apart.
  farm = holder;
  farmList = rt::create<controls::ScrollList>(on, rt::Ref<rt::Object>(renderer), rows, 1);
  farmList->set_x(4);
  farmList->set_y(4);
  slotList = makeSlotList(who, holder, on);
  // The farm list starts at 4, so FW + 12 leaves the 8-pixel gap after its right edge at FW + 4.
  slotList->set_x(farmWidth() + 12);
  slotList->set_y(4);
  // 4. The product groups, started when the window joins the stage.
  items = rt::make<item::CompositeFarmItems>(holder.as<rt::Object>());
  // 5. Two panels, both as high as the farm list, overlapping by a pixel.
  const double FW = farmWidth(), SW = slotWidth(), FH = listHeight(), W = width();
  // The first frame covers 0 to FW + 8 and the second starts at FW + 7, hence the shared pixel.
  // The total, FW + 7 + SW + 9, equals width(), so the close button placed at W sits at the right
  // edge.
  auto bgDrawable = rt::make<orvexfl::CompoundDrawable>();
  bgDrawable->drawables->push(Prompt::frame(FW + 8, FH + 8));
  bgDrawable->points->push(rt::make<platform::geom::Point>(0, 0));
  bgDrawable->drawables->push(Prompt::frame(SW + 9, FH + 8));
  bgDrawable->points->push(rt::make<platform::geom::Point>(FW + 7, 0));
  bgDrawable->width = FW + 7 + SW + 9;
  bgDrawable->height = FH + 8;
  // 6. Modal, darkened, sliding in at (x, y).
  placeModal(on.as<rt::Object>(), bgDrawable, orvexfl::Drawable::widthOf(bgDrawable),
             orvexfl::Drawable::heightOf(bgDrawable), x, y);
  // Both lists exist by now, which createClickables needs in order to join their columns.
  resetClickables();
  // 7. The title tabs.
  auto self = rt::Ref<platform::display::DisplayObjectContainer>(this);
  InventoryWindow::addLabel(self, Lang::getText(kCommon, rt::String("harvest")), FW + 8, 0);
  InventoryWindow::addLabel(self, Lang::getText(kCommon, rt::String("manage")), SW + 8, slotList->get_x() - 4);
  // 8. The lists.
  addChild(farmList);
  addChild(slotList);
  player_ = who.as<rt::Object>();
  // 9. The close button, reachable from the keyboard.
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<FarmWindow>(this)), W, 0);
  addChild(close);
  clickables->clickables->addClickable(close, self, 1);
  // 10. Prices only for a player with a purse (looking it up makes it).
  bool withCost = false;
  // A purse whose maximum is 0 counts as none, so prices stay hidden; the same holds when the
  // operator is not a Player.
  if (auto p = who.as<mining::Player>())
    if (rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"))) withCost = coins->cached_max_value > 0;
  // 11. The set-first hint under the panels: its 16-pixel glyph box stands
  // just below their frames (at FH + 12 it reached 2 pixels onto them).
  auto hint = rt::make<KeyTooltip>(false, kQuest, W / 2, FH + 14, Lang::getText(kCommon, rt::String("set_first")),
                                   0xFFFFFF, KeyTooltip::DEFAULT_BG, true, rt::self(this, &FarmWindow::selectFirst));
  hint->set_scaleX(0.5);
  hint->set_scaleY(0.5);
  addChild(hint);
  // 12. The pane, over the lists.
  details = rt::make<details::RecipeDetails>(withCost, nullptr);
  addChild(details);
  if (opened) opened->push(rt::Ref<FarmWindow>(this));
}

// Leaves the lists, the groups and the pane null, so the null tests on them in the methods below
// must stay.
FarmWindow::FarmWindow(rt::EmptyTag) : controls::ClickableWindow(nullptr) {}
FarmWindow::~FarmWindow() = default;

rt::Ref<CropSlotList> FarmWindow::makeSlotList(const rt::Dynamic& who, const rt::Dynamic& holder,
                                               const rt::Dynamic& on) {
  // The first callback follows the pointer, the second handles a choice. Both are bound to this
  // window, so the slot list needs no knowledge of the pane or of set-first mode.
  return rt::create<CropSlotList>(who, holder, rt::self(this, &FarmWindow::showCropDetails), on,
                                  rt::self(this, &FarmWindow::selectCrop));
}

// ---- layout ----

double FarmWindow::farmWidth() const { return listWidth(CompositeFarmItemRenderer::WIDTH); }
double FarmWindow::slotWidth() const { return listWidth(CropSlotRenderer::WIDTH); }
// Gives 0 before the farm list exists, so a layout taken too early would collapse to the bare
// borders.
double FarmWindow::listHeight() const { return farmList ? farmList->viewportHeight : 0; }
double FarmWindow::width() const { return farmWidth() + slotWidth() + 16; }

// ---- stage ----

void FarmWindow::init(const rt::Ref<rt::Event>& event) {
  // 1.-3. The groups follow the structure; the rows (made afresh, so that
  // joining the stage again never doubles them).
  if (items) items->init();
  // The groups must be started first, because the rows are read from their current order. The null
  // row added at the top is the harvest-all row; onSelect recognises it by that null.
  if (farmList && farmList->list) {
    farmList->list->clear();
    farmList->addMixedItem(rt::Dynamic(), renderer);
    if (items && items->order)
      for (const rt::Ref<item::CompositeFarmItem>& group : items->order->items())
        if (group) farmList->addMixedItem(rt::Dynamic(group), renderer);
  }
  // 4. The window's own stage hook (it runs destroy(null) first).
  controls::ClickableWindow::init(event);
  // 5.-6. New groups, and the controller's taps above the open windows.
  if (items) added_ = rt::Subscription(items, kCropAdded, rt::self(this, &FarmWindow::_addItem));
  // The subscriptions come after the base init because its destroy(null) ends in this class's
  // destroy, which clears both of them. The priority is one above the number of open windows at
  // this moment.
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &FarmWindow::release), false, orvexfl::WindowCount::window_ct + 1);
}

void FarmWindow::destroy(const rt::Ref<rt::Event>& event) {
  // Only a real event stops the groups. The base init passes null, and stopping them then would
  // undo the start that init has just made.
  if (event && items) items->destroy();
  controls::ClickableWindow::destroy(event);
  added_.clear();
  tap_.clear();
}

// The new row goes to the end of the list, whatever the position of its group; events carrying
// anything but a product group are ignored.
void FarmWindow::_addItem(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  if (e && farmList && e->data.as<item::CompositeFarmItem>()) farmList->addMixedItem(e->data, renderer);
}

// Joins the columns of both lists so that they act as one set. The members and the split positions
// are parallel arrays, so they must be filled in the same order, left list first. Without both
// inner lists the base version is used.
rt::Ref<controls::ClickableColumns> FarmWindow::createClickables() {
  if (!farmList || !slotList || !farmList->list || !slotList->list) return controls::ClickableWindow::createClickables();
  auto members = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  members->push(farmList->list->clickables);
  members->push(slotList->list->clickables);
  auto splits = rt::make<rt::Array<double>>();
  splits->push(farmList->get_x());
  splits->push(slotList->get_x());
  return rt::make<controls::CompoundClickableColumns>(members, splits);
}

// ---- growth ----

void FarmWindow::advanceFrame(double delta) {
  controls::ClickableWindow::advanceFrame(delta);
  if (get_stage() && delta > 0) step(delta);
}

void FarmWindow::step(double delta) {
  // A delta that is not a positive finite number grows nothing (an infinite
  // one would leave `partial` infinite, a tick more every later frame).
  if (!(delta > 0) || !std::isfinite(delta)) return;
  // The cap keeps the tick count within int32 range for the cast below. For example, a delta of
  // 2.7 with 0.5 carried gives n = 2 and partial = 1.2, then the carry makes it n = 3 and partial
  // = 0.2.
  double n = std::floor(std::min(delta, 1e9));
  partial += delta - n;
  if (partial >= 1) {
    n += 1;
    partial -= 1;
  }
  // The ticks are dropped only after the fraction has been updated, so the carry keeps moving
  // while growth is suspended. The structure is still called, with 0 ticks.
  if (network::Server::instance || network::Client::instance || orvexfl::WindowCount::window_ct < 1) n = 0;
  if (structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm.as<rt::Object>())) {
    // Each product announces its growth; the rows redraw once after the tick.
    _CompositeFarmItemRenderer::ListButton::Batch batch;
    face->handleTick(static_cast<int32_t>(n));
  }
}

// ---- the farm list ----

bool FarmWindow::isEnabled(const rt::Dynamic&) { return true; }

// The hint sprite doubles as the mode's state: null means the mode has not been used yet, hidden
// means it is off.
bool FarmWindow::selecting() const { return select && select->get_visible(); }

void FarmWindow::onSelect(const rt::Dynamic& row) {
  // In set-first mode a click here only leaves the mode; nothing is harvested by it.
  if (selecting()) {
    select->set_visible(false);
    return;
  }
  // A harvest resets the ripe products whoever takes it: without a player
  // to receive it nothing is harvested.
  if (!rt::as<mining::Player>(get_player())) return;
  if (rt::Ref<item::CompositeFarmItem> group = row.as<item::CompositeFarmItem>()) {
    group->collect(get_player(), true);
    return;
  }
  // Null is the harvest-all row. A non-null row that is not a product group does nothing.
  if (row.isNull()) collectAll();
}

int32_t FarmWindow::collectAll() {
  rt::Ref<rt::Object> who = get_player();
  if (!items || !items->order || !rt::as<mining::Player>(who)) return 0;
  // Summed in 64 bits so that several large harvests cannot overflow; the result is cut to
  // INT32_MAX on return.
  int64_t total = 0;
  for (const rt::Ref<item::CompositeFarmItem>& group : items->order->items())
    if (group) total += group->collect(who, false);
  if (total == 0) {
    orvexfl::adv::sound::Sound::play(kWarning);
    // The sound plays regardless, but the popup is made only when the running application is an
    // AdvApp.
    if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
      rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(kWarning, rt::String("growing")), 0xFF2222);
    return 0;
  }
  if (auto p = rt::as<mining::Player>(who)) p->weightCheck();
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Centres the pane on the panel height, rounding half up: a panel 104 high and a pane 61 high give
// (104 - 61) / 2 = 21.5, so y = 22. It reads the pane's current size, so callers fill the pane
// first.
void FarmWindow::placeDetails(double x) {
  if (!details) return;
  details->set_x(x);
  details->set_y(std::floor((listHeight() + 8 - details->_height) / 2 + 0.5));
}

void FarmWindow::onHover(const rt::Dynamic& row) {
  // The pointer is now on the farm list, so the last crop slot is forgotten; otherwise the key tap
  // would still move that slot's structure.
  selectedCrop = nullptr;
  if (!details) return;
  // The harvest-all row holds no object, so it empties the pane.
  details->setInfo(row.as<rt::Object>() ? row : rt::Dynamic(), nullptr);
  placeDetails(farmWidth() + 3);
}

// ---- the slot list's callbacks ----

void FarmWindow::showCropDetails(const rt::Ref<item::CropSlot>& slot) {
  selectedCrop = slot;
  if (!details) return;
  details->setInfo(slot && slot->info ? rt::Dynamic(slot) : rt::Dynamic(), nullptr);
  // Sets the pane to the left of the slot list, its right edge reaching 3 pixels over the list's
  // edge. The width is read after setInfo, since it belongs to the new content.
  placeDetails((slotList ? slotList->get_x() : 0) - details->_width + 3);
}

// Answers whether the choice was used up by set-first mode. While the mode is on that is true even
// for a null slot or one without a structure: the mode still ends, just without moving anything.
bool FarmWindow::selectCrop(const rt::Ref<item::CropSlot>& slot) {
  if (!selecting()) return false;
  if (rt::Ref<structure::Structure> s = slot ? slot->getStructure() : nullptr) s->sendToBack();
  select->set_visible(false);
  return true;
}

void FarmWindow::selectFirst() {
  // The hint is made on the first call and kept; later calls only flip its visibility, so there is
  // one sprite per window.
  if (!select) {
    select = InventoryWindow::addHotkeyHint(rt::Ref<platform::display::DisplayObjectContainer>(this), width());
    return;
  }
  select->set_visible(!select->get_visible());
}

void FarmWindow::release(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<controls::CEvent>(event);
  // Taps of other keys, and taps with no crop slot under the pointer, are ignored. Set-first mode
  // is neither needed nor ended here.
  if (!e || e->key != kQuest || !selectedCrop) return;
  if (rt::Ref<structure::Structure> s = selectedCrop->getStructure()) s->sendToBack();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::FarmWindow, "com.tamsinvoll.mining.ui.FarmWindow", controls::ClickableWindow)
void mining::ui::FarmWindow::__reflect(rt::ClassBuilder<FarmWindow>& b) {
  using T = FarmWindow;
  // Scripts must pass the player and the farm; the layer defaults to null and the position to the
  // middle.
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, double, double>(rt::opt(rt::Dynamic()), rt::opt(0.5), rt::opt(0.5))
      .property("player", &T::get_player, &T::set_player)
      .field("details", &T::details)
      .field("items", &T::items)
      .field("farmList", &T::farmList)
      .field("slotList", &T::slotList)
      .field("farm", &T::farm)
      .field("partial", &T::partial)
      .field("selectedCrop", &T::selectedCrop)
      .field("select", &T::select)
      .property("layer", &T::get_layer, &T::set_layer)
      .field("renderer", &T::renderer)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("advanceFrame", &T::advanceFrame)
      .method("createClickables", &T::createClickables)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("makeSlotList", &T::makeSlotList)
      .method("showCropDetails", &T::showCropDetails)
      .method("selectCrop", &T::selectCrop)
      .method("selectFirst", &T::selectFirst)
      .method("release", &T::release)
      .method("_addItem", &T::_addItem)
      .method("collectAll", &T::collectAll)
      .method("step", &T::step)
      .staticField("opened", &T::opened);
}
