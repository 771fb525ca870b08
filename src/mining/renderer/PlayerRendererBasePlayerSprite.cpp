/*
 * Builds the layer stack of one player and turns action names, frames and equipment into calls on
 * each layer. The constructor fixes the stacking order; afterwards setAnimation picks the
 * animations, setFrame moves them on, and updateEquipment and updateColors refill the layers from
 * the player. `item_order` drives the loops over `items`, `_anim_id` remembers the last item
 * action for layers that are reset later, and `locked` names a layer that setAnimation and
 * setFrame leave alone. The player is held weakly, so the methods lock it again and handle its
 * absence.
 */
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mining/OffsetInfo.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer::_PlayerRendererBase {

namespace {
const rt::String kAction("action"), kWalk("walk"), kIdle("idle"), kHover("hover");

rt::Ref<orvexfl::IXml> typeXml(const rt::Ref<Player>& p) { return p && p->info ? p->info->xml : nullptr; }

rt::Ref<item::Item> slotItem(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& name) {
  return slots ? slots->getItem(name) : nullptr;
}

// The frame of `anim` at time t, capped at the last frame.
rt::Ref<tiles::Frame> frameAt(const tiles::TileAnimation& anim, double t) {
  // An animation without frames yields null, which also keeps the clamp below from getting an
  // upper bound of -1.
  if (!anim.frames || anim.frames->length() == 0) return nullptr;
  return anim.frames->get(std::clamp(anim.frameForTime(t), 0, anim.frames->length() - 1));
}

// Length counted in the renderer's own frames: a total of 8 at a deltaFrame of 2 gives 4. Without
// an animation it is 1.
double lengthOf(const tiles::render::TileAnimationRenderer& r) {
  return r.anim ? r.anim->totalLength() / r.deltaFrame : 1;
}
}  // namespace

PlayerSprite::PlayerSprite(const rt::Ref<Player>& p, double fps) : player(p), fps(fps) {
  items = rt::make<rt::StringMap<rt::Ref<ItemAnimationRenderer>>>();
  item_order = rt::make<rt::Array<rt::String>>();
  sprite = rt::make<tiles::render::TileAnimationRenderer>(p ? rt::Ref<rt::Object>(p->makeTile()) : nullptr, fps);
  if (p) {
    sprite->colors = p->colors;
    sprite->offsets = p->offsets;
  }
  // The body goes in first; the slot layers then stack above it in the order they are added.
  addChild(sprite);
  if (p && p->equipment && p->equipment->slot_ids && p->equipment->slot_xml) {
    std::vector<rt::Ref<rt::Xml>> defs;
    for (const rt::String& id : p->equipment->slot_ids->items()) {
      rt::Ref<rt::Xml> def = p->equipment->slot_xml->get(id);
      if (def && def->exists(rt::String("renderPriority"))) defs.push_back(def);
    }
    // The stable sort keeps slots of equal priority in the order of `slot_ids`.
    std::stable_sort(defs.begin(), defs.end(),
                     [](const rt::Ref<rt::Xml>& a, const rt::Ref<rt::Xml>& b) { return renderPriority(a, b) < 0; });
    for (const rt::Ref<rt::Xml>& def : defs) addItem(def->get(rt::String("id")));
  }
  // The beard has to wait for the slot layers, because setBeardPos looks its neighbour up in
  // `items`.
  if (p) {
    rt::Dynamic beardTile = p->getBeardTile();
    if (rt::Ref<rt::Object> t = beardTile.as<rt::Object>()) makeBeard(beardTile);
  }
  // The held-item layer stays hidden at first. Its arms are a separate child of this sprite, so
  // setActive can restack the two individually.
  active = rt::make<EquipmentRenderer>(p, fps);
  active->set_visible(false);
  active->setAnimation(kIdle);
  addChild(active);
  addChild(active->arms);
}

rt::Ref<Player> PlayerSprite::get_player() const { return player.lock(); }

// A null element counts as NaN, for which both comparisons fail, so the result is 0.
int32_t PlayerSprite::renderPriority(const rt::Ref<rt::Xml>& a, const rt::Ref<rt::Xml>& b) {
  const double x = a ? rt::Std::parseFloat(a->get(rt::String("renderPriority"))) : NAN;
  const double y = b ? rt::Std::parseFloat(b->get(rt::String("renderPriority"))) : NAN;
  if (x > y) return 1;
  if (x < y) return -1;
  return 0;
}

// Creates a hidden layer for a slot the player really has; a null name, an unknown slot or an
// index outside `slots` adds nothing.
void PlayerSprite::addItem(const rt::String& slot) {
  rt::Ref<Player> p = player.lock();
  if (slot.isNull() || !p || !p->equipment || !p->equipment->slot_map || !p->equipment->slots) return;
  const int32_t* index = p->equipment->slot_map->find(slot);
  if (!index || *index < 0 || *index >= p->equipment->slots->length() || !p->equipment->slots->get(*index)) return;
  auto layer = rt::make<ItemAnimationRenderer>(p, fps);
  layer->set_visible(false);
  addChild(layer);
  // A name enters the order only once, so the loops over `item_order` visit no layer twice.
  if (!items->exists(slot)) item_order->push(slot);
  items->set(slot, layer);
}

// A channel equal to `base` gives a multiplier of 1 and leaves the art as drawn; with base 163, a
// channel of 255 gives about 1.56 and brightens it. The alpha multiplier is not touched.
void PlayerSprite::tint(platform::display::DisplayObject& target, int32_t c, double base) {
  rt::Ref<platform::geom::ColorTransform> ct = target.getColorTransform();
  ct->redMultiplier = ((c >> 16) & 255) / base;
  ct->greenMultiplier = ((c >> 8) & 255) / base;
  ct->blueMultiplier = (c & 255) / base;
  target.setColorTransform(*ct);
}

// Without a "hair" colour the grey itself is used, so all three multipliers are 1.
void PlayerSprite::tintBeard() {
  if (!beard) return;
  rt::Ref<Player> p = player.lock();
  int32_t c = GREY;
  if (p && p->colors)
    if (const int32_t* hair = p->colors->find(rt::String("hair"))) c = *hair;
  tint(*beard, c, 163);
}

void PlayerSprite::makeBeard(const rt::Dynamic& tile) {
  beard = rt::make<tiles::render::TileAnimationRenderer>(tile.as<rt::Object>(), fps);
  beard->set_visible(showBeard);
  setBeardPos();
  tintBeard();
}

// Linear search over at most 32 entries. The memo is cleared before the push, so back() is the new
// entry, and the text is returned by value, which keeps it valid after a later clear.
rt::String PlayerSprite::joined(const rt::String& a, const rt::String& b) const {
  for (const Joined& j : joined_)
    if (j.a == a && j.b == b) return j.ab;
  // A sprite meets a handful of actions; a runaway caller only loses the memo.
  if (joined_.size() >= 32) joined_.clear();
  joined_.push_back({a, b, a + b});
  return joined_.back().ab;
}

// For "walk", a "walk_anim" attribute of the type supplies the whole id; otherwise the id is the
// prefix plus the action, "player.walk" when the type has no "animation". An id that is not a
// known animation falls back to "idle_anim" or prefix plus "idle", and that fallback is not looked
// up.
rt::String PlayerSprite::bodyAnimation(const rt::String& action) const {
  static const rt::String kAnimation("animation"), kDot("."), kPlayerPrefix("player."), kAnimSuffix("_anim"),
      kIdleAnim("idle_anim");
  rt::Ref<orvexfl::IXml> x = typeXml(player.lock());
  const rt::String prefix = x && x->exists(kAnimation) ? joined(x->get(kAnimation), kDot) : kPlayerPrefix;
  rt::String candidate;
  if (!action.isNull()) {
    const rt::String key = joined(action, kAnimSuffix);
    candidate = x && x->exists(key) ? x->get(key) : joined(prefix, action);
  }
  if (!candidate.isNull() && tiles::TileAnimation::find(candidate)) return candidate;
  return x && x->exists(kIdleAnim) ? x->get(kIdleAnim) : joined(prefix, kIdle);
}

// Splits one action into a body animation and an item action, since the tiring and heavy variants
// below exist for the body only.
void PlayerSprite::setAnimation(const rt::String& anim) {
  rt::Ref<Player> p = player.lock();
  rt::String body = anim, itemAction = anim;
  if (anim == kAction) {
    itemAction = p && p->isFlying() ? kHover : kIdle;
    const double fraction = p ? p->getStaminaPercent() : 1;
    // Less stamina selects a later variant: 1 gives 0 (mine), 0.5 gives floor(1.5) = 1 (mine2),
    // 0.2 gives 2 (mine3). At 0 the value 3 is capped to 2, and the later clamp catches a
    // percentage above 1.
    int32_t n = static_cast<int32_t>(std::min(2.0, std::floor((1 - fraction) * 3)));
    static const rt::String kMine[] = {rt::String("mine"), rt::String("mine2"), rt::String("mine3")};
    body = kMine[std::clamp(n, 0, 2)];
  } else if (anim == kWalk && p && p->inventory && p->capacity && p->inventory->weight > p->capacity->get().toInt()) {
    static const rt::String kWalkHeavy("walk.heavy");
    body = kWalkHeavy;
  }
  sprite->setAnimation(bodyAnimation(body), -0.5, -0.5);
  if (beard && p) beard->setAnimation(p->getBeardAnim(itemAction), -0.5, -0.5);
  for (const rt::String& slot : item_order->items()) {
    rt::Ref<ItemAnimationRenderer> layer = items->get(slot);
    if (layer && layer != locked) layer->setAnimation(itemAction);
  }
  if (active && rt::Ref<ItemAnimationRenderer>(active) != locked) active->setAnimation(itemAction);
  // Stores the item action, not the body's: after "action" this is "idle" or "hover", which
  // resetItemAnim and updateColors can pass straight to the layers and the beard.
  _anim_id = itemAction;
}

// Returns the body's result alone; what the other layers report is dropped.
bool PlayerSprite::setFrame(double f, bool loop) {
  // The step must be taken before the body moves, because its setFrame changes `sprite->frame`.
  const double d = f - sprite->frame;
  const bool r = sprite->setFrame(f, loop);
  const double t = sprite->deltaFrame * sprite->frame;
  if (beard) beard->setFrame(f, loop);
  const double bodyLength = lengthOf(*sprite);
  auto step = [&](ItemAnimationRenderer& layer) {
    // A movement track shifts the whole layer by the offsets of its frame at the body's time. If
    // the track has no frames, the layer keeps its last position.
    if (layer.movement) {
      if (rt::Ref<tiles::Frame> m = frameAt(*layer.movement, t)) {
        layer.set_x(m->offsetX);
        layer.set_y(m->offsetY);
      }
    }
    // If the body goes from 6.5 to 7, a layer of equal length is set to 7, while one of another
    // length standing at 2 moves to 2.5.
    if (lengthOf(layer) == bodyLength)
      layer.setFrame(f, loop);
    else
      layer.setFrame(layer.frame + d, loop);
  };
  // Hidden layers are skipped, so they do not advance until they are shown.
  for (const rt::String& slot : item_order->items()) {
    rt::Ref<ItemAnimationRenderer> layer = items->get(slot);
    if (layer && layer->get_visible() && layer != locked) step(*layer);
  }
  if (active && active->get_visible() && rt::Ref<ItemAnimationRenderer>(active) != locked) step(*active);
  return r;
}

void PlayerSprite::setBeardPos() {
  if (!beard) return;
  rt::Ref<Player> p = player.lock();
  rt::Ref<orvexfl::IXml> x = typeXml(p);
  rt::String target = x ? x->get(rt::String("beardLayer")) : rt::String();
  // An "overBack" of "true" on the beard's chosen offset overrides the type's "beardLayer" with
  // the "back" slot.
  if (p && p->info && p->offsets) {
    const rt::String type = p->info->getElementType(rt::String("offset"), rt::String("beard"));
    const rt::Ref<orvexfl::TileOffset>* index = p->offsets->find(rt::String("beard"));
    rt::Ref<OffsetInfo> entry = index ? OffsetInfo::getFromOffset(type, *index) : nullptr;
    if (entry && entry->xml && entry->xml->get(rt::String("overBack")) == rt::String("true")) target = rt::String("back");
  }
  // Removal comes before the index is read, since it shifts the children above. With the beard at
  // 0 and its layer at 2, the layer drops to 1 and the beard returns at 2. Without a matching
  // layer it goes to the very bottom.
  orvexfl::OrvexFL::remove(beard);
  rt::Ref<ItemAnimationRenderer> layer = target.isNull() ? nullptr : items->get(target);
  const int32_t at = layer && layer->parentRaw() == this ? getChildIndex(layer) + 1 : 0;
  addChildAt(beard, at);
}

void PlayerSprite::setActive(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& holder,
                             const rt::String& slot) {
  active->slot = slot;
  active->setItem(info, holder);
  rt::Ref<orvexfl::IXml> x = info ? info->xml : nullptr;
  static const rt::String kSlot("slot"), kBehindPlayer("behindPlayer");
  // Items go behind the body unless they belong to the "shield" slot or say behindPlayer="false";
  // with no item the layers go to the front. In both branches the order of the two calls leaves
  // the arms directly above the item.
  if (info && !(x && x->get(kSlot).view() == "shield") && !(x && x->get(kBehindPlayer).view() == "false")) {
    setChildIndex(active->arms, 0);
    setChildIndex(active, 0);
  } else {
    setChildIndex(active, get_numChildren() - 1);
    setChildIndex(active->arms, get_numChildren() - 1);
  }
}

// Returns a layer to the current item action, even if it is the locked one.
void PlayerSprite::resetItemAnim(const rt::Ref<ItemAnimationRenderer>& layer) {
  if (layer) layer->setAnimation(_anim_id);
}

// Restores opacity only; the visible flags and the held-item layer stay as they are.
void PlayerSprite::showSlots() {
  for (const rt::String& slot : item_order->items())
    if (rt::Ref<ItemAnimationRenderer> layer = items->get(slot)) layer->set_alpha(1);
}

// `showBeard` starts as true each time, and one displayed item with beard="false" is enough to
// hide the beard.
void PlayerSprite::updateEquipment() {
  rt::Ref<Player> p = player.lock();
  showBeard = true;
  if (!p) return;
  for (const rt::String& slot : item_order->items()) {
    rt::Ref<ItemAnimationRenderer> layer = items->get(slot);
    if (!layer) continue;
    rt::Ref<item::Item> equipped = slotItem(p->equipment, slot);
    rt::Ref<item::Item> shown = slotItem(p->vanity, slot);
    // A vanity item wins over the equipped one, which is shown only if hasVanity does not claim
    // the slot.
    if (!shown && equipped && !p->hasVanity(equipped->info, slot)) shown = equipped;
    rt::Ref<item::ItemInfo> info = shown ? shown->info : nullptr;
    if (info && info->xml && info->xml->get(rt::String("beard")) == rt::String("false")) showBeard = false;
    // An empty slot still gets this call, with nulls, so the layer does not keep its former item.
    layer->setItem(info, shown ? shown->name : nullptr);
  }
  if (beard) beard->set_visible(showBeard);
}

// Rebuilds tiles after a change of colours or offsets. Animation and frame are saved first and set
// again once the new tile is in place, so the player continues in the same pose.
void PlayerSprite::updateColors() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const rt::String keptAnim = sprite->animation;
  const double keptFrame = sprite->frame;
  sprite->colors = p->colors;
  sprite->offsets = p->offsets;
  sprite->clearAll();
  sprite->tile = p->makeTile();
  sprite->setAnimation(keptAnim, -0.5, -0.5);
  sprite->setFrame(keptFrame);
  active->updateColors();
  for (const rt::String& slot : item_order->items())
    if (rt::Ref<ItemAnimationRenderer> layer = items->get(slot)) layer->updateColors();
  rt::Dynamic beardTile = p->getBeardTile();
  if (beardTile.as<rt::Object>()) {
    if (beard) {
      beard->clearAll();
      beard->tile = beardTile.as<rt::Object>();
    } else {
      beard = rt::make<tiles::render::TileAnimationRenderer>(beardTile.as<rt::Object>(), fps);
      beard->set_visible(showBeard);
    }
    // Repositioned on each pass because the offsets that choose the beard's layer may have
    // changed; it then joins the body's saved frame.
    setBeardPos();
    beard->setAnimation(p->getBeardAnim(_anim_id), -0.5, -0.5);
    beard->setFrame(keptFrame);
    tintBeard();
  } else if (beard) {
    // The reference is cleared as well, since the other methods take a null `beard` to mean there
    // is none.
    orvexfl::OrvexFL::remove(beard);
    beard = nullptr;
  }
}

}  // namespace mining::renderer::_PlayerRendererBase

RT_REGISTER(mining::renderer::_PlayerRendererBase::PlayerSprite,
            "com.tamsinvoll.mining.renderer._PlayerRendererBase.PlayerSprite", platform::display::Sprite)
void mining::renderer::_PlayerRendererBase::PlayerSprite::__reflect(rt::ClassBuilder<PlayerSprite>& b) {
  using T = mining::renderer::_PlayerRendererBase::PlayerSprite;
  // Scripts can read `player` but not set it, and may omit the loop argument of setFrame, which
  // then is false.
  b.ctor<rt::Ref<mining::Player>, double>()
      .property("player", &T::get_player, nullptr)
      .field("fps", &T::fps)
      .field("active", &T::active)
      .field("_anim_id", &T::_anim_id)
      .field("sprite", &T::sprite)
      .field("beard", &T::beard)
      .field("showBeard", &T::showBeard)
      .field("items", &T::items)
      .field("locked", &T::locked)
      .method("addItem", &T::addItem)
      .staticMethod("renderPriority", &T::renderPriority)
      .method("setAnimation", &T::setAnimation)
      .method("setFrame", &T::setFrame, rt::opt(false))
      .method("setBeardPos", &T::setBeardPos)
      .method("setActive", &T::setActive)
      .method("resetItemAnim", &T::resetItemAnim)
      .method("showSlots", &T::showSlots)
      .method("updateColors", &T::updateColors)
      .method("updateEquipment", &T::updateEquipment);
}
