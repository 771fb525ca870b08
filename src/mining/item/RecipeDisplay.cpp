// Recipe: the fuel and repair factories and the display side (name, icon,
// element, information lines).
#include <string>

#include "mining/Iteration.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileFormattedText.hpp"

namespace mining::item {

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

const rt::String kRepair("repair"), kCommon("common"), kFuelWord("fuel");

// The text a reference names, or null when it resolves to nothing.
rt::Ref<Mutable> textOf(const rt::String& reference) {
  return reference.isNull() ? nullptr : Lang::getTextFromTitle(reference);
}

}  // namespace

// Sets no created entry, which is what sends getName to its fuel wording. The burnt item becomes
// the recipe's requirement, and an item with id "coal" gives the recipe id "fuel_coal".
rt::Ref<Recipe> Recipe::createFuel(const rt::Ref<ItemInfo>& item, int32_t units) {
  if (!item) rt::throwNullReference();
  auto r = rt::make<Recipe>();
  r->id = rt::String("fuel_") + item->id;
  r->fuel = units;
  if (rt::Ref<npc::Requirement> need = npc::Requirement::createItem(item)) r->requires_->push(need);
  return r;
}

rt::Ref<Recipe> Recipe::createRepair(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name,
                                     bool equipped) {
  if (!item) rt::throwNullReference();
  auto r = rt::make<Recipe>();
  // The id carries all four arguments, with a null name spelled out as "null": item "pick", value
  // 5, no name, equipped gives "repair_pick_5_null_true".
  r->id = rt::String("repair_") + item->id + "_" + rt::String(std::to_string(value)) + "_" +
          (name.isNull() ? rt::String("null") : name) + "_" + rt::String(equipped ? "true" : "false");
  r->creates = rt::make<ItemValueCt>(item, 1, value, name, true);
  r->createdId = item->id;
  // In a repair recipe the sign of `fuel` records whether the item is equipped.
  r->fuel = equipped ? -1 : 1;
  const rt::Ref<orvexfl::IXml> def = item->xml;
  if (!def) return r;
  rt::Dynamic children = def->elementPathsNamed(kRepair);
  // A child element named "repair" wins over the attribute of the same name, and only the first
  // such child is used.
  if (Iteration::hasNext(children)) {
    // The element must be stored before loadRequirements is called, since that call gets no
    // argument to work from.
    r->xml = Iteration::next(children).as<orvexfl::IXml>();
    r->loadRequirements();
    return r;
  }
  const rt::String material = def->get(kRepair);
  // The attribute form names a single material. When it resolves to no item, the recipe is still
  // returned, without a requirement from here.
  if (rt::Ref<ItemInfo> m = ItemInfo::get(material))
    if (rt::Ref<npc::Requirement> need = npc::Requirement::createItem(m)) r->requires_->push(need);
  return r;
}

// Tries the title first, then the created item, then the fuel wording. A title that resolves to no
// text is not an error but falls through to the next choice.
rt::Dynamic Recipe::getName() {
  if (!title.isNull())
    if (rt::Ref<Mutable> t = textOf(title)) return rt::Dynamic(t);
  if (!creates || !creates->item) {
    rt::Ref<Mutable> word;
    if (fuelName.isNull()) {
      word = Lang::getText(kCommon, kFuelWord);
    } else {
      word = textOf(fuelName);
      // The fuel name is first taken as a full text reference and only then as a key among the
      // common texts.
      if (!word) word = Lang::getText(kCommon, fuelName);
    }
    // With the word "Fuel" and 8 units this reads "Fuel: 8".
    return rt::Dynamic(rt::make<orvex::common::mutables::Concat>(word, rt::String(": " + std::to_string(fuel))));
  }
  return rt::Dynamic(rt::make<ItemMutable>(Item::langText(creates->item), creates->name));
}

rt::Dynamic Recipe::createIcon() {
  if (icon.isNull()) {
    if (!creates || !creates->item) return rt::Dynamic();
    return creates->createIcon();
  }
  const rt::Ref<rt::Anon> made = tiles::TileFormattedText::createTileSprite(icon);
  if (!made) return rt::Dynamic();
  auto sprite = made->get(rt::Atom("sprite")).as<platform::display::DisplayObject>();
  if (!sprite) return rt::Dynamic();
  const rt::Ref<tiles::Tile> tile = made->get(rt::Atom("tile")).as<tiles::Tile>();
  // Without a tile the height counts as 0, so the sprite is moved down by the full 10 pixels.
  const int32_t height = tile ? tile->getHeight() : 0;
  if (height == 10) return rt::Dynamic(sprite);
  // Icons sit on a 10-pixel baseline: a taller or shorter tile is moved up
  // or down inside a holder.
  sprite->set_y(10 - height);
  // The offset stays on the child, so a caller can set the holder's own position without losing
  // the alignment.
  auto holder = rt::make<platform::display::Sprite>();
  holder->addChild(sprite);
  return rt::Dynamic(holder);
}

rt::Dynamic Recipe::getElement() { return rt::Dynamic(); }

double Recipe::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                       double y) {
  // The y returned by the item's lines is where the description starts, so the two parts stack
  // without overlapping.
  if (creates && creates->item) y = creates->item->_addInfo(target, width, x, y, creates->value, creates->name);
  if (description.isNull()) return y;
  rt::Ref<Mutable> text = textOf(description);
  if (!text) return y;
  const rt::String shown = text->get().toStringOrNull();
  if (shown.isNull()) return y;
  return ItemInfo::addFormattedText(target, width, x, y, shown, 0.5);
}

}  // namespace mining::item
