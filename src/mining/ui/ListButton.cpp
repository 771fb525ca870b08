/*
 * Builds one list row from the entry it is given and relays clicks and hovering to the list's
 * handler. The constructor fills `text` according to the kind of entry, corrects the vertical
 * layout for the row's height, and last asks the handler whether the entry is enabled. The same
 * `item` is used for that question and for the reports, so the handler gets back exactly the entry
 * the row was made from.
 */
#include "mining/ui/ListButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using orvex::common::mutables::Mutable;

// The attribute overrides the category in both directions, so "true" shows a count that the
// category hides. A null definition, or one that is not an ItemInfo, counts as shown.
bool ListButton::showsCount(const rt::Dynamic& definition) {
  rt::Ref<item::ItemInfo> info = definition.as<item::ItemInfo>();
  if (!info) return true;
  if (info->xml && info->xml->exists(rt::String("showCount")))
    return info->xml->get(rt::String("showCount")) != rt::String("false");
  return !info->type || info->type->showCount;
}

// The renderer is dereferenced in the base initialiser, so it must not be null.
ListButton::ListButton(const rt::Ref<ItemRenderer>& renderer, const rt::Dynamic& data, double x, double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(renderer->getWidth(), renderer->getHeight(data)),
                       LabelFactory::skin().createHover(renderer->getWidth(), renderer->getHeight(data))) {
  const double w = renderer->getWidth();
  none = renderer->none;
  noneItem = renderer->noneItem;
  handler_ = renderer->weakHandler();
  text = rt::make<platform::display::Sprite>();
  item = data;
  if (rt::Ref<item::ItemValueCt> entry = data.as<item::ItemValueCt>()) {
    // The entry is wrapped in a temporary Item so that its value and name reach the drawing. An
    // entry without an item gets no icon but still a count, which leaves a text as child 0; the
    // layout steps below test for that before treating child 0 as an icon.
    if (entry->item)
      ItemRenderer::addItem(text, rt::Dynamic(rt::make<item::Item>(entry->item, entry->value, entry->name)), 1, 0);
    if (showsCount(rt::Dynamic(entry->item))) {
      count = rt::make<orvex::common::mutables::Static>(
          rt::Dynamic(orvex::common::Utils::largeNumberFormat(entry->count)));
      auto c = rt::make<orvexfl::TextSprite>(count, rt::make<orvex::text::CharacterPlacer>(82, 2), 0, 1, nullptr);
      c->set_x(1);
      text->addChild(c);
    }
  } else if (!data.isNull()) {
    // Another entry (a script's record): its icon and name, no count.
    ItemRenderer::addItem(text, data, 1, 0);
  } else if (!noneItem.isNull()) {
    ItemRenderer::addItem(text, noneItem, 1, 0);
  } else if (none) {
    text->addChild(rt::make<orvexfl::TextSprite>(none, rt::make<orvex::text::CharacterPlacer>(w, 1), 0, 1, nullptr));
  }
  // A row lower than an icon (one line high) shows the icon at half size,
  // centred in its place, so that it does not spill onto the next row.
  if (const double h = renderer->getHeight(data); h < tiles::Tile::SIZE && text->get_numChildren() > 0)
    if (rt::Ref<platform::display::DisplayObject> icon = text->getChildAt(0); !rt::as<orvexfl::TextSprite>(icon))
      ItemRenderer::halveIcon(*icon, h);
  // A row higher than a line (one as high as an icon) centres the line of
  // name and count on it; the icon keeps the row's top.
  const double lift = std::floor((renderer->getHeight(data) - ItemRenderer::lineHeight()) * 0.5);
  // With a row 16 high and a line of 10, lift is floor(6 * 0.5) = 3: `text` moves down 3 and the
  // icon back up 3, so only the name and count shift. A row no higher than a line is left as it
  // is.
  if (lift > 0) {
    text->set_y(lift);
    // addItem puts the icon first, before the name.
    if (text->get_numChildren() > 0)
      if (rt::Ref<platform::display::DisplayObject> icon = text->getChildAt(0); !rt::as<orvexfl::TextSprite>(icon))
        icon->set_y(icon->get_y() - lift);
  }
  addChild(text);
  // Reads `text`, `item` and `handler_`, so it comes after all three are set. The row does not
  // call it again by itself; whoever changes what is enabled, or replaces the handler, has to.
  updateEnabled();
}

// The enabled state is not tested here, since dimming changes only the look: a click on a dimmed
// row is passed on as well. The click counts as handled even when the handler is gone.
bool ListButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, item);
  return true;
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, item);
}

void ListButton::updateEnabled() {
  rt::Ref<rt::Object> h = handler_.lock();
  const bool enabled = h && controls::ItemHandler::isEnabledOf(h, item);
  if (text) text->set_alpha(enabled ? 1 : 0.5);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ListButton, "com.tamsinvoll.mining.ui.ListButton", controls::Button)
void mining::ui::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using B = ListButton;
  // The handler is a property because it is stored weakly: reading it locks the reference and
  // gives null once the window is gone.
  b.ctor<rt::Ref<ItemRenderer>, rt::Dynamic, double, double>()
      .field("count", &B::count)
      .property("handler", &B::get_handler, &B::set_handler)
      .field("text", &B::text)
      .field("item", &B::item)
      .field("none", &B::none)
      .field("noneItem", &B::noneItem)
      .method("onClick", &B::onClick)
      .method("onHover", &B::onHover)
      .method("updateEnabled", &B::updateEnabled)
      .staticMethod("showsCount", &B::showsCount);
}
