/*
 * Drives one item layer of the player sprite. `setItem` swaps the item, its tint listener and its
 * tile, then replays the current action; `playAnim` resolves an action to an animation name and
 * picks the movement that goes with it; `setFrame` advances the layer and, in flight, shifts the
 * parent. They share `_anim_id`, the action last asked for, and `completeAnim`, whose non-empty
 * state means that a one-shot is running and holds back new animations.
 */
#include "mining/renderer/ItemAnimationRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/EmptyTile.hpp"

namespace mining::renderer {

namespace {
const rt::String kWalk("walk"), kHit("hit"), kFly("fly"), kHover("hover"), kSingle("single"), kShield("shield"),
    kSlot("slot"), kUse("use");

// A missing definition or a missing attribute matches nothing, so callers can test without
// checking for null first.
bool attrIs(const rt::Ref<orvexfl::IXml>& x, const rt::String& name, std::string_view value) {
  if (!x) return false;
  const rt::String v = x->get(name);
  return !v.isNull() && v.view() == value;
}

// The frame of `anim` shown at time t: the last from the total on, else the
// first whose cumulative end is not below t; capped at the last frame.
rt::Ref<tiles::Frame> frameAt(const tiles::TileAnimation& anim, double t) {
  if (!anim.frames || anim.frames->length() == 0) return nullptr;
  // Clamped to a valid index: with 3 frames an answer of 5 becomes 2.
  const int32_t i = std::clamp(anim.frameForTime(t), 0, anim.frames->length() - 1);
  return anim.frames->get(i);
}
}  // namespace

ItemAnimationRenderer::ItemAnimationRenderer(const rt::Ref<Player>& p, double fps)
    : tiles::render::TileAnimationRenderer(nullptr, fps, true), player(p), default_fps(fps),
      completeAnim(rt::String("")) {
  if (p) {
    colors = p->colors;
    offsets = p->offsets;
  }
}

rt::Ref<Player> ItemAnimationRenderer::get_player() const { return player.lock(); }

void ItemAnimationRenderer::init(const rt::Ref<rt::Event>& event) {
  tiles::render::TileAnimationRenderer::init(event);
  if (last) last->addEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED), rt::bind(this, &ItemAnimationRenderer::updateTint));
}

// Drops the tint listener but keeps `last`, so a later init can attach to the same holder again.
void ItemAnimationRenderer::destroy(const rt::Ref<rt::Event>& event) {
  tiles::render::TileAnimationRenderer::destroy(event);
  if (last)
    last->removeEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                              rt::bind(this, &ItemAnimationRenderer::updateTint));
}

rt::String ItemAnimationRenderer::itemText() const { return last ? last->name : rt::String(); }

rt::Ref<rt::Object> ItemAnimationRenderer::shieldIcon(const rt::String& text) const {
  return item ? item->getIcon(text) : nullptr;
}

void ItemAnimationRenderer::setItem(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& holder) {
  rt::Ref<Player> p = player.lock();
  // Without an item or a living player the layer is hidden.
  const bool visible = info && p ? p->isVisible(info, p->isUnderwater()) : false;
  // The same item and holder need no rebuild: only the visibility, which can change with being
  // underwater, and the action are refreshed, and the tint listener stays in place.
  if (info == item && holder == last) {
    set_visible(visible);
    setAnimation(_anim_id);
    return;
  }
  // Must be emptied before the new item is shown, since `playAnim` returns early while a one-shot
  // is pending and the closing `setAnimation` would then show nothing new.
  completeAnim = rt::String("");
  if (last) {
    // Detached before `last` is replaced; otherwise changes of the former holder would still reach
    // this layer.
    last->removeEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                              rt::bind(this, &ItemAnimationRenderer::updateTint));
    last = nullptr;
  }
  oldIcon = nullptr;
  item = info;
  set_visible(visible);
  if (!info) return;
  isVanity = p && p->vanity && p->vanity->isEquipped(info);
  rt::Ref<rt::Object> t = info->getTile();
  if (attrIs(info->xml, kSlot, "shield") && t.get() == tiles::EmptyTile::get().get()) {
    // A shield without equipment art is drawn from its icon.
    t = info->getIcon(holder ? holder->name : rt::String());
    oldIcon = t;
  }
  last = holder;
  if (holder) {
    // A holder can change later, so its updates are followed; the branch without one tints a
    // single time. The null event tells `updateTint` that the rebuild is still under way.
    holder->addEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                             rt::bind(this, &ItemAnimationRenderer::updateTint));
    updateTint(nullptr);
  } else {
    info->tint(rt::Ref<platform::display::DisplayObject>(this), rt::String());
  }
  clearAll();
  double rate = default_fps;
  if (info->xml && info->xml->exists(rt::String("equip_fps"))) {
    const rt::String text = info->xml->get(rt::String("equip_fps"));
    // Null or empty text gives 0, which stops the animation; text that gives a negative or
    // non-finite number is logged and leaves the default rate in force.
    const double v = text.isNull() || text.view().empty() ? 0 : rt::Std::parseFloat(text);
    if (std::isfinite(v) && v >= 0)
      rate = v;
    else
      RT_TRACE(rt::String("Invalid equip_fps of item " + info->id.std() + ": " + text.std()));
  }
  // The rate is per second and the step per sixtieth of a second: 15 gives 0.25 frame.
  deltaFrame = rate / 60;
  tile = t;
  setAnimation(_anim_id);
}

void ItemAnimationRenderer::setAnimation(const rt::String& anim, double, double) { playAnim(anim, true); }

void ItemAnimationRenderer::_setAnimation(const rt::String& anim) {
  // Calls the base directly, because this class's own `setAnimation` would lead back into
  // `playAnim`.
  tiles::render::TileAnimationRenderer::setAnimation(anim, -0.5, -0.5);
}

rt::String ItemAnimationRenderer::getEquipAnim(const rt::String& anim, const rt::String& suffix) {
  if (!item) return kSingle;
  return item->getEquipAnim(itemText(), anim, suffix);
}

rt::String ItemAnimationRenderer::equipAnimName(const rt::String& anim, const rt::String& suffix) {
  // The chosen name also depends on which animations exist: a changed
  // registry starts the memo afresh.
  const auto& registry = tiles::TileAnimation::anims;
  // -1 marks the absence of a registry and so differs from an empty one, which counts 0.
  const int32_t count = registry ? registry->size() : -1;
  if (equipNamesRegistry_ != registry.get() || equipNamesCount_ != count ||
      equipNamesGeneration_ != tiles::TileAnimation::generation) {
    equipNames_.clear();
    // Kept as a bare address for comparison only; it is not dereferenced and does not keep the
    // registry alive.
    equipNamesRegistry_ = registry.get();
    equipNamesCount_ = count;
    equipNamesGeneration_ = tiles::TileAnimation::generation;
  }
  const rt::String text = itemText();
  const rt::String scope = equipAnimScope();
  for (const EquipAnimName& e : equipNames_)
    if (e.item == item && e.text == text && e.scope == scope && e.anim == anim && e.suffix == suffix) return e.name;
  rt::String name = getEquipAnim(anim, suffix);
  // A layer meets a handful of items and actions; a runaway caller only loses the memo.
  if (equipNames_.size() >= 32) equipNames_.clear();
  equipNames_.push_back({item, text, scope, anim, suffix, name});
  return name;
}

// Folds infinite, NaN, zero and negative lengths into 0, so callers need a single test for an
// animation that cannot end.
double ItemAnimationRenderer::lengthInFrames() const {
  const double len = getMaxFrame();
  return std::isfinite(len) && len > 0 ? len : 0;
}

// Records the action first, even without an item, so that a later `setItem` can replay it. The
// name is then resolved in steps: shield suffix, flight suffix, heavy walk, and "off" for an item
// whose cost cannot be met.
void ItemAnimationRenderer::playAnim(const rt::String& anim, bool loop) {
  const rt::String old = _anim_id;
  _anim_id = anim;
  static const rt::String kNoSuffix(""), kCarry(".carry"), kOff("off"), kHeavy(".heavy"), kSelf(".self"),
      kMovementWalk("movement_walk"), kMovementHit("movement_hit"), kEquipmentWalk("equipment.walk"),
      kEquipmentHit("equipment.hit"), kEquipment("equipment.");
  rt::String suffix = kNoSuffix;
  if (!item) return;
  rt::Ref<Player> p = player.lock();
  rt::Ref<orvexfl::IXml> x = item->xml;
  if (attrIs(x, kSlot, "shield") && attrIs(x, kUse, "block")) {
    rt::Ref<item::Item> held = p && p->shield ? p->shield->get().as<item::Item>() : nullptr;
    // A blocking shield that is not the one in the player's `shield` value is shown as carried.
    if (!held || held->info != item) suffix = kCarry;
  }
  if (!completeAnim.view().empty()) {
    // During a one-shot the request only replaces the action to return to. Repeating the latest
    // request changes nothing: a second "hit" during a "hit" begun from "walk" still ends in
    // "walk".
    if (!anim.isNull() && anim != old) completeAnim = anim;
    return;
  }
  // Only a non-looping request over a shown animation has something to return to; a null former
  // action is stored as empty, the mark for no pending one-shot.
  completeAnim = anim_sprite && !loop ? old : rt::String("");
  if (completeAnim.isNull()) completeAnim = rt::String("");
  rt::String a = anim;
  rt::Ref<item::ItemInfo> flight = p ? p->getFlight().as<item::ItemInfo>() : nullptr;
  if ((a == kFly || a == kHover) && (isVanity || (flight && flight == item))) {
    a = a + kSelf;
    // Stored back so that a replay asks for "fly.self" directly; that name no longer equals "fly",
    // so the suffix is not added twice.
    _anim_id = a;
  }
  rt::String e = equipAnimName(a, suffix);
  // Strictly over capacity: at a capacity of 50, a weight of 51 walks heavily and 50 does not. The
  // heavy name is taken only if it resolved to a real "walk.heavy" animation; otherwise the
  // ordinary walk stays.
  if (a == kWalk && p && p->inventory && p->capacity && p->inventory->weight > p->capacity->get().toInt()) {
    static const rt::String kWalkHeavy("walk.heavy");
    const rt::String h = equipAnimName(kWalkHeavy, suffix);
    if (!h.isNull() && h.view().find("walk.heavy") != std::string_view::npos && tiles::TileAnimation::find(h)) e = h;
  }
  rt::String m;
  if (e != kSingle) {
    if (_anim_id == kWalk || _anim_id == kHit) {
      const bool walk = _anim_id == kWalk;
      const rt::String& key = walk ? kMovementWalk : kMovementHit;
      if (x && x->exists(key)) {
        const rt::String v = x->get(key);
        // The definition may give a full animation name or a short one: "sword" is used as it is
        // if registered, else it becomes "equipment.sword".
        m = tiles::TileAnimation::find(v) ? v : kEquipment + v;
      } else {
        m = walk ? kEquipmentWalk : kEquipmentHit;
      }
    }
    if (p && p->equipment && x) {
      const rt::String slotName = x->get(kSlot);
      rt::Ref<item::Item> worn = slotName.isNull() ? nullptr : p->equipment->getItem(slotName);
      // Applies only if this very item is worn in its slot. The movement chosen above is left as
      // it was.
      if (worn && worn->info == item && item->equipCost && !item->equipCost->canRun(p, slotName))
        e = equipAnimName(kOff, suffix);
    }
  }
  tiles::render::TileAnimationRenderer::setAnimation(e, -0.5, -0.5);
  if (!m.isNull() && tiles::TileAnimation::find(m)) {
    movement = tiles::TileAnimation::get(m);
  } else {
    // Without a movement nothing else would undo earlier offsets, so the layer goes back to its
    // origin.
    movement = nullptr;
    set_x(0);
    set_y(0);
  }
  const bool f = flight && flight == item;
  // Acts only on a change; when flight ends the parent is returned to its origin, or it would keep
  // the last frame's shift.
  if (f != allowParentMovement) {
    allowParentMovement = f;
    if (!f) setParentPos(0, 0);
  }
  // A one-shot that cannot advance would never reach its end: it is over at once.
  if (!completeAnim.view().empty() && lengthInFrames() <= 0) {
    const rt::String c = completeAnim;
    // Emptied before the nested call, which would otherwise stop at the pending check. That call
    // loops, so it starts no new one-shot and the recursion ends there.
    completeAnim = rt::String("");
    tiles::render::TileAnimationRenderer::setFrame(0);
    playAnim(c, true);
  }
}

void ItemAnimationRenderer::setParentPos(double px, double py) {
  if (platform::display::DisplayObjectContainer* parent = parentRaw()) {
    parent->set_x(px);
    parent->set_y(py);
  }
}

// While a one-shot runs the caller's `loop` is overridden with false, since a wrapping frame could
// skip past the end without being noticed.
bool ItemAnimationRenderer::_setFrame(double n, bool loop) {
  if (completeAnim.view().empty()) return tiles::render::TileAnimationRenderer::setFrame(n, loop);
  const bool r = tiles::render::TileAnimationRenderer::setFrame(n, false);
  const double length = lengthInFrames();
  // The small tolerance absorbs rounding: at a length of 8, any frame above 7.999 counts as the
  // end.
  if (length <= 0 || frame > length - 0.001) {
    const rt::String c = completeAnim;
    completeAnim = rt::String("");
    tiles::render::TileAnimationRenderer::setFrame(0);
    setAnimation(c);
  }
  return r;
}

bool ItemAnimationRenderer::setFrame(double n, bool loop) {
  // Goes first because it may finish a one-shot and switch `anim`; the offsets below must come
  // from the animation now showing.
  const bool r = _setFrame(n, loop);
  if (allowParentMovement && anim) {
    if (rt::Ref<tiles::Frame> f = frameAt(*anim, deltaFrame * frame)) {
      double s = 1;
      if (rt::Ref<Player> p = player.lock(); p && p->renderer) {
        const double sx = p->renderer->get_scaleX();
        // Only the sign of the scale matters, so the shift mirrors with the player: a parentX of 4
        // becomes -4 when scaleX is negative.
        s = sx > 0 ? 1 : sx < 0 ? -1 : 0;
      }
      setParentPos(s * f->parentX, f->parentY);
    }
  }
  return r;
}

void ItemAnimationRenderer::updateColors() {
  // If the player is gone, the colours and offsets already held are used again.
  if (rt::Ref<Player> p = player.lock()) {
    colors = p->colors;
    offsets = p->offsets;
  }
  // Saved across `clearAll` and put back before `reshow`, so the layer is rebuilt from the same
  // tile.
  rt::Ref<rt::Object> keep = tile;
  clearAll();
  tile = keep;
  reshow();
}

void ItemAnimationRenderer::reshow() {
  // A cleared layer shows nothing, so a pending one-shot could never reach its
  // end: it is dropped and the action it would return to is shown.
  if (!completeAnim.view().empty()) {
    const rt::String back = completeAnim;
    completeAnim = rt::String("");
    setAnimation(back);
    return;
  }
  setAnimation(_anim_id);
}

void ItemAnimationRenderer::updateTint(const rt::Ref<rt::Event>& event) {
  if (!item || !last) return;
  item->tint(rt::Ref<platform::display::DisplayObject>(this), last->name);
  // Skipped for the direct call from `setItem`, which has not installed its new tile yet and
  // replays the action itself.
  if (event) setAnimation(_anim_id);
  if (oldIcon) {
    rt::Ref<rt::Object> icon = item->getIcon(last->name);
    // Compared by reference, so the layer is rebuilt only when the item answers a different icon
    // object for the holder's current name.
    if (icon != oldIcon) {
      oldIcon = icon;
      clearAll();
      tile = icon;
      reshow();
    }
  }
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ItemAnimationRenderer, "com.tamsinvoll.mining.renderer.ItemAnimationRenderer",
            tiles::render::TileAnimationRenderer)
void mining::renderer::ItemAnimationRenderer::__reflect(rt::ClassBuilder<ItemAnimationRenderer>& b) {
  using T = mining::renderer::ItemAnimationRenderer;
  // `player` is reflected through its getter with no setter, because the field itself is a weak
  // reference.
  b.ctor<rt::Ref<mining::Player>, double>()
      .field("movement", &T::movement)
      .property("player", &T::get_player, nullptr)
      .field("default_fps", &T::default_fps)
      .field("allowParentMovement", &T::allowParentMovement)
      .field("item", &T::item)
      .field("_anim_id", &T::_anim_id)
      .field("completeAnim", &T::completeAnim)
      .field("isVanity", &T::isVanity)
      .field("last", &T::last)
      .field("oldIcon", &T::oldIcon)
      .method("setItem", &T::setItem)
      .method("playAnim", &T::playAnim)
      .method("setAnimation", &T::setAnimation, rt::opt(0), rt::opt(0))
      .method("_setAnimation", &T::_setAnimation)
      .method("getEquipAnim", &T::getEquipAnim)
      .method("setFrame", &T::setFrame, rt::opt(false))
      .method("_setFrame", &T::_setFrame)
      .method("updateColors", &T::updateColors)
      .method("updateTint", &T::updateTint, rt::opt(nullptr));
}
