/*
 * Chooses the tile, animation and colour an item is drawn with, from its XML attributes, the
 * one-letter parameters in its text and the mod found for that text. The name searches go from
 * specific to general and climb the extends chain, sharing a visited list so that a circular chain
 * ends. makeIcon joins the parts: getIcon finds the tile, an animation is laid over it if one is
 * known, then offset and tint follow. tint and tintProjectile both take their colour from colorOf.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/item/iteminfo/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

#include <cmath>
#include <vector>

namespace mining::item {

using namespace iteminfo_detail;

namespace {

// A null id counts as missing, so an unset animation can be passed in directly.
bool animationExists(const rt::String& id) { return !id.isNull() && tiles::TileAnimation::find(id); }

// Follows "extends" to the parent definition unless it is this one or a
// definition already visited on the way.
rt::Ref<ItemInfo> parentOf(ItemInfo& info, std::vector<const ItemInfo*>& visited) {
  rt::String parent = info.get_attr(rt::String("extends"));
  if (parent.isNull() || (!info.id.isNull() && parent == info.id)) return nullptr;
  // A parent that is not loaded is reported by get and ends the climb, just as having no parent
  // does.
  rt::Ref<ItemInfo> p = ItemInfo::get(parent);
  if (!p) return nullptr;
  for (const ItemInfo* v : visited)
    if (v == p.get()) return nullptr;
  return p;
}

// For an item "sword" that extends "blade", the state "idle" tries "sword.idle", then
// "blade.idle", and settles for "single". With a null state the bare ids are tried.
rt::String animOf(ItemInfo& info, const rt::String& state, std::vector<const ItemInfo*>& visited) {
  visited.push_back(&info);
  rt::String candidate = state.isNull() ? info.id : info.id + "." + state;
  if (animationExists(candidate)) return candidate;
  if (rt::Ref<ItemInfo> p = parentOf(info, visited)) return animOf(*p, state, visited);
  return rt::String("single");
}

// Tries the exact state, then idle, then the parent, then the shared animation of the slot, and
// finally starts over with idle. For an item "iron" with variant "2" and state "walk" that means
// "equipment.iron2.walk", then "equipment.iron2.idle", and so on.
rt::String equipAnimOf(ItemInfo& info, const rt::String& text, const rt::String& state, const rt::String& variant,
                       std::vector<const ItemInfo*>& visited) {
  visited.push_back(&info);
  const rt::String suffix = state.isNull() ? rt::String("") : rt::String(".") + state;
  const rt::String var = variant.isNull() ? rt::String("") : variant;
  rt::String base = rt::String("equipment.") + (info.id.isNull() ? rt::String("null") : info.id);
  if (rt::Ref<orvexfl::IXml> mod = ItemInfo::getMod(text))
    if (mod->exists(rt::String("equip_anim"))) base = mod->get(rt::String("equip_anim"));
  // Set after the mod's equip_anim, so the item's own attribute wins when both exist.
  if (info.xml && info.xml->exists(rt::String("equip_anim"))) base = info.get_attr(rt::String("equip_anim"));
  const bool death = !state.isNull() && state == "death";
  if (animationExists(base + var + suffix)) return base + var + suffix;
  // Death never falls back to idle, or a dead wearer would show the item in its idle pose; it ends
  // in "hidden" further down.
  if (!death && animationExists(base + var + ".idle")) return base + var + ".idle";
  // The parent is asked only if this definition has neither the plain nor the idle animation. The
  // variant is left out of this test, so a missing variant alone goes on to the slot's animations.
  if (!animationExists(base) && !animationExists(base + ".idle"))
    if (rt::Ref<ItemInfo> p = parentOf(info, visited)) return equipAnimOf(*p, text, state, variant, visited);
  rt::String slot = info.get_attr(rt::String("slot"));
  if (!slot.isNull()) {
    if (animationExists(rt::String("equipment.") + slot + var + suffix)) return rt::String("equipment.") + slot + var + suffix;
    if (animationExists(rt::String("equipment.") + slot + suffix)) return rt::String("equipment.") + slot + suffix;
  }
  if (death) return rt::String("hidden");
  // Idle is the last resort, so it has to end here; the restart below relies on it to finish.
  if (!state.isNull() && state == "idle") return rt::String("single");
  // The restart walks the same parents again, and with the old entries still in the list parentOf
  // would refuse them.
  visited.clear();
  return equipAnimOf(info, text, rt::String("idle"), variant, visited);
}

}  // namespace

rt::Ref<platform::display::DisplayObject> ItemInfo::createIcon() { return makeIcon(rt::String()); }

rt::Ref<rt::Object> ItemInfo::getIcon(const rt::String& text) {
  // Asked for every icon drawn (each ground item's): the keys are made once.
  static const rt::String kT("t"), kIcon("icon");
  // The "t" parameter comes first, then the mod's icon, then the item's icon attribute. A name
  // that has no tile falls through to the next source.
  rt::String t = getParameter(text, kT);
  if (!t.isNull())
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(t)) return tile;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(mod->get(kIcon))) return tile;
  return tiles::Tile::get(get_attr(kIcon));
}

double ItemInfo::getFPS() {
  rt::String fps = get_attr(rt::String("fps"));
  return fps.isNull() ? 10.0 : rt::Std::parseFloat(fps);
}

rt::Ref<platform::display::DisplayObject> ItemInfo::makeIcon(const rt::String& text) {
  rt::Ref<rt::Object> tile = getIcon(text);
  rt::String anim = animation;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (mod->exists(rt::String("animation"))) anim = mod->get(rt::String("animation"));
  rt::Ref<platform::display::DisplayObject> sprite;
  // Animating needs both a tile and a known animation; otherwise a still icon is made, from a null
  // tile too.
  if (tile && animationExists(anim))
    sprite = rt::make<tiles::render::StaticPlayAnimation>(tile, anim, getFPS(), true, nullptr);
  else
    sprite = _createIcon(rt::Dynamic(tile));
  static const rt::String kIconOffsetY("iconOffsetY"), kTintIcon("tintIcon");
  rt::String offset = get_attr(kIconOffsetY);
  // The offset is added to the y the sprite already has, so the placement it was made with is
  // kept.
  if (!offset.isNull()) sprite->set_y(sprite->get_y() + readInt(offset));
  rt::String tintIcon = get_attr(kTintIcon);
  // Leaving before tint keeps the sprite's own colours, even if the text or the mod names a
  // colour.
  if (!tintIcon.isNull() && tintIcon == "false") return sprite;
  return tint(sprite, text);
}

rt::String ItemInfo::getAnim(const rt::String& state) {
  std::vector<const ItemInfo*> visited;
  return animOf(*this, state, visited);
}

rt::Ref<rt::Object> ItemInfo::getAnimation(const rt::String& text) {
  rt::String anim = animation;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (mod->exists(rt::String("animation"))) anim = mod->get(rt::String("animation"));
  return anim.isNull() ? nullptr : rt::Ref<rt::Object>(tiles::TileAnimation::find(anim));
}

rt::String ItemInfo::getEquipAnim(const rt::String& text, const rt::String& state, const rt::String& variant) {
  std::vector<const ItemInfo*> visited;
  return equipAnimOf(*this, text, state, variant, visited);
}

// Later sources override earlier ones: the item's colour, then the "c" parameter, then the mod.
// The scale can't be set by a parameter, only by the item or the mod.
void ItemInfo::colorOf(const rt::String& text, int32_t& c, double& scale) {
  c = color;
  scale = colorScale;
  static const rt::String kC("c");
  rt::String p = getParameter(text, kC);
  if (!p.isNull()) c = readInt(rt::String("0x") + p);
  if (rt::Ref<orvexfl::IXml> mod = getMod(text)) {
    if (mod->exists(rt::String("color"))) c = readInt(rt::String("0x") + mod->get(rt::String("color")));
    if (mod->exists(rt::String("colorScale"))) scale = rt::Std::parseFloat(mod->get(rt::String("colorScale")));
  }
}

rt::Ref<platform::display::DisplayObject> ItemInfo::tint(const rt::Ref<platform::display::DisplayObject>& sprite,
                                                         const rt::String& text) {
  if (!sprite) return sprite;
  int32_t c = 0;
  double scale = 1;
  colorOf(text, c, scale);
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  // Each colour byte becomes a multiplier: 0xFF8000 with scale 1 gives red 1.0, green 128 / 255 =
  // 0.502 and blue 0. The alpha multiplier is not touched.
  ct->redMultiplier = ((c >> 16) & 0xFF) * scale / 255.0;
  ct->greenMultiplier = ((c >> 8) & 0xFF) * scale / 255.0;
  ct->blueMultiplier = (c & 0xFF) * scale / 255.0;
  sprite->setColorTransform(*ct);
  return sprite;
}

void ItemInfo::tintProjectile(const rt::Ref<rt::Object>& target, const rt::String& text) {
  auto projectile = rt::as<world::Projectile>(target);
  // Other kinds of target are left as they are.
  if (!projectile) return;
  int32_t c = 0;
  double scale = 1;
  colorOf(text, c, scale);
  int32_t out = 0;
  // Multiplies the two colours channel by channel and rounds to the nearest whole number: 0x80
  // with 0x80 is 128 * 128 / 255 = 64.25, so 0x40. A channel of 0xFF on one side leaves the other
  // side's value unchanged.
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t a = (c >> shift) & 0xFF, b = (projectile->color >> shift) & 0xFF;
    out |= int32_t(std::floor(a * b / 255.0 + 0.5)) << shift;
  }
  projectile->color = out;
  // Colour and scale both build on what the projectile already has, so calling this twice applies
  // the tint twice.
  projectile->colorScale *= scale;
}

}  // namespace mining::item
