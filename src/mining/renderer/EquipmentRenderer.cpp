/*
 * Draws the item a player holds, with an arm layer and an optional projectile layer that follow
 * it. setItem decides whether the item has arms, setAnimation passes them the current animation,
 * and setFrame keeps their frame and position in step. arms_visible remembers the item's wish
 * apart from the visibility of the layer as a whole, so that set_visible can combine the two. A
 * new animation or a clear ends a running projectile.
 */
#include "mining/renderer/EquipmentRenderer.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/renderer/PlayerRendererBaseArmTile.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

namespace {
rt::Ref<orvexfl::IXml> typeXml(const rt::Ref<Player>& p) { return p && p->info ? p->info->xml : nullptr; }
}  // namespace

int32_t EquipmentRenderer::armBase(const rt::String& text) {
  if (text.isNull()) return DEFAULT_ARM_BASE;
  // Empty text becomes NAN and so takes the logged fallback below, while an absent attribute
  // returned quietly above. "163.9" gives 163, and "0.5" floors to 0 and is refused.
  const double v = text.view().empty() ? NAN : rt::Std::parseFloat(text);
  // The divisor must be a usable number: anything else tints as the default grey.
  if (!std::isfinite(v) || std::floor(v) <= 0) {
    RT_TRACE(rt::String("Invalid eqArmBase: \"" + text.std() + "\", using " + std::to_string(DEFAULT_ARM_BASE)));
    return DEFAULT_ARM_BASE;
  }
  // Converting a double beyond the int32_t range is undefined, so large values are capped first.
  return v >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(std::floor(v));
}

EquipmentRenderer::EquipmentRenderer(const rt::Ref<Player>& p, double fps) : ItemAnimationRenderer(p, fps) {
  arms = rt::make<tiles::render::TileAnimationRenderer>(nullptr, fps, false);
  arms->set_visible(false);
  rt::Ref<orvexfl::IXml> x = typeXml(p);
  base = armBase(x && x->exists(rt::String("eqArmBase")) ? x->get(rt::String("eqArmBase")) : rt::String());
  // Needs both arms and base, so it comes last.
  updateColors();
}

void EquipmentRenderer::dropProjectile() {
  if (!projectile) return;
  // Only a projectile still attached to this layer is removed from it; one that sits elsewhere is
  // just forgotten.
  if (projectile->parentRaw() == this) removeChild(projectile);
  projectile = nullptr;
}

void EquipmentRenderer::clear(const rt::String& name) {
  dropProjectile();
  ItemAnimationRenderer::clear(name);
}

rt::String EquipmentRenderer::getEquipAnim(const rt::String& anim, const rt::String& suffix) {
  // With id "a" and slot "b", the slot's own animations are used only if "equipment.a.b" is
  // registered. Otherwise the base class picks the animation without the slot.
  if (!slot.isNull() && item &&
      tiles::TileAnimation::find(rt::String("equipment.") + item->id + rt::String(".") + slot))
    return item->getEquipAnim(itemText(), anim,
                              rt::String(".") + slot + (suffix.isNull() ? rt::String("") : suffix));
  return ItemAnimationRenderer::getEquipAnim(anim, suffix);
}

void EquipmentRenderer::setAnimation(const rt::String& anim, double, double) {
  dropProjectile();
  // A null anim must not lose the remembered id, so it is saved before the base call and put back
  // afterwards.
  const rt::String kept = _anim_id;
  ItemAnimationRenderer::setAnimation(anim);
  if (anim.isNull()) _anim_id = kept;
  // Runs after the base call so that the arms get the animation just chosen. The anchors passed in
  // are not used.
  if (arms->get_visible()) arms->setAnimation(animation, -0.5, -0.5);
}

bool EquipmentRenderer::setFrame(double n, bool loop) {
  if (projectile) {
    projectile->setFrame(n, true);
    // The projectile's animation wrapped: it is over.
    if (projectile && n > projectile->frame) dropProjectile();
  }
  if (arms->get_visible()) {
    arms->setFrame(n, loop);
    arms->set_x(get_x());
    arms->set_y(get_y());
  }
  return ItemAnimationRenderer::setFrame(n, loop);
}

void EquipmentRenderer::setItem(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& holder) {
  ItemAnimationRenderer::setItem(info, holder);
  static const rt::String kArms("arms"), kAllowEqArms("allowEqArms");
  rt::Ref<orvexfl::IXml> type = typeXml(player.lock());
  const rt::String name = info && info->xml ? info->xml->get(kArms) : rt::String();
  // Only the exact text "false" forbids arms; an absent attribute allows them.
  const bool allowed = !(type && type->get(kAllowEqArms) == "false");
  if (!name.isNull() && !name.view().empty() && allowed && tiles::Tile::get(name)) {
    arms_visible = true;
    arms->set_visible(get_visible());
    // The tile is rebuilt only for a new name. arm_tile survives a change to an item without arms,
    // so returning to the same sheet reuses it.
    if (name != arm_tile) {
      arm_tile = name;
      arms->clearAll();
      arms->tile = rt::make<_PlayerRendererBase::ArmTile>(name);
    }
    arms->setAnimation(animation, -0.5, -0.5);
    return;
  }
  arms_visible = false;
  arms->set_visible(false);
}

bool EquipmentRenderer::set_visible(bool v) {
  // Showing the layer does not reveal arms for an item that has none.
  if (arms) arms->set_visible(arms_visible && v);
  return ItemAnimationRenderer::set_visible(v);
}

void EquipmentRenderer::updateColors() {
  ItemAnimationRenderer::updateColors();
  rt::Ref<Player> p = player.lock();
  rt::Ref<orvexfl::IXml> x = typeXml(p);
  // An "armColor" that is absent or empty names the skin colour alike.
  rt::String key = x ? x->get(rt::String("armColor")) : rt::String();
  if (key.isNull() || key.view().empty()) key = rt::String("skin");
  // The grey stays in force when there is no player, no colour table or no entry for the key.
  int32_t c = _PlayerRendererBase::PlayerSprite::GREY;
  if (p && p->colors)
    if (const int32_t* found = p->colors->find(key)) c = *found;
  // With a base of 163, a channel of 163 gives a multiplier of 1 and a channel of 0 gives 0.
  _PlayerRendererBase::PlayerSprite::tint(*arms, c, base);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::EquipmentRenderer, "com.tamsinvoll.mining.renderer.EquipmentRenderer",
            mining::renderer::ItemAnimationRenderer)
void mining::renderer::EquipmentRenderer::__reflect(rt::ClassBuilder<EquipmentRenderer>& b) {
  using T = mining::renderer::EquipmentRenderer;
  b.ctor<rt::Ref<mining::Player>, double>()
      .field("projectile", &T::projectile)
      .field("arms", &T::arms)
      .field("arms_visible", &T::arms_visible)
      .field("arm_tile", &T::arm_tile)
      .field("slot", &T::slot)
      .field("base", &T::base);
}
