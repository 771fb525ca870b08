#include "mining/ui/InventoryWindow.hpp"

#include <algorithm>
#include <cmath>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ClickableColumns.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Use.hpp"
#include "mining/ui/CharacterBars.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

using Mutable = orvex::common::mutables::Mutable;

const rt::String kCommon("common");
constexpr int32_t kWindowLevel = 2;
constexpr double kColumnWidth = 114;
// The window's vertical placement on its layer: 0.375 of the free height,
// which puts its top at y 15, so its 16-pixel title tab (standing on the
// top edge, one pixel over it) begins at the screen's top.
constexpr double kVerticalPlacement = 0.375;
// The details pane's top: under the character bars' panel, level with the
// hotkey panel's title tab, so that a pane of a few lines covers the upper
// hotkey row with its icons whole rather than leaving their feet below it.
constexpr double kPaneTop = 49;
// The hotkey panel: two rows of four buttons. A button's item icon hangs
// 3 pixels below its 16-pixel key cap, so the rows stand 20 apart (16 let
// the upper row's icons cover the lower row's caps).
constexpr double kHotkeyTop = 57;
constexpr double kHotkeyPitch = 20;
// The equipment button's row: in the side column, right under the lower
// hotkey row's icons. Under the window (y 110 and down) it lay over the
// HUD's hotkeys, which begin 109 pixels below the window's top; this row
// ends there.
constexpr double kBottomRow = kHotkeyTop + kHotkeyPitch + 16 + 3;
// The sticky hint: its box's left edge 1 pixel right of the equipment
// button (which takes the column's left 60 pixels on that row), placed at
// y kStickyY, where its half-size box (13 pixels high, from 2.5 above that
// y) fills the row between the hotkeys' icons and the HUD.
constexpr double kStickyLeft = 61;
constexpr double kStickyX = 80;
constexpr double kStickyY = kBottomRow + 2;

rt::Ref<Mutable> text(const char* section, const char* id) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(id));
}

// Windows and prompts of the inventory go on level 2 of the game's UI
// container; without a running application they are kept nowhere.
void showOnLevel2(const rt::Ref<platform::display::DisplayObject>& d) {
  if (!d || !orvexfl::Application::instance) return;
  if (rt::Ref<orvexfl::ContainerSprite> c = orvexfl::Application::instance->container) c->addDisplay(d, kWindowLevel);
}

rt::Ref<rt::Object> uiLayer() {
  return orvexfl::Application::instance ? rt::Ref<rt::Object>(orvexfl::Application::instance->container) : nullptr;
}

bool allowHotkeys(const rt::Ref<Player>& p) {
  static const rt::String kAllow("allow_hotkeys");
  return p && p->state && p->state->flags && p->state->flags->exists(kAllow) && p->state->flags->get(kAllow);
}

// The sound registered under "drop", at its registered volume.
void playDrop() {
  using orvexfl::adv::sound::Sound;
  static const rt::String kDrop("drop");
  const rt::String* path = Sound::sound ? Sound::sound->find(kDrop) : nullptr;
  if (!path || path->isNull()) return;
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(kDrop) : nullptr;
  orvexfl::adv::sound::SoundManager::playSFX(*path, false, v ? *v : 1.0);
}

}  // namespace

InventoryWindow::InventoryWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer,
                                 const rt::Ref<rt::Function>& showEquipFn, const rt::Ref<Mutable>& equipLabel)
    // Placed a little above the centre: the equipment button and the weight
    // display hang under the window, and a centred window pushes them onto
    // the HUD's bottom row; the title tab still stays on the screen.
    : TabbedItemList(player, layer, false, 0.2, kVerticalPlacement) {
  _hotkey = 0;
  hotkeys = rt::make<rt::DynArray>();
  const double X = getWidth() + 3;
  rt::Ref<InventoryWindow> self(this);
  rt::WeakRef<InventoryWindow> weak(self);

  // The side column: character bars standing on y 44, over a skin panel.
  auto charBars = rt::make<CharacterBars>(player, static_cast<int32_t>(kColumnWidth), 3);
  bars = charBars;
  charBars->set_x(charBars->get_x() + X);
  charBars->set_y(charBars->get_y() + 44 - charBars->_height);
  addChildAt(charBars, 0);
  if (rt::Ref<platform::display::DisplayObject> bg = WindowFactory::panel(kColumnWidth, charBars->_height + 3)) {
    bg->set_x(X);
    bg->set_y(44 - charBars->_height);
    addChildAt(bg, 0);
  }

  if (allowHotkeys(player)) {
    rt::Ref<platform::display::Sprite> tab =
        addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), text("common", "set_hotkey"), 0, 0, 132);
    tab->set_x(X + 11);
    tab->set_y(tab->get_y() + 64);
    tab->set_scaleX(0.5);
    tab->set_scaleY(0.5);
    for (int32_t i = 0; i < Player::HOTKEYS; ++i) {
      auto click = rt::fn([weak, i]() {
        if (rt::Ref<InventoryWindow> w = weak.lock()) w->setHotkey(i);
      });
      auto h = rt::make<Hotkey>(rt::Ref<rt::Object>(player), i, click, false);
      h->set_x(X + 22 * (i % 4));
      h->set_y(kHotkeyTop + kHotkeyPitch * (i / 4));
      addChild(h);
      hotkeys->push(rt::Dynamic(h));
    }
    auto sticky = rt::fn([weak]() {
      if (rt::Ref<InventoryWindow> w = weak.lock()) w->selectSticky();
    });
    auto hint = rt::make<KeyTooltip>(false, rt::String("quest"), X + kStickyX, kStickyY, text("common", "set_sticky"),
                                     0xFFFFFF, static_cast<int32_t>(0xFF000000u), false, sticky);
    hint->set_scaleX(0.5);
    hint->set_scaleY(0.5);
    addChild(hint);
    // The box is centred on its text, whose width the language decides:
    // its left edge goes beside the equipment button whatever the text.
    if (rt::Ref<platform::geom::Rectangle> b = hint->getBounds(rt::Ref<platform::display::DisplayObject>(this)))
      hint->set_x(hint->get_x() + X + kStickyLeft - b->x);
  }

  rt::Ref<rt::Function> equip = showEquipFn;
  if (!equip)
    equip = rt::fn([weak]() {
      if (rt::Ref<InventoryWindow> w = weak.lock()) w->showEquip();
    });
  rt::Ref<Mutable> label = equipLabel ? equipLabel : text("common", "equipment");
  auto click = rt::fn([weak, equip]() {
    if (rt::Ref<InventoryWindow> w = weak.lock()) w->doAction(equip);
  });
  auto button = rt::make<TextButton>(getWidth(), kBottomRow, label, click, 60);
  equipButton = button;
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  button->moveBy(3, 0);

  // Drawn above everything in the side column, but under the bars' panel
  // (which ends at y 47) so that the vitals stay readable while a row has
  // the focus; the pane covers the upper part of the hotkey panel instead,
  // which shows whole whenever no row is highlighted.
  addChild(details);
  details->set_y(kPaneTop);
}

bool InventoryWindow::droppable(const rt::Ref<item::ItemInfo>& definition) {
  if (!definition) return false;
  static const rt::String kDroppable("droppable");
  if (definition->xml && definition->xml->exists(kDroppable)) return definition->get_attr(kDroppable) == "true";
  return definition->weight > 0;
}

bool InventoryWindow::isEnabled(const rt::Dynamic& data) {
  auto row = data.as<item::ItemParent>();
  if (!row) return true;
  if (!row->item) return false;
  if (!droppable(row->item) &&
      !row->item->getFirstAction(rt::Ref<rt::Object>(player), row->value, rt::String(), rt::Dynamic(), rt::Dynamic()))
    return false;
  return row->count > 0;
}

void InventoryWindow::onHover(const rt::Dynamic& data) {
  // Unlike the base list's, the pane is not centred again.
  details->setItemParent(data.as<item::ItemParent>(), nullptr);
}

void InventoryWindow::onSelect(const rt::Dynamic& data) {
  auto row = data.as<item::ItemParent>();
  if (!row || !row->item) return;
  if (select && select->get_visible()) {
    if (_hotkey == -1)
      player->setItemSticky(row->item->id, !player->isItemSticky(row->item->id));
    else
      player->setHotkey(_hotkey, row->asItem());
    select->set_visible(false);
    return;
  }
  if (row->count <= 0) return;
  // A row drawn before its entry left the inventory (the rebuild waits for
  // the next frame) offers nothing: its actions would act on missing items.
  if (row->inventory && row->inventory->getItemValueCount(row->item, row->value, row->name) <= 0) return;
  bool canDrop = droppable(row->item);
  static const rt::String kEat("eat");
  if (canDrop && row->item->hasActionId(kEat)) {
    canDrop = row->item->getStamina(player) < 0 || row->item->getHealth(rt::Ref<rt::Object>(player)) < 0 ||
              row->item->getOxygen(player) < 0 || row->item->getStorage(player) < 0;
  }
  auto labels = rt::make<rt::Array<rt::String>>();
  auto handlers = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  row->item->getActionChoices(labels, handlers, rt::Ref<rt::Object>(player), row->value, row->name,
                              rt::Dynamic(rt::Ref<InventoryWindow>(this)), rt::Dynamic());
  if (canDrop) {
    labels->push(rt::String("drop"));
    handlers->push(rt::fn([row]() { InventoryWindow::_drop(row); }));
  }
  if (labels->length() >= 2) {
    auto ids = rt::make<rt::DynArray>();
    auto fns = rt::make<rt::DynArray>();
    for (int32_t i = 0; i < labels->length(); ++i) {
      ids->push(rt::Dynamic(labels->get(i)));
      fns->push(rt::Dynamic(handlers->get(i)));
    }
    showOnLevel2(rt::make<Choice>(uiLayer(), rt::String("actions"), ids, fns));
  } else if (labels->length() == 1) {
    if (rt::Ref<rt::Function> f = handlers->get(0)) rt::callFunction(rt::Dynamic(f), {});
  }
}

void InventoryWindow::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (ce && ce->key == rt::String("equipment")) {
    rt::WeakRef<InventoryWindow> weak{rt::Ref<InventoryWindow>(this)};
    doAction(rt::fn([weak]() {
      if (rt::Ref<InventoryWindow> w = weak.lock()) w->showEquip();
    }));
    return;
  }
  TabbedItemList::release(event);
}

rt::Ref<platform::display::Sprite> InventoryWindow::addHotkeyHint(
    const rt::Ref<platform::display::DisplayObjectContainer>& window, double width) {
  auto hint = rt::make<platform::display::Sprite>();
  orvexfl::ui::Tooltip::draw(hint, text("common", "hotkey"));
  hint->set_x(std::floor(width * 0.5 + 0.5));
  hint->set_y(-12);
  window->addChild(hint);
  return hint;
}

void InventoryWindow::showSelect() {
  if (!select) {
    select = addHotkeyHint(rt::Ref<platform::display::DisplayObjectContainer>(this), getWidth());
  } else {
    select->set_visible(!select->get_visible());
  }
}

void InventoryWindow::setHotkey(int32_t slot) {
  showSelect();
  _hotkey = slot;
}

void InventoryWindow::selectSticky() {
  showSelect();
  _hotkey = -1;
}

void InventoryWindow::doAction(const rt::Ref<rt::Function>& fn) {
  onClose = fn;
  close();
}

void InventoryWindow::showEquip() { GUI::showEquipment(rt::Ref<rt::Object>(player)); }

// How many of the row's entry can go: the row's count, but never more than
// its inventory holds of exactly that entry now (the row may be stale).
int32_t InventoryWindow::droppableCount(const rt::Ref<item::ItemParent>& row) {
  if (!row || !row->item) return 0;
  if (!row->inventory) return row->count;
  return std::min(row->count, row->inventory->getItemValueCount(row->item, row->value, row->name));
}

void InventoryWindow::_drop(const rt::Ref<item::ItemParent>& row) {
  const int32_t most = droppableCount(row);
  if (most <= 0) return;
  auto chosen = rt::nativeFunction([row](rt::Args a) {
    InventoryWindow::onDrop(row, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  showOnLevel2(rt::create<ItemCountPrompt>(uiLayer(), rt::Dynamic(row), most, text("common", "drop_item"), 1,
                                           chosen));
}

void InventoryWindow::onDrop(const rt::Ref<item::ItemParent>& row, int32_t n) {
  if (!row || !row->item || n <= 0) return;
  // The whole stack is what is held now: a stale row's larger count must not
  // let the last items go without the question.
  const int32_t whole = droppableCount(row);
  if (whole <= 0) return;
  if (n >= whole && Player::WARN_TOSS) {
    rt::Ref<item::ItemMutable> name = item::Item::_getName(row->item->getName(), row->name);
    rt::String shown = name ? name->get().toString() : rt::String("");
    rt::String itemText = rt::String("[color=770000]") + item::Item::getIconDisplay(row->item, row->name) +
                          rt::String(" ") + shown + rt::String("[/color]");
    auto values = rt::make<rt::StringMap<rt::Dynamic>>();
    values->set(rt::String("{item}"), rt::Dynamic(itemText));
    auto question = rt::make<orvex::common::mutables::MutableTemplateStatic>(text("common", "drop_all"), values);
    auto confirm = rt::fn([row, n]() { InventoryWindow::doDrop(row, n); });
    auto prompt = rt::make<Prompt>(uiLayer(), question, confirm);
    rt::WeakRef<Prompt> weakPrompt(prompt);
    auto noAsk = rt::fn([row, n, weakPrompt]() {
      Player::setWarnToss(false);
      InventoryWindow::doDrop(row, n);
      if (rt::Ref<Prompt> p = weakPrompt.lock()) p->cancel(nullptr);
    });
    const double y = prompt->get_numChildren() > 0 ? prompt->getChildAt(prompt->get_numChildren() - 1)->get_y() : 0;
    auto button = rt::make<TextButton>(48, y, text("common", "no_ask"), noAsk, 54, 0.5);
    prompt->addChild(button);
    prompt->clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(prompt), 1);
    showOnLevel2(prompt);
    return;
  }
  doDrop(row, n);
}

void InventoryWindow::doDrop(const rt::Ref<item::ItemParent>& row, int32_t n) {
  if (!row || !row->item || !row->inventory || n <= 0) return;
  // The row may be stale (a prompt stayed open while the inventory changed):
  // never take more than the inventory holds of exactly this item now.
  const int32_t held = row->inventory->getItemValueCount(row->item, row->value, row->name);
  const int32_t count = std::min(n, held);
  if (count <= 0) return;
  if (row->inventory->addItems(row->item, -count, row->value, row->name)) playDrop();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryWindow, "com.tamsinvoll.mining.ui.InventoryWindow", mining::ui::TabbedItemList)
void mining::ui::InventoryWindow::__reflect(rt::ClassBuilder<InventoryWindow>& b) {
  using W = InventoryWindow;
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>, rt::Ref<rt::Function>, rt::Ref<orvex::common::mutables::Mutable>>(
       rt::opt(nullptr), rt::opt(nullptr))
      .field("select", &W::select)
      .field("_hotkey", &W::_hotkey)
      .field("bars", &W::bars)
      .field("equipButton", &W::equipButton)
      .field("hotkeys", &W::hotkeys)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled)
      .method("release", &W::release)
      .method("setHotkey", &W::setHotkey)
      .method("selectSticky", &W::selectSticky)
      .method("doAction", &W::doAction)
      .method("showEquip", &W::showEquip)
      .staticMethod("droppable", &W::droppable)
      .staticMethod("droppableCount", &W::droppableCount)
      .staticMethod("_drop", &W::_drop)
      .staticMethod("onDrop", &W::onDrop)
      .staticMethod("doDrop", &W::doDrop)
      .staticMethod("addLabel", &W::addLabel, rt::opt(0.0), rt::opt(80), rt::opt(16));
}
