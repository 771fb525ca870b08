/*
 * Turns a slot header into text lines and a player preview inside a container the caller supplies.
 * setHeader first sorts out headers that are not records and draws one line for them; a record
 * gets its area name, its time through makeTime and, if the player can be drawn, the preview. Row
 * size, second text line and preview all derive from lineHeight, so they move together when the
 * default font changes. The children are appended, so a container filled twice shows both sets.
 */
#include "mining/ui/AbstractSaveButton.hpp"

#include <cmath>
#include <string>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/StaticPlayerRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Anon.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

// A black line of the default font centred in the 106 pixels right of the preview.
void addLine(const rt::Ref<platform::display::DisplayObjectContainer>& container,
             const rt::Ref<orvex::common::mutables::Mutable>& text, double y) {
  const double left = 1.5 * tiles::Tile::SIZE;
  auto placer = rt::make<orvex::text::CharacterPlacer>(AbstractSaveButton::WIDTH - left, 1);
  auto line = rt::make<orvexfl::TextSprite>(text, placer, 0, 1.0, nullptr);
  line->set_x(left);
  line->set_y(y);
  container->addChild(line);
}

// The item in the named slot of the player's equipment, or null.
rt::Ref<item::Item> equipped(const rt::Ref<Player>& p, const char* slot) {
  return p->equipment ? p->equipment->getItem(rt::String(slot)) : nullptr;
}

}  // namespace

// rowHeight() is evaluated while the base is still being built, so it and lineHeight() must stay
// static and not touch the object.
AbstractSaveButton::AbstractSaveButton(double x, double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(WIDTH, rowHeight()),
                       LabelFactory::skin().createHover(WIDTH, rowHeight())) {}

double AbstractSaveButton::lineHeight() {
  // Used while there is no default font, which gives a row height of 20.
  double lh = 10;
  if (orvex::text::FontManager::defaultFont)
    if (auto font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()) lh = font->lineHeight;
  return std::floor(lh + 0.5);
}

// Negative input counts as zero and gives "00:00:00". For 93784 seconds, one day leaves 7384, two
// hours leave 184 and three minutes leave 4, so the result is "1d 02:03:04".
rt::String AbstractSaveButton::makeTime(int32_t seconds) {
  int64_t t = seconds < 0 ? 0 : seconds;
  const int64_t days = t / 86400;
  t -= days * 86400;
  const int64_t hours = t / 3600;
  t -= hours * 3600;
  const int64_t minutes = t / 60;
  const int64_t secs = t - minutes * 60;
  auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  std::string out = days > 0 ? std::to_string(days) + "d " : "";
  out += two(hours) + ":" + two(minutes) + ":" + two(secs);
  return rt::String(out);
}

void AbstractSaveButton::setHeader(const rt::Ref<platform::display::DisplayObjectContainer>& container,
                                   const rt::Dynamic& header) {
  if (!container) return;
  const double l = lineHeight();
  rt::Ref<rt::Anon> record = header.as<rt::Anon>();
  // Anything that is not a record ends here. Null is tested before toBool and counts as an empty
  // slot, like true.
  if (!record) {
    // An empty slot (true) or stored bytes that cannot be read (false).
    const bool empty = header.isNull() || header.toBool();
    addLine(container, orvex::common::Lang::getText(rt::String("common"),
                                                    rt::String(empty ? "empty_slot" : "corrupt_slot")),
            0);
    return;
  }
  const rt::Dynamic areaName = record->get(rt::Atom("area_name"));
  const rt::Dynamic area = record->get(rt::Atom("area"));
  addLine(container, world::Area::getName(areaName.toStringOrNull(), area.toStringOrNull()), 0);
  addLine(container, rt::make<orvex::common::mutables::Static>(
                         rt::Dynamic(makeTime(record->get(rt::Atom("time")).toInt()))),
          l);

  rt::Ref<Player> p = record->get(rt::Atom("player")).as<Player>();
  // The text lines are already in place by now, so a player that cannot be drawn costs the row
  // only its preview.
  if (!p || !p->info || !orvexfl::LayerManager::layers || !orvexfl::LayerManager::layers->exists(p->info->layers))
    return;
  p->change_vanity(rt::Dynamic());
  // Set before the renderer is made, because the renderer's weak hold alone would not keep the
  // player alive after this method returns.
  previewPlayer = p;
  auto preview = rt::make<renderer::StaticPlayerRenderer>(p, 15);
  rt::Ref<item::Item> held = equipped(p, "weapon");
  // The pickaxe is considered only when the weapon slot is empty; a weapon without info leaves the
  // preview with no active item.
  if (!held) held = equipped(p, "pickaxe");
  if (held && held->info) {
    const rt::String slotAttr = held->info->xml ? held->info->xml->get(rt::String("slot")) : rt::String();
    preview->setActive(held->info, held->name, slotAttr);
  }
  preview->set_x(tiles::Tile::SIZE);
  preview->set_y(l);
  container->addChild(preview);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AbstractSaveButton, "com.tamsinvoll.mining.ui.AbstractSaveButton", controls::Button)
void mining::ui::AbstractSaveButton::__reflect(rt::ClassBuilder<AbstractSaveButton>& b) {
  using C = AbstractSaveButton;
  b.ctor<double, double>()
      .field("previewPlayer", &C::previewPlayer)
      .method("setHeader", &C::setHeader)
      .staticMethod("makeTime", &C::makeTime);
}
