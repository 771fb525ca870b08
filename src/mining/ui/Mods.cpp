/*
 * Fills a sprite with one entry per stat name that the player's info yields, then spreads the
 * visible entries along a row. The entries are made once, in `construct`, which sets no positions;
 * `update` has to run afterwards, and again whenever an entry's visibility changes.
 */
#include "mining/ui/Mods.hpp"

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/StatIterator.hpp"
#include "mining/Stats.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Mod.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

rt::Ref<Mods> Mods::create(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container) {
  return rt::create<Mods>(player, container);
}

void Mods::construct(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>&) {
  // Made before the checks, so that a player without info or stats leaves an empty row that
  // `update` can still walk.
  mods = rt::make<rt::Array<rt::Ref<Mod>>>();
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p || !p->info || !p->stats) return;
  rt::Ref<StatIterator> names = p->info->getStats(p);
  while (names && names->hasNext()) {
    const rt::String name = names->next();
    // A stat without its tile is logged by the registry and shows an empty icon.
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("stat." + name.std()));
    rt::Ref<platform::display::DisplayObject> icon = item::ItemInfo::_createIcon(rt::Dynamic(tile));
    if (icon && name != rt::String("full"))
      icon->setColorTransform(platform::geom::ColorTransform(GOLD_R, GOLD_G, GOLD_B));
    auto entry = rt::make<Mod>(icon, p->stats->get(name), rt::Ref<Mods>(this));
    mods->push(entry);
    addChild(entry);
  }
}

void Mods::update() {
  if (!mods) return;
  int32_t count = 0;
  for (int32_t i = 0; i < mods->length(); ++i) {
    rt::Ref<Mod> m = mods->get(i);
    if (!m || !m->get_visible()) continue;
    // Counts visible entries, not array positions, so hidden ones leave no gap. With 16-pixel
    // tiles and the middle one of three hidden, the others stand at 48 and 78.
    m->set_x((tiles::Tile::SIZE + 14) * count + tiles::Tile::SIZE + 32);
    ++count;
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Mods, "com.tamsinvoll.mining.ui.Mods", platform::display::Sprite)
void mining::ui::Mods::__reflect(rt::ClassBuilder<Mods>& b) {
  using C = Mods;
  b.construct<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("mods", &C::mods)
      .method("update", &C::update);
}
