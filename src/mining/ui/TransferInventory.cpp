// The transfer window's construction and layout, hover, tabs, storehouse
// toggle, keys and lifetime; the moves are in TransferInventoryMoves.cpp.
#include "mining/ui/TransferInventory.hpp"

#include <cmath>
#include <utility>

#include "controls/Button.hpp"
#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/Controller.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ListItemRenderer.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/StickyItemRenderer.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "mining/item/Item.hpp"
#include "runtime/WeakRef.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;

rt::Ref<item::ItemParent> rowOf(const rt::Dynamic& row) { return row.as<item::ItemParent>(); }

// True only when every link up to the flags exists, the flag is present and it is set. A flag that
// is missing counts as not allowed, because exists() is asked before get().
bool hotkeysAllowed(const rt::Ref<mining::Player>& p) {
  return p && p->state && p->state->flags && p->state->flags->exists(rt::String("allow_hotkeys")) &&
         p->state->flags->get(rt::String("allow_hotkeys"));
}

// N of "hotkeyN": only plain decimal digits count; anything else is 0.
int32_t hotkeyNumber(const rt::String& key) {
  // The prefix itself is not checked here; release() tests startsWith("hotkey") before it calls
  // this.
  const std::string s = key.std();
  // "hotkey" is six characters, so lengths 7 and 8 leave one or two digits. That bounds n at 99,
  // and the sum below cannot overflow.
  if (s.size() <= 6 || s.size() > 8) return 0;
  int32_t n = 0;
  for (size_t i = 6; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    // "hotkey8" gives 8 and "hotkey12" gives 1 * 10 + 2 = 12, which release() then turns down as
    // out of range.
    n = n * 10 + (s[i] - '0');
  }
  return n;
}


}  // namespace

// Null by default, and construct() appends only when it is set. The array holds strong references,
// so listed windows stay alive as long as they are in it.
rt::Ref<rt::Array<rt::Ref<TransferInventory>>> TransferInventory::opened;

// Until construct() has run, the models, lists, tabs and details are null, which is why many
// methods below test for them first.
TransferInventory::TransferInventory() : controls::ClickableWindow(nullptr) {}

// The order of the steps matters: the list model and renderer give the sizes, the sizes give the
// positions and the background, and the navigation must stand before any button is added to it.
void TransferInventory::construct(const rt::Ref<rt::Object>& playerObject,
                                  const rt::Ref<item::BaseInventory>& fromInv, const rt::Ref<item::BaseInventory>& toInv,
                                  const rt::Ref<Mutable>& fromTitle, const rt::Ref<Mutable>& toTitle,
                                  const rt::Ref<rt::Object>& on, const rt::Ref<Mutable>& fromCapacity,
                                  const rt::Ref<Mutable>& toCapacity, int32_t centerColumn, bool includeCost,
                                  int32_t toAddWeight, const rt::Ref<rt::Xml>& xml) {
  // 1.
  centerCol = centerColumn;
  // An object that is not a Player leaves this null. The window then has no sticky rows, no prices
  // and no storehouse toggle, and release() ignores its keys.
  player = rt::as<mining::Player>(playerObject);
  layer_ = on;
  // Kept in a variable because it also serves as the measure: its height sets the row count and
  // its width sets the width of both lists.
  rt::Ref<rt::Object> leftRenderer = getRenderer(player, true);
  const double rowH = controls::ListItemRenderer::heightOf(leftRenderer, rt::Dynamic());
  // As many rows as come nearest to 100 pixels: a height of 16 gives 100 / 16 = 6.25, so 6 rows,
  // and 18 gives 5.56, also 6. A height of zero gives 0 rows instead of a division by zero.
  const int32_t rows = rowH > 0 ? static_cast<int32_t>(std::floor(100 / rowH + 0.5)) : 0;
  // 2. The left list model.
  fromList = rt::create<controls::ScrollList>(rt::Dynamic(on), leftRenderer, rows, 1);
  if (player)
    from = rt::make<StickyInventoryList>(rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(this), fromInv, fromList,
                                         rt::Dynamic(on), false, rt::self(this, &TransferInventory::filterFrom));
  else
    from = rt::make<InventoryList>(rt::Ref<rt::Object>(this), fromInv, fromList, rt::Dynamic(on));
  // 3. The right one.
  toList = rt::create<controls::ScrollList>(rt::Dynamic(on), getRenderer(player, false), rows, 1);
  // The right model is a plain one even when there is a player, and it takes filterTo. On the
  // left, filterFrom is handed over only to the sticky model above.
  to = rt::make<InventoryList>(rt::Ref<rt::Object>(this), toInv, toList, rt::Dynamic(on), false,
                               rt::self(this, &TransferInventory::filterTo));
  // 4. H and W.
  listH_ = fromList->viewportHeight;
  // Row width plus the scroll bar's width, less 3 pixels: a row of 90 and a bar of 10 give 97.
  // totalWidth() reads this field, so it must be set before T is taken.
  listW_ = controls::ListItemRenderer::widthOf(leftRenderer) * 1 +
           rt::make<controls::scroll::DefaultScrollUI>()->getWidth() - 3;
  // 5.
  const double T = totalWidth();
  // With listW_ 100 and centerCol 24, T is 240 and this is 136. The left panel then spans 0 to 108
  // and the right one 132 to 240, which leaves exactly the 24 pixels of the centre column between
  // them.
  const double rightX = T - 4 - listW_;
  fromList->set_x(4);
  fromList->set_y(4);
  toList->set_x(rightX);
  toList->set_y(4);
  // 6. The two panels.
  auto bg = rt::make<orvexfl::CompoundDrawable>();
  // One frame is drawn twice, since both panels have the same size: 4 pixels of margin on each
  // side of a list.
  rt::Ref<rt::Object> panel = Prompt::frame(listW_ + 8, listH_ + 8);
  bg->drawables->push(panel);
  bg->points->push(rt::make<platform::geom::Point>(0, 0));
  bg->drawables->push(panel);
  bg->points->push(rt::make<platform::geom::Point>(rightX - 4, 0));
  // This comes to T again: 136 - 4 + 100 + 8 = 240. Width and height are set by hand because
  // placeWindow measures this drawable to size the window.
  bg->width = rightX - 4 + listW_ + 8;
  bg->height = listH_ + 8;
  // 7. Modal, darkened, sliding in; 0.6 across.
  placeWindow(on, bg, 0.6);
  // Comes after the lists are made and positioned, because createClickables reads their columns
  // and their x, and before the first button is added, because buttons register with the columns
  // in use at that moment.
  resetClickables();
  // 8. The title tabs over the two panels.
  category = nullptr;
  fromLabel =
      InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), fromTitle, listW_ + 8, 0, 70);
  toLabel = InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), toTitle, listW_ + 8,
                                      rightX - 4, 70);
  // 9.
  addChild(fromList);
  addChild(toList);
  addCenterColumn();
  // 10. The weight elements: the last of each id counts.
  rt::Ref<orvexfl::IXml> fromElement, toElement;
  // Without xml both elements stay null, and the weight displays are made with a null element.
  if (xml) {
    rt::Dynamic it = rt::Dynamic(xml->elementsNamed(rt::String("weight")));
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      if (!e) continue;
      const rt::String id = e->get(rt::String("id"));
      if (id == rt::String("from")) fromElement = rt::make<orvexfl::XmlPath>(e, rt::String(""));
      if (id == rt::String("to")) toElement = rt::make<orvexfl::XmlPath>(e, rt::String(""));
    }
  }
  // 11.
  if (fromCapacity) {
    // A left side that is not an item::Inventory is replaced here by the player's own inventory,
    // so the display under the left list shows that load and not the sum of something joined.
    // Without a player it is null.
    rt::Ref<item::BaseInventory> carried = rt::as<item::Inventory>(fromInv)
                                               ? fromInv
                                               : (player ? rt::Ref<item::BaseInventory>(player->inventory) : nullptr);
    fromWeight = rt::make<Weight>(carried, nullptr, fromCapacity, 0, fromElement);
    // Flush with the right edge of the left panel: listW_ 100 and a display 40 wide give 68. The y
    // leaves 2 pixels under the panel, which ends at listH_ + 8.
    fromWeight->set_x(listW_ + 8 - fromWeight->get_width());
    fromWeight->set_y(listH_ + 10);
    addChild(fromWeight);
  }
  // 12.
  if (toCapacity) {
    // toAddWeight counts on this side; the left display is given 0 in its place.
    toWeight = rt::make<Weight>(toInv, getSecondInventory(), toCapacity, toAddWeight, toElement);
    toWeight->set_x(T - toWeight->get_width());
    toWeight->set_y(listH_ + 10);
    addChild(toWeight);
  }
  // 13. The tabs, then the close button.
  tabs = rt::make<InventoryTabs>(clickables, rt::self(this, &TransferInventory::hasItem),
                                 rt::self(this, &TransferInventory::setTab), nullptr);
  addChild(tabs);
  // 13. The close button.
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<TransferInventory>(this)), T, 0);
  addChild(close);
  clickables->clickables->addClickable(close, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // 14. The details pane: prices only for a player who holds coins.
  bool withCost = includeCost && player;
  if (withCost) {
    // The coins are looked at once, while the window is built. A player who gets the first coins
    // later sees prices in the next window, not in this one.
    rt::Ref<item::Storage> coins = player->getStorage(rt::String("coins"));
    withCost = coins && coins->cached_value > 0;
  }
  // Holds the outcome of the coin check, not the caller's wish, so includesCost() agrees with what
  // the pane was built for.
  includeCost_ = withCost;
  details = rt::make<details::ItemDetails>(withCost);
  details->set_y(0);
  addChild(details);
  // 15. The storehouse toggle.
  auto compound = rt::as<item::CompoundInventory>(fromInv);
  // Offered when the left side starts as the player's joined inventory and that has at least two
  // parts, since with one part there is nothing to add or remove. A right capacity rules it out
  // because toWeight would stand in the same corner, ending at T on y listH_ + 10.
  if (player && compound && fromInv == rt::Ref<item::BaseInventory>(player->storehouseInventory) &&
      compound->inventories && compound->inventories->length() > 1 && !toCapacity) {
    // Buttons inside the window reach it weakly: they must not keep it alive.
    toggle = rt::make<TextButton>(T, listH_ + 10, Lang::getText("common", "rem_storehouse_items"),
                                  rt::self(this, &TransferInventory::toggleInv), 90);
    addChild(toggle);
    clickables->clickables->addClickable(toggle, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    // Made at x T and then moved left to T - 90, under the right list. Its first text offers
    // removal because the left side starts with the storehouse's items included.
    toggle->moveBy(-90, 0);
  }
  if (opened) opened->push(rt::Ref<TransferInventory>(this));
}

void TransferInventory::placeWindow(const rt::Ref<rt::Object>& on, const rt::Ref<rt::Object>& bgDrawable,
                                    double xAlign) {
  // The window base was built blank, so that construction could reach the
  // overrides; place it now as the base places a modal, darkened window
  // that slides in, centred across.
  placeModal(on, bgDrawable, orvexfl::Drawable::widthOf(bgDrawable), orvexfl::Drawable::heightOf(bgDrawable),
             xAlign, 0.5);
}

// Searches from the last child down, so the topmost text wins. The answer is the sprite's Mutable
// and not a copy of its string; it is null when there is no label or no text in it.
rt::Ref<TransferInventory::Mutable> TransferInventory::labelText(const rt::Ref<platform::display::Sprite>& label) {
  if (!label) return nullptr;
  for (int32_t i = label->get_numChildren() - 1; i >= 0; --i)
    if (auto t = rt::as<orvexfl::TextSprite>(label->getChildAt(i))) return t->text;
  return nullptr;
}

rt::Ref<controls::ClickableColumns> TransferInventory::createClickables() {
  // Before the lists exist there is nothing to join, so the base's own columns are used.
  if (!fromList || !toList || !fromList->list || !toList->list) return controls::ClickableWindow::createClickables();
  auto members = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  // Left first, then right, in the same order as the split positions below. setTab relies on this
  // when it replaces the left list's columns at index 1 and the right list's at index 3.
  members->push(fromList->list->clickables);
  members->push(toList->list->clickables);
  auto splits = rt::make<rt::Array<double>>();
  splits->push(fromList->get_x());
  splits->push(toList->get_x());
  return rt::make<controls::CompoundClickableColumns>(members, splits);
}

// ---- the centre column ----

namespace {
// How far a list's scroll bar reaches past the list's width.
constexpr double kScrollbarReach = 2;
}  // namespace

void TransferInventory::addCenterColumn() {
  // Null when no factory is set or it is of another kind; the buttons then fall back to plain 16
  // by 12 frames.
  auto* factory = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  const double leftX = 4;
  // Dark like every other text on the light panel it stands on.
  auto label = rt::make<orvexfl::TextSprite>(Lang::getText("common", "move_all"),
                                             rt::make<orvex::text::WrapCharacterPlacer>(centerCol), 0, 0.5, nullptr);
  // Two pixels further right than the list's width says: the left list's
  // scroll bar, shown once it scrolls, reaches that far past it, and the
  // column's panel starts after it.
  label->set_x(leftX + listW_ + 4 + kScrollbarReach);
  label->set_y(4);
  label->draw();
  // Read after draw(), once the text is wrapped to centerCol. The panel's height and both buttons'
  // y depend on it, so a label that wraps to more lines pushes the buttons down.
  const double h = label->get_height();
  // With listW_ 100 and centerCol 24 the label stands at 110 and this panel spans 108 to 136, 4
  // pixels into the right panel, which begins at 132. It goes in at child index 0, behind the
  // children already there.
  rt::Ref<rt::Object> panel = Prompt::frame(centerCol + 4, h + 36);
  if (rt::Ref<platform::display::DisplayObject> shown =
          orvexfl::Drawable::createOf(panel, std::floor(label->get_x() - 2 + 0.5), std::floor(label->get_y() - 2 + 0.5)))
    addChildAt(shown, 0);
  addChild(label);
  // Centres a button 16 wide under the label, rounded to a whole pixel: with listW_ 100 and
  // centerCol 24 it is 4 + 100 + 6 + 4 = 114, which is 4 in from the label's 110.
  const double xc = leftX + listW_ + 6 + std::floor((centerCol - 16) * 0.5 + 0.5);
  // The buttons reach the window weakly: they must not keep it alive.
  rt::WeakRef<TransferInventory> self(rt::Ref<TransferInventory>(this));
  auto makeButton = [&](const char* text, double y, void (TransferInventory::*move)()) {
    rt::Ref<rt::Object> look = factory ? factory->createBG(-1, -1) : Prompt::frame(16, 12);
    rt::Ref<rt::Object> hover = factory ? factory->createHover(-1, -1) : Prompt::frame(16, 12);
    auto button = rt::make<controls::Button>(xc, y, look, hover,
                                             rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))));
    button->onClickFunc = rt::nativeFunction([self, move](rt::Args) {
      // The move does not run from the click itself but through moveAllCheck, perhaps after a
      // prompt. The window is therefore looked up at the last moment, and if it is gone by then
      // nothing is moved.
      moveAllCheck(rt::nativeFunction([self, move](rt::Args) {
        if (rt::Ref<TransferInventory> w = self.lock()) ((*w).*move)();
        return rt::Dynamic();
      }));
      return rt::Dynamic();
    });
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  };
  // Added first but placed lower: with a label 20 high, "<" is at 43 and ">" at 28.
  makeButton("<", h + 23, &TransferInventory::moveAllLeft);
  makeButton(">", h + 8, &TransferInventory::moveAllRight);
}

// ---- overridable answers ----

bool TransferInventory::filterFrom(const rt::Ref<item::ItemInfo>&) { return true; }
// Not virtual, unlike filterFrom, so a method of the same name in a subclass would not be reached
// by the binding made in construct().
bool TransferInventory::filterTo(const rt::Ref<item::ItemInfo>&) { return true; }

// Stops at the first matching item on either side instead of counting. It asks what the lists show
// now, so its answer can change when the left side is switched.
bool TransferInventory::hasItem(const rt::Ref<item::ItemCategory>& cat) {
  auto filter = rt::nativeFunction([cat](rt::Args a) {
    return rt::Dynamic(item::Inventory::filterType(cat, rt::arg(a, 0).as<item::ItemInfo>()));
  });
  for (const rt::Ref<item::BaseInventory>& inv : {fromInventory(), toInventory()}) {
    if (!inv) continue;
    rt::Ref<item::_Inventory::ItemIterator> it = inv->getItems(filter);
    if (it && it->hasNext()) return true;
  }
  return false;
}

rt::Ref<item::Inventory> TransferInventory::getSecondInventory() { return player ? player->inventory : nullptr; }

double TransferInventory::additionalInfo(const rt::Ref<item::ItemParent>&, const rt::Ref<rt::Object>&, double, double,
                                         double y) {
  // Handing back y unchanged tells the pane that no lines were added.
  return y;
}

rt::Ref<rt::Object> TransferInventory::getRenderer(const rt::Ref<mining::Player>& p, bool sticky) {
  // Sticky rows need both the left side and a player; without a player the left list gets the
  // plain renderer as well.
  if (p && sticky) return rt::make<StickyItemRenderer>(p, rt::Ref<rt::Object>(this));
  return rt::make<ItemRenderer>(rt::Ref<rt::Object>(this));
}

// ---- what the lists show ----

rt::Ref<item::BaseInventory> TransferInventory::fromInventory() const { return from ? from->inventory : nullptr; }
rt::Ref<item::BaseInventory> TransferInventory::toInventory() const { return to ? to->inventory : nullptr; }

void TransferInventory::onHover(const rt::Dynamic& data) {
  if (!details) return;
  rt::Ref<item::ItemParent> row = rowOf(data);
  // 1. The highlight left every row.
  if (!row) {
    // Emptying the pane also takes away the target of the "quest" and hotkey keys, because
    // release() acts on the item shown here.
    details->setItemParent(nullptr);
    return;
  }
  // 2. Beside the list the row belongs to.
  const double rightX = totalWidth() - 4 - listW_;
  // 3. The window may add lines about the row.
  rt::WeakRef<TransferInventory> weak(rt::Ref<TransferInventory>(this));
  // The window holds the pane and the pane gets this hook, so a strong reference to the window
  // would close a circle and keep both alive. If the window is gone, y comes back unchanged.
  auto hook = rt::nativeFunction([weak, row](rt::Args a) {
    rt::Ref<TransferInventory> self = weak.lock();
    const double y = rt::arg(a, 3).toFloat();
    if (!self) return rt::Dynamic(y);
    return rt::Dynamic(self->additionalInfo(row, rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).toFloat(),
                                            rt::arg(a, 2).toFloat(), y));
  });
  details->setItemParent(row, hook);
  // The pane covers the list opposite the hovered row. For a left row it starts at the left list's
  // right edge; for a right row it ends where the right list begins, so with rightX 136 a pane 80
  // wide stands at 56. Its size is read after setItemParent, since it depends on the row.
  details->set_x(isLeft(row) ? 4 + listW_ : rightX - details->getWidth());
  // 4. Centred on the panels.
  details->set_y(std::floor((listH_ + 8 - details->getHeight()) * 0.5 + 0.5));
}

void TransferInventory::setTab(const rt::Ref<item::ItemCategory>& cat) {
  // Stored before the check below, so the choice is kept even when the lists are not there yet.
  category = cat;
  if (!from || !to || !fromList || !toList) return;
  // Taken before the lists switch, while the old grids are still in place; the last line uses the
  // point to reset the navigation at the same spot.
  rt::Ref<platform::geom::Point> centre = controls::ScrollList::preSwitch(clickables);
  // The model's grid of the category (made on demand): the lists switch to it.
  rt::Ref<controls::ListGrid> left = from->getGrid(cat), right = to->getGrid(cat);
  if (left) fromList->switchList(left);
  if (right) toList->switchList(right);
  // Each category has its own grid with its own columns. Without this exchange the compound would
  // go on steering the grids that were just switched away.
  if (auto compound = rt::as<controls::CompoundClickableColumns>(clickables->clickables)) {
    if (fromList->list) compound->columns->set(1, fromList->list->clickables);
    if (toList->list) compound->columns->set(3, toList->list->clickables);
    // Set again after the exchange, because the columns put in above come from other grids than
    // those the compound had before.
    compound->setAddListener(compound->listener);
  }
  if (centre) clickables->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

void TransferInventory::toggleInv() {
  if (!player) return;
  // Compares identity, not contents. Anything on the left other than the player's own inventory
  // counts as the joined view and is switched back to the player's.
  if (fromInventory() == rt::Ref<item::BaseInventory>(player->inventory)) {
    showOnLeft(player->storehouseInventory);
    if (toggle) toggle->setText(Lang::getText("common", "rem_storehouse_items"));
  } else {
    showOnLeft(player->inventory);
    if (toggle) toggle->setText(Lang::getText("common", "add_storehouse_items"));
  }
  // Must follow the switch, because hasItem looks at the inventory the left list shows at that
  // moment.
  refreshTabs();
}

void TransferInventory::showOnLeft(const rt::Ref<item::BaseInventory>& inventory) {
  // Changes the model's inventory and nothing else; button text, title and tabs are left to the
  // caller.
  if (from) from->setInventory(inventory);
}

void TransferInventory::refreshTabs() {
  if (tabs) tabs->refresh(rt::self(this, &TransferInventory::hasItem));
}

void TransferInventory::placeUnderLeft(const rt::Ref<TextButton>& button) {
  if (!button) return;
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // From x T this ends at 4, the left list's x: with T 240 the button moves by -236.
  button->moveBy(-(totalWidth() - 4), 0);
}

// ---- keys ----

void TransferInventory::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  // Without a player every key is ignored here, "inventory" included.
  if (!ce || !player) return;
  const rt::String key = ce->key;
  // 1.
  if (key == rt::String("inventory")) {
    close();
    return;
  }
  // The keys below act on the hovered row through the pane, so they need an item in it.
  const bool paneShown = details && !details->getItem().isNull();
  // 2. Star or unstar the item in the pane.
  if (key == rt::String("quest")) {
    rt::Ref<item::ItemInfo> info = paneShown ? details->getItemInfo() : nullptr;
    // Flips the mark by item id, so it holds for the kind of item and not for the one row.
    if (info) player->setItemSticky(info->id, !player->isItemSticky(info->id));
    return;
  }
  // 3. The pane's item on a hotkey: "hotkey1" to "hotkey8" only.
  if (hotkeysAllowed(player) && key.startsWith(rt::String("hotkey"))) {
    const int32_t slot = hotkeyNumber(key);
    // Zero stands for a key that did not parse, so it is dropped along with numbers above 8.
    if (slot < 1 || slot > 8 || !paneShown) return;
    // Slots count from 0: "hotkey1" sets slot 0 and "hotkey8" slot 7. A pane whose content gives
    // no Item changes nothing.
    if (rt::Ref<item::Item> item = details->asItem()) player->setHotkey(slot - 1, item);
  }
}

// ---- lifetime ----

void TransferInventory::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  if (from) from->init();
  if (to) to->init();
  // The priority is one above the window count at this moment: with a count of 2 it is 3. Without
  // a controller tap_ stays empty and the window hears no keys.
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &TransferInventory::release), false, orvexfl::WindowCount::window_ct + 1);
}

void TransferInventory::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  // The models follow their inventories only while the window is shown.
  if (from) from->destroy();
  if (to) to->destroy();
  // The subscription is bound to release(), so ending it here stops a removed window from reacting
  // to keys.
  tap_.clear();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TransferInventory, "com.tamsinvoll.mining.ui.TransferInventory", controls::ClickableWindow)
void mining::ui::TransferInventory::__reflect(rt::ClassBuilder<TransferInventory>& b) {
  using T = TransferInventory;
  // The four optional values stand for centerCol, includeCost, toAddWeight and xml, in that order.
  // They repeat the defaults in the class declaration, so a change to one has to be made in both
  // places.
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::BaseInventory>, rt::Ref<Mutable>,
              rt::Ref<Mutable>, rt::Ref<rt::Object>, rt::Ref<Mutable>, rt::Ref<Mutable>, int32_t, bool, int32_t,
              rt::Ref<rt::Xml>>(rt::opt(24), rt::opt(true), rt::opt(0), rt::opt(rt::Ref<rt::Xml>()))
      .implements(controls::ItemHandler::__staticClass())
      .field("from", &T::from)
      .field("to", &T::to)
      .field("details", &T::details)
      .field("centerCol", &T::centerCol)
      .field("player", &T::player)
      .field("toggle", &T::toggle)
      .field("tabs", &T::tabs)
      .field("category", &T::category)
      .method("filterFrom", &T::filterFrom)
      .method("hasItem", &T::hasItem)
      .method("getSecondInventory", &T::getSecondInventory)
      .method("addCenterColumn", &T::addCenterColumn)
      .method("_moveItems", &T::_moveItems)
      .method("moveItem", &T::moveItem)
      .method("createPrompt", &T::createPrompt)
      .method("moveOne", &T::moveOne)
      .method("moveAll", &T::moveAll)
      .method("additionalInfo", &T::additionalInfo)
      .method("isEnabled", &T::isEnabled)
      .method("release", &T::release)
      .method("filterTo", &T::filterTo)
      .method("toggleInv", &T::toggleInv)
      .method("getRenderer", &T::getRenderer)
      .method("setTab", &T::setTab)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("onMove", &T::onMove)
      .method("moveAllLeft", &T::moveAllLeft)
      .method("moveAllRight", &T::moveAllRight)
      .method("listHeight", &T::listHeight)
      .method("totalWidth", &T::totalWidth)
      .staticMethod("moveAllCheck", &T::moveAllCheck)
      .property("layer", &T::get_layer, &T::set_layer)
      .field("fromLabel", &T::fromLabel)
      .field("toLabel", &T::toLabel)
      .field("fromList", &T::fromList)
      .field("toList", &T::toList)
      .field("fromWeight", &T::fromWeight)
      .field("toWeight", &T::toWeight)
      .staticField("opened", &T::opened);
}
