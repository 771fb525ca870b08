/*
 * Shows one equippable's slots as a scrolled list beside an information pane that follows the
 * hovered row. Construction has two phases: the constructor gives the base its renderer and row
 * count, then build() adds rows, title, pane and close button and ends in refit(), which swaps the
 * background and starts the move into place. Slots and owner are looked up again from `object` at
 * each use, while `last` and lastSub_ tie the pane to the item it shows. init() and destroy()
 * bracket the key subscription.
 */
#include "mining/ui/EquipmentWindow.hpp"

#include <algorithm>

#include <cmath>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/Equippable.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/TwoPanelFrame.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/IEquippable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "lerp/YKeyframe.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

const rt::Atom kNameUpdated{"updated"};

constexpr double kYAlign = 0.55;
// How far the title tab reaches above the window's top edge (16 high, one
// pixel over the edge).
constexpr double kTitleTabRise = 15;

// Null when there is no definition or it has no "equipNone"; a null equippable falls through all
// three branches to the same result.
rt::Ref<orvex::common::mutables::Mutable> noneTextOf(const rt::Ref<rt::Object>& equippable) {
  rt::Ref<orvexfl::IXml> xml;
  if (auto* p = dynamic_cast<Player*>(equippable.get()))
    xml = p->getXml();
  else if (auto* e = dynamic_cast<world::IEquippable*>(equippable.get()))
    xml = e->getXml();
  else if (equippable)  // a script's equippable, known only by its members
    xml = rt::ByName::callScript(rt::Dynamic(equippable), rt::Atom("getXml"), {}).as<orvexfl::IXml>();
  if (!xml) return nullptr;
  const rt::String ref = xml->get("equipNone");
  if (ref.isNull()) return nullptr;
  return orvex::common::Lang::getTextFromTitle(ref);
}

// Runs while the base is still being constructed, so it works from the argument: `object` is not
// set yet. The handler is passed as null and set in the constructor body.
rt::Ref<rt::Object> makeRenderer(const rt::Ref<rt::Object>& equippable) {
  return rt::make<EquipmentSlotRenderer>(nullptr, EquipmentWindow::slotsOf(equippable), noneTextOf(equippable), false);
}

// Rows that make up about 100 units: a row height of 30 gives 3.
int32_t equipmentRowsShown() { return static_cast<int32_t>(std::floor(100 / EquipmentSlotRenderer::HEIGHT + 0.5)); }

rt::Ref<item::Item> itemIn(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot) {
  return Equippable::equipped(slots, slot);
}

}  // namespace

rt::Ref<rt::Array<rt::Dynamic>> EquipmentWindow::used;

EquipmentWindow::EquipmentWindow(Deferred, const rt::Ref<rt::Object>& equippable,
                                 const rt::Ref<rt::Object>& container, int32_t columns)
    : controls::scroll::ScrollWindow(container, Main::window_factory, makeRenderer(equippable), equipmentRowsShown(),
                                     columns, 0.5, kYAlign, true, true, true, false),
      object(equippable) {
  if (auto* r = dynamic_cast<EquipmentSlotRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));
  container_ = container;
}

// Virtual calls made from a constructor stop at this class, so a subclass going through this one
// would reach the throwing addInfo() here. Subclasses take the Deferred constructor and call
// build() themselves.
EquipmentWindow::EquipmentWindow(const rt::Ref<rt::Object>& equippable, const rt::Ref<rt::Object>& container,
                                 const rt::Ref<orvex::common::mutables::Mutable>& title, int32_t columns)
    : EquipmentWindow(Deferred{}, equippable, container, columns) {
  build(title);
}

// `details` is still null while the rows are added, which is why the hover methods test it.
// refit() comes after the rows, title and pane, since it measures the window and puts the
// background beneath them.
void EquipmentWindow::build(const rt::Ref<orvex::common::mutables::Mutable>& titleText) {
  last = nullptr;
  addItems(ownerOf(object), slotsOf(object));
  const double slotsWidth = getSlotsWidth();
  rt::Ref<orvex::common::mutables::Mutable> text =
      titleText ? titleText : rt::Ref<orvex::common::mutables::Mutable>(orvex::common::Lang::getText("common",
                                                                                                      "equipment"));
  title = InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), text, getWidth());
  addInfo(slotsWidth);
  details = rt::make<details::RecipeDetails>(holdsCoins(ownerOf(object)));
  details->set_x(slotsWidth + 3);
  addChild(details);
  refit();
  auto button = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<EquipmentWindow>(this)), getWidth(), 0);
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
}

void EquipmentWindow::refit() {
  // The base drew and placed the list's own background; the window is
  // wider (the information panel) and may be taller.
  rt::Ref<rt::Object> drawable = makeDrawable(Main::window_factory);
  if (!drawable) return;
  bg = drawable;
  // Child 0 is taken to be the base's background. The new one goes in at the same index, so it
  // stays beneath everything else.
  if (get_numChildren() > 0) removeChildAt(0);
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(drawable, 0, 0))
    addChildAt(shown, 0);
  double cw = 0, ch = 0;
  if (auto* c = dynamic_cast<orvexfl::Container*>(container_.lock().get())) {
    cw = c->getWidth();
    ch = c->getHeight();
  }
  // Adding 0.5 before the floor rounds to a whole pixel: 101 free gives 50.5 + 0.5, so x is 51. If
  // the container is gone its size counts as 0.
  set_x(std::floor((cw - orvexfl::Drawable::widthOf(drawable)) * 0.5 + 0.5));
  // Never so high that the title tab, standing on the top edge, leaves the
  // screen (a 118-high window at 0.55 of the free height put it 1 over).
  const double targetY =
      std::max(kTitleTabRise, std::floor((ch - orvexfl::Drawable::heightOf(drawable)) * kYAlign + 0.5));
  // With a container 140 high and a window 118 high, 22 * 0.55 + 0.5 floors to 12, so the tab's 15
  // wins and the window moves to y 15.
  lerp(rt::make<lerps::YKeyframe>(targetY), 10, rt::self(this, &orvexfl::Window::onOpened));
}

void EquipmentWindow::addItems(const rt::Ref<rt::Object>& player, const rt::Ref<item::EquipmentSlots>& slots) {
  if (!slots || !slots->slot_ids) return;
  rt::Ref<Player> p = rt::as<Player>(player);
  for (int32_t i = 0; i < slots->slot_ids->length(); ++i) {
    const rt::String id = slots->slot_ids->get(i);
    // The mapped index must lie below the cell count: with 4 cells, 3 passes and 4 is left out. A
    // missing cell array counts as 0, which leaves out every id.
    if (!Equippable::knows(slots, id) || slots->slot_map->get(id) >= (slots->slots ? slots->slots->length() : 0)) {
      RT_TRACE(rt::Dynamic(rt::String("Equipment slot without a cell left out: ") + id));
      continue;
    }
    rt::Ref<rt::Xml> x;
    if (slots->slot_xml && slots->slot_xml->exists(id)) x = slots->slot_xml->get(id);
    if (x && x->exists("flag")) {
      const rt::String flag = x->get("flag");
      // An owner that is not a player has no flags to ask, so its flagged slots stay hidden.
      if (!p || !p->state || !p->state->getFlag(flag)) continue;  // locked until the flag is set
    }
    addSlot(id);
  }
}

// The row's value is the slot id itself; it comes back as the argument of onSelect(), onHover()
// and isEnabled().
void EquipmentWindow::addSlot(const rt::String& slot) { addItem(rt::Dynamic(slot)); }

void EquipmentWindow::addInfo(double) { rt::throwString("abstract method, must override"); }

void EquipmentWindow::_showInventory() { rt::throwString("abstract method, must override"); }

// onClose must be set before close(), so that closing leads on to the inventory.
void EquipmentWindow::showInventory() {
  onClose = rt::self(this, &EquipmentWindow::_showInventory);
  close();
}

// Names the base's version on purpose: the virtual getWidth() is built on this method, and calling
// it here would recurse without end.
double EquipmentWindow::getSlotsWidth() { return ScrollWindow::getWidth(); }

// A list 120 wide gives 120 - 1 + 106 + 8 = 233.
double EquipmentWindow::getWidth() { return getSlotsWidth() - 1 + INFO_WIDTH + 8; }

rt::Ref<rt::Object> EquipmentWindow::makeDrawable(const rt::Ref<rt::Object>& factory) {
  return TwoPanelFrame::make(factory, getSlotsWidth(), INFO_WIDTH + 8, getHeight());
}

void EquipmentWindow::init(const rt::Ref<rt::Event>& event) {
  ScrollWindow::init(event);
  tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                          rt::self(this, &EquipmentWindow::release), false, orvexfl::WindowCount::window_ct + 1);
}

// Ends both subscriptions, so neither a key nor a renamed item calls back into a closed window.
void EquipmentWindow::destroy(const rt::Ref<rt::Event>& event) {
  ScrollWindow::destroy(event);
  tap_.clear();
  lastSub_.clear();
  last = nullptr;
}

void EquipmentWindow::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce) return;
  if (ce->key == rt::String("equipment"))
    close();
  else if (ce->key == rt::String("inventory"))
    showInventory();
}

// Passes itself as the handler, so a change made by the statics comes back through onHover().
void EquipmentWindow::onSelect(const rt::Dynamic& slot) {
  selectSlot(object, slot.isNull() ? rt::String() : slot.toString(), rt::Ref<rt::Object>(this));
}

// Only an item marked "false" blocks its row; an empty slot or a missing attribute leaves it
// enabled.
bool EquipmentWindow::isEnabled(const rt::Dynamic& slot) {
  if (slot.isNull()) return true;
  rt::Ref<item::Item> it = itemIn(slotsOf(object), slot.toString());
  return !(it && it->info && it->info->get_attr("unequip") == rt::String("false"));
}

// Also the way changeEquip() refreshes the pane. The old item's subscription is dropped before the
// new one is made, so only the item on show can trigger updateSlot().
void EquipmentWindow::onHover(const rt::Dynamic& slot) {
  rt::Ref<item::Item> it = slot.isNull() ? nullptr : itemIn(slotsOf(object), slot.toString());
  lastSub_.clear();
  last = it;
  if (it && it->name) lastSub_ = rt::Subscription(it->name, kNameUpdated, rt::self(this, &EquipmentWindow::updateSlot));
  if (!details) return;
  details->setInfo(it ? rt::Dynamic(it) : rt::Dynamic(), rt::self(details.get(), &details::RecipeDetails::itemAdditional));
  centreDetails();
}

// The item is the same object with a new name, so the pane is emptied first and then given it
// again.
void EquipmentWindow::updateSlot(const rt::Ref<rt::Event>&) {
  if (!details) return;
  details->setInfo(rt::Dynamic());
  details->setInfo(last ? rt::Dynamic(last) : rt::Dynamic(),
                   rt::self(details.get(), &details::RecipeDetails::itemAdditional));
  centreDetails();
}

// Needed after each setInfo(), as the pane's height depends on its content. A list 120 high and a
// pane 80 high give (138 - 80) / 2 = 29.
void EquipmentWindow::centreDetails() {
  if (details) details->set_y(std::floor((getHeight() + 18 - details->_height) * 0.5));
}

}  // namespace mining::ui
