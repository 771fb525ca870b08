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
#include "lerp/YKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;

// The item rows' width and, until a renderer says otherwise, their height.
constexpr double kRowWidth = 84;

double defaultRowHeight() { return Prompt::lineHeight(); }

}  // namespace

rt::Ref<rt::Array<rt::Ref<TransferInventory>>> TransferInventory::opened;

TransferInventory::TransferInventory() : controls::ClickableWindow(nullptr) {}

void TransferInventory::construct(const rt::Ref<rt::Object>& playerObject,
                                  const rt::Ref<item::BaseInventory>& fromInv, const rt::Ref<item::BaseInventory>& toInv,
                                  const rt::Ref<Mutable>& fromTitle, const rt::Ref<Mutable>& toTitle,
                                  const rt::Ref<rt::Object>& on, const rt::Ref<Mutable>& fromCapacity,
                                  const rt::Ref<Mutable>& toCapacity, int32_t centerColumn, bool includeCost,
                                  int32_t toAddWeight, const rt::Ref<rt::Xml>& xml) {
  // 1.
  centerCol = centerColumn;
  player = rt::as<mining::Player>(playerObject);
  layer = on;
  fromInv_ = fromInv;
  toInv_ = toInv;
  const double rowH = defaultRowHeight();
  const int32_t rows = static_cast<int32_t>(std::floor(100 / rowH + 0.5));
  // 4. H and W.
  listH_ = rows * rowH;
  listW_ = kRowWidth + rt::make<controls::scroll::DefaultScrollUI>()->getWidth() - 3;
  // 5.
  const double T = totalWidth();
  const double rightX = T - 4 - listW_;
  // 6. The two panels.
  auto bg = rt::make<orvexfl::CompoundDrawable>();
  rt::Ref<rt::Object> panel = Prompt::frame(listW_ + 8, listH_ + 8);
  bg->drawables->push(panel);
  bg->points->push(rt::make<platform::geom::Point>(0, 0));
  bg->drawables->push(panel);
  bg->points->push(rt::make<platform::geom::Point>(rightX - 4, 0));
  bg->width = rightX - 4 + listW_ + 8;
  bg->height = listH_ + 8;
  // 7. Modal, darkened, sliding in; 0.6 across.
  placeWindow(on, bg, 0.6);
  resetClickables();
  // 8.
  category = nullptr;
  // 9.
  addCenterColumn();
  (void)fromTitle;
  (void)toTitle;
  (void)fromCapacity;
  (void)toCapacity;
  (void)toAddWeight;
  (void)xml;
  (void)includeCost;
  // 13. The close button.
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<TransferInventory>(this)), T, 0);
  addChild(close);
  clickables->clickables->addClickable(close, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // 15. The storehouse toggle.
  auto compound = rt::as<item::CompoundInventory>(fromInv);
  if (player && compound && fromInv == rt::Ref<item::BaseInventory>(player->storehouseInventory) &&
      compound->inventories && compound->inventories->length() > 1 && !toCapacity) {
    rt::Ref<TransferInventory> self(this);
    toggle = rt::make<TextButton>(T, listH_ + 10, Lang::getText("common", "rem_storehouse_items"),
                                  rt::nativeFunction([self](rt::Args) {
                                    self->toggleInv();
                                    return rt::Dynamic();
                                  }),
                                  90);
    addChild(toggle);
    clickables->clickables->addClickable(toggle, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    toggle->moveBy(-90, 0);
  }
  if (opened) opened->push(rt::Ref<TransferInventory>(this));
}

void TransferInventory::placeWindow(const rt::Ref<rt::Object>& on, const rt::Ref<rt::Object>& bgDrawable,
                                    double xAlign) {
  // The window base was built blank, so that construction could reach the
  // overrides; place it now as the base places a modal, darkened window
  // that slides in.
  double w = 0, h = 0;
  if (auto* c = dynamic_cast<orvexfl::Container*>(on.get())) {
    w = c->getWidth();
    h = c->getHeight();
  }
  isModal = true;
  darken = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = darken->get_graphics();
  g->beginFill(0, 0.5);
  g->drawRect(0, 0, w, h);
  g->endFill();
  bg = bgDrawable;
  const double bw = orvexfl::Drawable::widthOf(bg), bh = orvexfl::Drawable::heightOf(bg);
  __width = bw;
  __height = bh;
  set_x(std::floor((w - bw) * xAlign + 0.5));
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(bg, 0, 0)) addChild(shown);
  set_y(h);
  closePosY = h;
  lerp(rt::make<lerps::YKeyframe>(std::floor((h - bh) * 0.5 + 0.5)), 10, rt::self(this, &TransferInventory::onOpened));
}

rt::Ref<controls::ClickableColumns> TransferInventory::createClickables() {
  return controls::ClickableWindow::createClickables();
}

// ---- the centre column ----

void TransferInventory::addCenterColumn() {
  auto* factory = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  const double leftX = 4;
  auto label = rt::make<orvexfl::TextSprite>(Lang::getText("common", "move_all"),
                                             rt::make<orvex::text::WrapCharacterPlacer>(centerCol), 0xFFFFFF, 0.5,
                                             nullptr);
  label->set_x(leftX + listW_ + 4);
  label->set_y(4);
  label->draw();
  const double h = label->get_height();
  rt::Ref<rt::Object> panel = Prompt::frame(centerCol + 4, h + 36);
  if (rt::Ref<platform::display::DisplayObject> shown =
          orvexfl::Drawable::createOf(panel, std::floor(label->get_x() - 2 + 0.5), std::floor(label->get_y() - 2 + 0.5)))
    addChildAt(shown, 0);
  addChild(label);
  const double xc = leftX + listW_ + 6 + std::floor((centerCol - 16) * 0.5 + 0.5);
  rt::Ref<TransferInventory> self(this);
  auto makeButton = [&](const char* text, double y, void (TransferInventory::*move)()) {
    rt::Ref<rt::Object> look = factory ? factory->createBG(-1, -1) : Prompt::frame(16, 12);
    rt::Ref<rt::Object> hover = factory ? factory->createHover(-1, -1) : Prompt::frame(16, 12);
    auto button = rt::make<controls::Button>(xc, y, look, hover,
                                             rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))));
    button->onClickFunc = rt::nativeFunction([self, move](rt::Args) {
      moveAllCheck(rt::nativeFunction([self, move](rt::Args) {
        ((*self).*move)();
        return rt::Dynamic();
      }));
      return rt::Dynamic();
    });
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  };
  makeButton("<", h + 23, &TransferInventory::moveAllLeft);
  makeButton(">", h + 8, &TransferInventory::moveAllRight);
}

// ---- overridable answers ----

bool TransferInventory::filterFrom(const rt::Ref<item::ItemInfo>&) { return true; }
bool TransferInventory::filterTo(const rt::Ref<item::ItemInfo>&) { return true; }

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
  return y;
}

rt::Ref<rt::Object> TransferInventory::getRenderer(const rt::Ref<mining::Player>&, bool) { return nullptr; }

// ---- what the lists show ----

rt::Ref<item::BaseInventory> TransferInventory::fromInventory() const { return fromInv_; }
rt::Ref<item::BaseInventory> TransferInventory::toInventory() const { return toInv_; }

void TransferInventory::onHover(const rt::Dynamic&) {}

void TransferInventory::setTab(const rt::Ref<item::ItemCategory>& cat) { category = cat; }

void TransferInventory::toggleInv() {
  if (!player) return;
  if (fromInventory() == rt::Ref<item::BaseInventory>(player->inventory)) {
    showOnLeft(player->storehouseInventory);
    if (toggle) toggle->setText(Lang::getText("common", "rem_storehouse_items"));
  } else {
    showOnLeft(player->inventory);
    if (toggle) toggle->setText(Lang::getText("common", "add_storehouse_items"));
  }
  refreshTabs();
}

void TransferInventory::showOnLeft(const rt::Ref<item::BaseInventory>& inventory) { fromInv_ = inventory; }

void TransferInventory::refreshTabs() {}

void TransferInventory::placeUnderLeft(const rt::Ref<TextButton>& button) {
  if (!button) return;
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  button->moveBy(-(totalWidth() - 4), 0);
}

// ---- keys ----

void TransferInventory::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || !player) return;
  const rt::String key = ce->key;
  if (key == rt::String("inventory")) {
    close();
    return;
  }
}

// ---- lifetime ----

void TransferInventory::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &TransferInventory::release), false, orvexfl::WindowCount::window_ct + 1);
}

void TransferInventory::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  tap_.clear();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TransferInventory, "com.tamsinvoll.mining.ui.TransferInventory", controls::ClickableWindow)
void mining::ui::TransferInventory::__reflect(rt::ClassBuilder<TransferInventory>& b) {
  using T = TransferInventory;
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
      .staticMethod("moveAllCheck", &T::moveAllCheck)
      .field("layer", &T::layer)
      .field("fromList", &T::fromList)
      .field("toList", &T::toList)
      .field("fromWeight", &T::fromWeight)
      .field("toWeight", &T::toWeight)
      .field("__fromInventory", &T::fromInv_)
      .field("__toInventory", &T::toInv_)
      .staticField("opened", &T::opened);
}
