/*
 * Draws one equipment slot as a button and redraws it when what it shows changes. Nothing is drawn
 * at construction beyond the background and caption; entering the stage subscribes to the slot's
 * cells and runs `updateSlot`, which clears and refills the `info` sprite. A redraw tries the
 * slot's own item, then the item of the slot named by the used cell, then the empty drawing.
 * Leaving the stage ends the subscriptions, while the last drawing remains until the next `init`.
 */
#include "mining/ui/EquipmentSlotRendererListButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_EquipmentSlotRenderer {

namespace {

const rt::Atom kUpdated{"updated"};

// Throws when the application's button factory is unset or of another type, since both leave the
// cast null. The constructor needs the skin for its base class, so such a row is never completed.
orvexfl::ButtonFactory& skin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

// Falls back to the normal width of 80 when there is no renderer.
double rowWidth(const rt::Ref<EquipmentSlotRenderer>& r) {
  return std::floor((r ? r->getWidth() : EquipmentSlotRenderer::WIDTH) + 0.5);
}

constexpr double kRowHeight = EquipmentSlotRenderer::HEIGHT;

// The slot's index, or -1 when the slots do not know the id or keep no cells for it.
int32_t slotIndex(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& id) {
  if (!slots || id.isNull() || !slots->slot_map || !slots->slot_map->exists(id)) return -1;
  const int32_t i = slots->slot_map->get(id);
  // The map and the cell array are separate, so the index is checked against the array: index 5
  // with five cells gives -1.
  if (i < 0 || !slots->slots || i >= slots->slots->length()) return -1;
  return i;
}

// An unknown slot, a missing cell and a value that is not an Item all give null, so callers handle
// them alike as empty.
rt::Ref<item::Item> itemAt(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& id) {
  const int32_t i = slotIndex(slots, id);
  if (i < 0) return nullptr;
  rt::Ref<orvex::common::mutables::Mutable> cell = slots->slots->get(i);
  return cell ? cell->get().as<item::Item>() : nullptr;
}

// The used cells form their own array, with its own bounds check; an index valid for the slot
// cells may have no used cell.
rt::Ref<orvex::common::mutables::Mutable> usedCell(const rt::Ref<item::EquipmentSlots>& slots, int32_t i) {
  if (i < 0 || !slots->used || i >= slots->used->length()) return nullptr;
  return slots->used->get(i);
}

rt::Ref<orvexfl::TextSprite> textSprite(const rt::Ref<orvex::common::mutables::Mutable>& text, double width,
                                        int32_t align, double scale) {
  return rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(width, align), 0x000000, scale,
                                       nullptr);
}

}  // namespace

ListButton::ListButton(const rt::Ref<EquipmentSlotRenderer>& renderer, const rt::Ref<item::EquipmentSlots>& equipment,
                       const rt::Ref<orvex::common::mutables::Mutable>& none, const rt::String& slot, double x,
                       double y)
    : controls::Button(x, y, skin().createBG(rowWidth(renderer), kRowHeight),
                       skin().createHover(rowWidth(renderer), kRowHeight)),
      none(none),
      item(slot),
      equipment(equipment) {
  if (renderer) {
    handler_ = renderer->get_handler();
    compact = renderer->compact;
  }
  if (!compact) {
    auto caption = textSprite(orvex::common::Lang::getText(rt::String("equipment"), slot), 0, 0, 0.5);
    caption->set_x(2);
    caption->set_y(0);
    addChild(caption);
  }
  // A sprite of its own lets a redraw remove its children and change its opacity without touching
  // the caption.
  info = rt::make<platform::display::Sprite>();
  addChild(info);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ListButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ListButton::destroy));
}

void ListButton::init(const rt::Ref<rt::Event>& e) {
  // Ends subscriptions left from an earlier entry, so an unknown slot cannot keep old listeners.
  destroy(e);
  const int32_t i = slotIndex(equipment, item);
  if (i < 0) {
    // `destroy` clears the name subscription but not `last`, so the pointer is dropped here.
    dropLast();
    info->removeChildren();
    return;
  }
  auto f = rt::self(this, &ListButton::updateSlot);
  slotSub_ = rt::Subscription(equipment->slots->get(i), kUpdated, f);
  usedSub_ = rt::Subscription(usedCell(equipment, i), kUpdated, f);
  // Draws the current state at once, since the cells may have changed while the row was off the
  // stage.
  updateSlot(nullptr);
}

void ListButton::destroy(const rt::Ref<rt::Event>&) {
  slotSub_.clear();
  usedSub_.clear();
  lastSub_.clear();
}

void ListButton::dropLast() {
  lastSub_.clear();
  last = nullptr;
}

// Reports the slot id whatever the row shows, so an empty or dimmed slot can be chosen too.
bool ListButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(item));
  return true;
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(item));
}

// Serves as listener for the slot cell, the used cell and the shown item's name, and ignores the
// event, so `init` can pass null.
void ListButton::updateSlot(const rt::Ref<rt::Event>&) {
  // The next item may be a different one; keeping the old name subscription would redraw this row
  // for an item it no longer shows.
  dropLast();
  info->removeChildren();
  const int32_t i = slotIndex(equipment, item);
  if (i < 0) return;  // a slot the slots do not know stays blank
  rt::Ref<item::Item> shown = itemAt(equipment, item);
  if (shown) {
    rt::Ref<rt::Object> h = handler_.lock();
    // The handler is asked again at each redraw, but only for the slot's own item. Without a
    // handler the item counts as enabled.
    info->set_alpha(!h || controls::ItemHandler::isEnabledOf(h, rt::Dynamic(item)) ? 1.0 : 0.5);
  } else if (rt::Ref<orvex::common::mutables::Mutable> u = usedCell(equipment, i)) {
    // This cell holds the id of another slot, not an item. If that slot is unknown or empty,
    // `shown` stays null and the row is drawn as empty.
    const rt::Dynamic other = u->get();
    if (!other.isNull()) {
      shown = itemAt(equipment, other.toString());
      if (shown) info->set_alpha(0.5);  // borrowed from another slot
    }
  }
  if (!shown) {
    drawEmpty();
    return;
  }
  last = shown->name;
  // An item without a name text is still drawn; there is just nothing to follow.
  if (last) lastSub_ = rt::Subscription(last, kUpdated, rt::self(this, &ListButton::updateSlot));
  if (compact) {
    rt::Dynamic icon = shown->createIcon();
    // An icon that is not a display object is skipped, leaving the row without a picture.
    if (auto d = icon.as<platform::display::DisplayObject>()) {
      d->set_y(5);
      info->addChild(d);
    }
  } else {
    ItemRenderer::addItem(info, rt::Dynamic(shown), 2, 5);
  }
}

// Each path that draws must leave the right opacity, because `info` keeps the value of the
// previous drawing, such as 0.5 from a borrowed item. Call it only for a known slot: `equipment`
// is used without a null check, which `updateSlot` has covered through `slotIndex`.
void ListButton::drawEmpty() {
  if (compact) {
    auto dashText = rt::make<orvex::common::mutables::Mutable>();
    dashText->set(rt::Dynamic(rt::String("-")));
    auto dash = textSprite(dashText, tiles::Tile::SIZE, 1, 1);
    dash->set_y(5);
    info->addChild(dash);
    info->set_alpha(0.5);
    return;
  }
  info->set_alpha(1);
  rt::Ref<orvex::common::mutables::Mutable> text = none;
  rt::Ref<rt::Xml> x;
  if (equipment->slot_xml && equipment->slot_xml->exists(item)) x = equipment->slot_xml->get(item);
  // Compares object identity, not wording: a caller's own text skips the slot definition even if
  // it reads the same.
  if (x && text.get() == orvex::common::Lang::getText("common", "none").get()) {
    const rt::String noneItem = x->get("noneItem");
    if (!noneItem.empty()) {
      // A "noneItem" id that finds no item falls through to the "none" text, and a reference
      // without a text keeps the default.
      if (rt::Ref<item::ItemInfo> picture = item::ItemInfo::get(noneItem)) {
        ItemRenderer::addItem(info, rt::Dynamic(picture), 2, 5);
        return;
      }
    }
    const rt::String ref = x->get("none");
    if (!ref.isNull())
      if (rt::Ref<orvex::common::mutables::Mutable> t = orvex::common::Lang::getTextFromTitle(ref)) text = t;
  }
  if (!text) return;
  // At the size and height of a worn item's name, so the text fits the row's second line.
  constexpr double kScale = 0.5;
  auto label = textSprite(text, 80, 1, kScale);
  // Moves the reduced text down by half the height it lost, which centres it on a full line. With
  // a line height of 12 that is floor(3 + 0.5) = 3, so y is 8.
  label->set_y(5 + std::floor((1 - kScale) * ItemRenderer::lineHeight() * 0.5 + 0.5));
  info->addChild(label);
}

}  // namespace mining::ui::_EquipmentSlotRenderer

RT_REGISTER(mining::ui::_EquipmentSlotRenderer::ListButton,
            "com.tamsinvoll.mining.ui._EquipmentSlotRenderer.ListButton", controls::Button)
void mining::ui::_EquipmentSlotRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  // `handler` is registered as a property, since its member is a weak reference that must be
  // locked to be read.
  b.ctor<rt::Ref<EquipmentSlotRenderer>, rt::Ref<item::EquipmentSlots>, rt::Ref<orvex::common::mutables::Mutable>,
         rt::String, double, double>()
      .field("last", &L::last)
      .field("none", &L::none)
      .field("item", &L::item)
      .field("equipment", &L::equipment)
      .property("handler", &L::get_handler, &L::set_handler)
      .field("info", &L::info)
      .field("compact", &L::compact)
      .method("init", &L::init)
      .method("destroy", &L::destroy)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("updateSlot", &L::updateSlot);
}
