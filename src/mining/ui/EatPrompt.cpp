/*
 * Turns a food's per-item gains into a row of icons whose numbers follow the spinner. construct
 * reads the gains first, then builds the base prompt, which calls back into afterSpinner to lay
 * out the row and create one observable text per gain. From then on the spinner's change event
 * runs updateCount, which multiplies each gain by the count and sets the texts. The order matters,
 * since a gain that is still 0 when the row is laid out gets no entry.
 */
#include "mining/ui/EatPrompt.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StatusBars.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<EatPrompt>>> EatPrompt::opened;

namespace {

// One gain entry: its icon and its number.
int32_t entryWidth() { return tiles::Tile::SIZE + 22; }

// Accepts a counted stack, a single item or a bare definition. For an entry of another kind the
// result is null, and construct then leaves all gains at 0 and uses the general title.
rt::Ref<item::ItemInfo> infoOf(const rt::Dynamic& entry) {
  if (auto ct = entry.as<item::ItemCt>()) return ct->getInfo();
  if (auto it = entry.as<item::Item>()) return it->getInfo();
  return entry.as<item::ItemInfo>();
}

// A stat child's "value" as a whole number, 0 when absent or not a number.
int32_t statValue(const rt::Ref<orvexfl::IXml>& x) {
  const rt::String v = x ? x->get(rt::String("value")) : rt::String();
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// The product is formed in 64 bits and clamped before it is narrowed, so a huge total stops at the
// limit instead of wrapping: 100000 x 50000 = 5000000000 is formatted as 2147483647.
rt::String total(int32_t perItem, int32_t count) {
  const int64_t t = static_cast<int64_t>(perItem) * count;
  return orvex::common::Utils::largeNumberFormat(static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)));
}

// The icon of a gain entry: the tile's static icon (an empty sprite when no
// tile has the name; the registry logs it).
rt::Ref<platform::display::DisplayObject> staticIcon(const rt::String& name) {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(name);
  if (!tile) return rt::make<platform::display::Sprite>();
  return item::ItemInfo::_createIcon(rt::Dynamic(rt::Ref<rt::Object>(tile)));
}

}  // namespace

// Subtracting 4 drops the gap after the last entry, so that only the visible part is centred. Two
// entries are 72 wide and start at floor(14.5) = 14; three are 110 wide, more than the prompt, and
// start at floor(-4.5) = -5.
int32_t EatPrompt::rowStart(int32_t n) {
  const double w = n * entryWidth() - 4;
  return static_cast<int32_t>(std::floor((WIDTH - w) * 0.5 + 0.5));
}

void EatPrompt::construct(const rt::Ref<rt::Object>& parent, const rt::Ref<mining::Player>& player,
                          const rt::Dynamic& entry, int32_t most, const rt::Ref<rt::Function>& callback) {
  item = entry;
  stats = rt::make<rt::Array<rt::Ref<orvexfl::IXml>>>();
  statsMutable = rt::make<rt::Array<rt::Ref<Mutable>>>();
  rt::Ref<item::ItemInfo> info = infoOf(entry);
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  // The per-item gains exist before the base is built: it calls afterSpinner.
  if (info) {
    healthPerItem = info->getHealth(rt::Ref<rt::Object>(player));
    staminaPerItem = info->getStamina(player);
    oxygenPerItem = info->getOxygen(player);
    storagePerItem = info->getStorage(player);
  }
  if (xml) {
    // Read before the base is built as well, because afterSpinner picks the storage icon by this
    // name.
    storageType = xml->get(rt::String("eatStorage"));
    rt::Dynamic it = xml->elementPathsNamed(rt::String("stat"));
    while (Iteration::hasNext(it))
      if (auto x = Iteration::next(it).as<orvexfl::IXml>()) stats->push(x);
  }
  // The food's own "eat" text is preferred; the general one steps in when the attribute is absent
  // or its lookup yields null.
  rt::Ref<Mutable> title;
  if (xml && !xml->get(rt::String("eat")).isNull())
    title = orvex::common::Lang::getTextFromTitle(xml->get(rt::String("eat")));
  if (!title) title = orvex::common::Lang::getText(rt::String("common"), rt::String("eat_item"));
  // The title under the item's line (its icon is a tile high).
  CountPrompt::construct(parent, title, callback, 0, most, 1, ItemCountPrompt::labelOffset(), static_cast<int32_t>(Prompt::lineHeight()) + 4);
  ItemRenderer::addItemCentered(rt::Ref<platform::display::DisplayObjectContainer>(this), entry, 50, ItemCountPrompt::ITEM_TOP);
  spinner->addEventListener(controls::Spinner::CHANGE_VALUE, rt::self(this, &EatPrompt::updateCount));
  // The texts start out empty and the listener was added only after the spinner was set up, so the
  // totals for the starting count have to be written by hand once.
  updateCount(nullptr);
  if (opened) opened->push(rt::Ref<EatPrompt>(this));
}

void EatPrompt::afterSpinner(double y) {
  // This count must agree with the entries added below, or the row is no longer centred: health 5,
  // the other gains 0 and two stat children make n = 3.
  const int32_t n = (healthPerItem != 0) + (staminaPerItem != 0) + (oxygenPerItem != 0) + (storagePerItem != 0) +
                    (stats ? stats->length() : 0);
  double x = rowStart(n);
  // Places one icon with its text at the current x and then moves x on, which is captured by
  // reference, so the calls run from left to right. The returned mutable is the one the text was
  // built on; keeping it is what lets updateCount change the number later.
  auto entry = [&](const rt::Ref<platform::display::DisplayObject>& icon, int32_t colour, double textDx) {
    icon->set_x(x);
    icon->set_y(y);
    addChild(icon);
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(rt::String("")));
    auto text = rt::make<orvexfl::TextSprite>(m, rt::make<orvex::text::CharacterPlacer>(0), colour, 1.0, nullptr);
    text->set_x(x + textDx);
    text->set_y(y);
    addChild(text);
    x += entryWidth();
    return m;
  };
  if (healthPerItem != 0) health = entry(staticIcon(rt::String("health")), 0x770000, 10);
  if (staminaPerItem != 0) stamina = entry(staticIcon(rt::String("stamina")), 0x006600, 10);
  if (oxygenPerItem != 0) oxygen = entry(staticIcon(rt::String("oxygen")), 0x444444, 10);
  if (storagePerItem != 0) {
    // The storage's bar tile when a status bar is defined for it, else a
    // tile named like the storage; animated and halved as the bars show it.
    rt::String name = storageType;
    if (StatusBars::barDefs && !storageType.isNull())
      if (const rt::Ref<BarDef>* def = StatusBars::barDefs->find(storageType))
        if (*def && !(*def)->tile.isNull()) name = (*def)->tile;
    storage = entry(MyBar::makeIcon(name), 0x000000, 10);
  }
  // Texts are pushed in the order of stats, because updateCount pairs the two arrays by index. A
  // stat without a usable value still gets its place in the row and shows a total of 0.
  for (int32_t i = 0; stats && i < stats->length(); ++i) {
    rt::Ref<orvexfl::IXml> s = stats->get(i);
    rt::Ref<platform::display::DisplayObject> icon = staticIcon(rt::String("stat.") + s->get(rt::String("id")));
    icon->setColorTransform(platform::geom::ColorTransform(Mods::GOLD_R, Mods::GOLD_G, Mods::GOLD_B));
    statsMutable->push(entry(icon, 0x000000, 18));
  }
}

// A gain of 0 never got a text, so its mutable is still null and is skipped. With 5 health per
// item and a count of 3 the health text becomes the formatted 15. The event is not read, which is
// why construct can pass null.
void EatPrompt::updateCount(const rt::Ref<rt::Event>&) {
  const int32_t c = spinner ? spinner->value : 0;
  if (health) health->set(rt::Dynamic(total(healthPerItem, c)));
  if (stamina) stamina->set(rt::Dynamic(total(staminaPerItem, c)));
  if (oxygen) oxygen->set(rt::Dynamic(total(oxygenPerItem, c)));
  if (storage) storage->set(rt::Dynamic(total(storagePerItem, c)));
  for (int32_t i = 0; stats && statsMutable && i < stats->length() && i < statsMutable->length(); ++i)
    statsMutable->get(i)->set(rt::Dynamic(total(statValue(stats->get(i)), c)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EatPrompt, "com.tamsinvoll.mining.ui.EatPrompt", mining::ui::CountPrompt)
void mining::ui::EatPrompt::__reflect(rt::ClassBuilder<EatPrompt>& b) {
  using P = EatPrompt;
  b.construct<rt::Ref<rt::Object>, rt::Ref<mining::Player>, rt::Dynamic, int32_t, rt::Ref<rt::Function>>()
      .field("health", &P::health)
      .field("stamina", &P::stamina)
      .field("oxygen", &P::oxygen)
      .field("storage", &P::storage)
      .field("statsMutable", &P::statsMutable)
      .field("healthPerItem", &P::healthPerItem)
      .field("staminaPerItem", &P::staminaPerItem)
      .field("oxygenPerItem", &P::oxygenPerItem)
      .field("storagePerItem", &P::storagePerItem)
      .field("storageType", &P::storageType)
      .field("stats", &P::stats)
      .field("item", &P::item)
      .method("afterSpinner", &P::afterSpinner)
      .method("updateCount", &P::updateCount)
      .staticMethod("rowStart", &P::rowStart)
      .staticField("opened", &P::opened);
}
