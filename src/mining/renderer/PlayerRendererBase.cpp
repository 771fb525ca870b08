/*
 * Draws a player from a layered body sprite plus optional arms and top overlays, and runs the
 * tool-use animation of the held item. Equipment, vanity, shield and colour events on the player
 * lead to redraws, while setAnimation picks the body animation and derives both overlays from it.
 * A use starts in useTool, which sets `attacking`; playEquipAnim may then add a completion
 * callback, and incEquipFrame advances the layer until fireEquipComplete or clearEquipment runs
 * that callback. endToolAction releases the shared state, `attacking` and the sprite's lock.
 * Without a player the constructor creates no sprite, so methods test for both.
 */
#include "mining/renderer/PlayerRendererBase.hpp"

#include <algorithm>
#include <string>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/renderer/GlowTileRenderer.hpp"
#include "mining/renderer/IProjectile.hpp"
#include "mining/renderer/ItemAnimEvent.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassInfo.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

namespace {
const rt::String kAction("action"), kDeath("death"), kShield("shield");
const rt::Atom kUpdated(orvex::common::mutables::Mutable::UPDATED);
const rt::Atom kUpdateEquipment("update_equipment"), kUseTool("use_tool"), kEndTool("end_tool");

// Searching resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty match is found at every position and the loop
// would not end.
rt::String replaceAll(const rt::String& text, std::string_view from, std::string_view to) {
  std::string s = text.std();
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return rt::String(s);
}

// The tool-use announcement: the game's ToolEvent when it is registered, else a plain event of that type.
rt::Ref<rt::Event> makeToolEvent(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
                                 const rt::String& name, const rt::String& slot) {
  if (const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.ToolEvent")) {
    const rt::Dynamic args[] = {rt::Dynamic(rt::String(kUseTool.str())), rt::Dynamic(info), rt::Dynamic(projectile),
                                rt::Dynamic(name), rt::Dynamic(slot)};
    // The cast gives null when the created object is not an Event, and control then falls through
    // to the plain event, which carries none of the five arguments.
    if (rt::Ref<rt::Event> e = rt::Ref<rt::Event>(dynamic_cast<rt::Event*>(c->create(rt::Args(args, 5)).get())))
      return e;
  }
  return rt::make<rt::Event>(kUseTool);
}
}  // namespace

// The player doubles as the event dispatcher, so events dispatched on this renderer go out through
// the player. With a null player this returns early and `sprite` stays null.
PlayerRendererBase::PlayerRendererBase(const rt::Ref<Player>& p, double fps) : player(p) {
  if (!p) return;
  __dispatcher = rt::Ref<rt::EventDispatcher>(p);
  sprite = rt::make<_PlayerRendererBase::PlayerSprite>(p, fps);
  addChild(sprite);
}

// The player is held weakly, so the result can be null at any call once the player is gone.
rt::Ref<Player> PlayerRendererBase::get_player() const { return player.lock(); }

void PlayerRendererBase::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSpriteFL::init(event);
  rt::Ref<Player> p = player.lock();
  if (!p || !sprite) return;
  // Dropping earlier registrations first lets init run twice without doubling the listeners.
  removeListeners();
  listening_ = true;
  if (p->equipment && p->equipment->slots)
    for (const auto& cell : p->equipment->slots->items())
      if (cell) cell->addEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment));
  if (p->vanity && p->vanity->slots)
    for (const auto& cell : p->vanity->slots->items())
      if (cell) cell->addEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment_vanity));
  if (p->shield) p->shield->addEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment));
  change_equipment(nullptr);
  // The saved animation is applied again through setAnimation so that the body and both overlays
  // are rebuilt. The id is emptied first: if the player is dead and the saved animation is not the
  // death one, setAnimation refuses it and the id stays null.
  const rt::String saved = anim_id;
  anim_id = rt::String();
  setAnimation(saved);
  p->addEventListener(Player::UPDATE_COLORS, rt::bind(this, &PlayerRendererBase::updateColors));
  updateColors(nullptr);
}

void PlayerRendererBase::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSpriteFL::destroy(event);
  removeListeners();
}

// The flag makes a second call do nothing. Each removal builds its binding anew, so it has to name
// the same object, method and event as the registration in init; change both lists together.
void PlayerRendererBase::removeListeners() {
  if (!listening_) return;
  listening_ = false;
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  if (p->equipment && p->equipment->slots)
    for (const auto& cell : p->equipment->slots->items())
      if (cell) cell->removeEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment));
  if (p->vanity && p->vanity->slots)
    for (const auto& cell : p->vanity->slots->items())
      if (cell) cell->removeEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment_vanity));
  if (p->shield) p->shield->removeEventListener(kUpdated, rt::bind(this, &PlayerRendererBase::change_equipment));
  p->removeEventListener(Player::UPDATE_COLORS, rt::bind(this, &PlayerRendererBase::updateColors));
}

void PlayerRendererBase::advanceFrame(double delta) {
  lerps::LerpSpriteBase::advanceFrame(delta);
  incFrame(delta, true);
}

// Runs the base step alone, without advancing the body or equipment frames, for callers that step
// those themselves.
void PlayerRendererBase::_advanceFrame(double delta) { lerps::LerpSpriteBase::advanceFrame(delta); }

// The equipment layer advances first, by the same delta and as not held, so a use can complete
// here. The result speaks for the body animation alone; it is false without a sprite.
bool PlayerRendererBase::incFrame(double delta, bool loop) {
  incEquipFrame(delta, false);
  if (!sprite) return false;
  return sprite->setFrame(sprite->sprite->frame + delta, loop);
}

void PlayerRendererBase::setAnimation(const rt::String& anim) {
  rt::Ref<Player> p = player.lock();
  // A player with health below 1 accepts nothing but the death animation, so a late walk or action
  // request cannot replace it.
  if (p && p->health < 1 && anim != kDeath) return;
  anim_id = anim;
  if (!sprite) return;
  sprite->setAnimation(anim);
  // The overlays follow the name the sprite reports after the change, not the requested one. For a
  // shown "walk", the overlay names tried are "walk.arms" and "walk.top", and an overlay without a
  // registered animation is removed.
  const rt::String shown = sprite->sprite->animation;
  updateArms(shown);
  const rt::String topName = shown.isNull() ? rt::String() : shown + rt::String(".top");
  if (!topName.isNull() && tiles::TileAnimation::find(topName)) {
    if (top)
      top->playAnimation(topName, true, nullptr, -0.5, -0.5);
    else
      top = rt::make<tiles::render::PlayAnimation>(sprite->sprite->tile, topName, sprite->fps, true, nullptr, -0.5,
                                                   -0.5);
    // Added on each change, also when it already exists, and after updateArms, so newly created
    // arms do not end up above it.
    addChild(top);
  } else if (top) {
    orvexfl::OrvexFL::remove(top);
    top = nullptr;
  }
}

void PlayerRendererBase::updateArms(const rt::String& anim) {
  rt::Ref<Player> p = player.lock();
  const int32_t mode = p && sprite ? p->showArms() : 0;
  rt::String name = anim;
  // Mode 2 shows the idle arms while the body swims: "a.swim" becomes "a.idle" and then
  // "a.idle.arms". Mode 0 leaves the name null, which removes the arms below.
  if (mode == 2 && !name.isNull()) name = replaceAll(name, ".swim", ".idle");
  const rt::String armName = mode == 0 || name.isNull() ? rt::String() : name + rt::String(".arms");
  if (armName.isNull() || !tiles::TileAnimation::find(armName)) {
    if (arms) {
      orvexfl::OrvexFL::remove(arms);
      arms = nullptr;
    }
    return;
  }
  if (arms) {
    arms->playAnimation(armName, true, nullptr, -0.5, -0.5);
    return;
  }
  arms = rt::make<tiles::render::PlayAnimation>(sprite->sprite->tile, armName, sprite->fps, true, nullptr, -0.5, -0.5);
  tintArms();
  addChild(arms);
}

void PlayerRendererBase::tintArms() {
  if (!arms) return;
  rt::Ref<Player> p = player.lock();
  rt::Ref<orvexfl::IXml> x = p && p->info ? p->info->xml : nullptr;
  // An "armColor" that is absent or empty names the skin colour alike.
  rt::String key = x ? x->get(rt::String("armColor")) : rt::String();
  if (key.isNull() || key.view().empty()) key = rt::String("skin");
  // Grey stands in when the player has no colour table or the table lacks the key.
  int32_t c = _PlayerRendererBase::PlayerSprite::GREY;
  if (p && p->colors)
    if (const int32_t* found = p->colors->find(key)) c = *found;
  rt::Ref<platform::geom::ColorTransform> ct = arms->getColorTransform();
  // Clears the offsets left by an earlier tint, since the same arms object is tinted again on
  // every colour change.
  ct->redOffset = ct->greenOffset = ct->blueOffset = 0;
  arms->setColorTransform(*ct);
  _PlayerRendererBase::PlayerSprite::tint(*arms, c, 163);
}

void PlayerRendererBase::updateColors(const rt::Ref<rt::Event>&) {
  if (!sprite) return;
  sprite->updateColors();
  if (arms) tintArms();
}

void PlayerRendererBase::change_equipment(const rt::Ref<rt::Event>&) {
  dispatchEvent(rt::make<rt::Event>(kUpdateEquipment));
  updateEquipment();
  // New equipment can change what showArms answers, so the arms are chosen again although the body
  // animation stays the same.
  if (sprite) updateArms(sprite->sprite->animation);
}

void PlayerRendererBase::updateEquipment() {
  if (sprite) sprite->updateEquipment();
}

// Defers the redraw to the next frame, so several vanity slots changing together cost one redraw.
// The remembered stage doubles as the pending mark; off stage nothing is scheduled.
void PlayerRendererBase::change_equipment_vanity(const rt::Ref<rt::Event>&) {
  if (vanityStage_.lock()) return;  // a redraw is already due on the next frame
  rt::Ref<platform::display::Stage> stage = get_stage();
  if (!stage) return;
  vanityStage_ = stage;
  stage->addEventListener(rt::Event::ENTER_FRAME, rt::bind(this, &PlayerRendererBase::change_vanity));
}

void PlayerRendererBase::change_vanity(const rt::Ref<rt::Event>&) {
  // The listener is taken from the remembered stage, not the current one, because this object may
  // have left the stage since. In that case the redraw is skipped, but the mark is still cleared
  // so that later changes can schedule again.
  if (rt::Ref<platform::display::Stage> stage = vanityStage_.lock())
    stage->removeEventListener(rt::Event::ENTER_FRAME, rt::bind(this, &PlayerRendererBase::change_vanity));
  vanityStage_ = nullptr;
  if (get_stage() && sprite) sprite->updateEquipment();
}

// The middle of the player's bounds, shifted by its vertical offset: x 32, width 16 gives 40, and
// y 64, height 24, offset -2 gives 74. Both results stay 0 without a player or bounds, or without
// an area when one is required.
void PlayerRendererBase::centre(double& cx, double& cy, bool needArea) const {
  cx = 0;
  cy = 0;
  rt::Ref<Player> p = player.lock();
  if (!p || (needArea && !p->area.lock())) return;
  rt::Ref<platform::geom::Rectangle> r = p->getBounds();
  if (!r) return;
  cx = r->x + r->width * 0.5;
  cy = r->y + r->height * 0.5 + p->_offsetY;
}

// While a position track exists it owns x and y, and the equipment code must not overwrite them.
bool PlayerRendererBase::positionTrackRunning() const {
  static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  return tracks && tracks->tracks && tracks->tracks->get(key);
}

void PlayerRendererBase::useTool(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
                                 const rt::Ref<item::ItemMutable>& item, const rt::String& slot) {
  if (!sprite) return;
  if (anim_id != kAction) setAnimation(kAction);
  rt::Ref<orvexfl::IXml> x = info ? info->xml : nullptr;
  // A shield keeps its place in its own slot layer, while any other item is put into the sprite's
  // active layer.
  if (!(x && x->get(rt::String("slot")) == kShield)) {
    attacking = sprite->active;
    setActive(info, item, slot);
    sprite->active->setAnimation(rt::String());
    auto* shot = dynamic_cast<IProjectile*>(projectile.get());
    rt::Ref<rt::Object> art = shot ? shot->getTile() : nullptr;
    if (shot && x && x->exists(rt::String("drawAnim")) && art) {
      rt::Ref<tiles::render::TileAnimationRenderer> r;
      if (shot->isGlow())
        r = rt::make<GlowTileRenderer>(art, sprite->fps);
      else
        r = rt::make<tiles::render::TileAnimationRenderer>(art, sprite->fps);
      const int32_t c = shot->getColor();
      const double w = shot->getWhite();
      rt::Ref<platform::geom::ColorTransform> ct = r->getColorTransform();
      // Each colour channel is divided by the projectile's white level: with colour 0xFF8000 and
      // white 255 the multipliers are 1, about 0.5 and 0. White is a double, so the division keeps
      // its fraction.
      ct->redMultiplier = ((c >> 16) & 255) / w;
      ct->greenMultiplier = ((c >> 8) & 255) / w;
      ct->blueMultiplier = (c & 255) / w;
      ct->redOffset = ct->greenOffset = ct->blueOffset = 0;
      r->setColorTransform(*ct);
      r->setAnimation(x->get(rt::String("drawAnim")));
      rt::Ref<EquipmentRenderer> held = sprite->active;
      if (held->projectile) {
        // The old projectile is detached only if it is still a child of the held layer; it may
        // have been moved elsewhere in the meantime.
        if (held->projectile->parentRaw() == held.get()) held->removeChild(held->projectile);
        held->projectile = nullptr;
      }
      held->projectile = r;
      // Index 0 puts the projectile behind the layer's other children.
      held->addChildAt(r, 0);
    }
  } else {
    // No item animation event is sent here, because the tool event below already announces the
    // use.
    attacking = setItemAnimation(kShield, rt::String(), true, false);
  }
  sprite->locked = attacking;
  if (rt::Ref<Player> p = player.lock()) p->dispatchEvent(makeToolEvent(info, projectile, item ? item->name : rt::String(), slot));
}

// Call useTool first: frames advance only while `attacking` is set. A callback still pending is
// replaced without being called.
void PlayerRendererBase::playEquipAnim(const rt::String& anim, const rt::Ref<rt::Function>& onComplete) {
  if (!sprite) return;
  rt::Ref<EquipmentRenderer> held = sprite->active;
  held->_setAnimation(anim);
  if (held->arms->get_visible()) held->arms->setAnimation(held->animation, -0.5, -0.5);
  held->setFrame(0);
  equipComplete = onComplete;
}

void PlayerRendererBase::incEquipFrame(double delta, bool held) {
  if (!attacking) return;
  double cx = 0, cy = 0;
  centre(cx, cy, true);
  // The ".loop" name is built once per use animation, not every frame.
  if (attacking->animation != loopOf_) {
    loopOf_ = attacking->animation;
    loopName_ = loopOf_.isNull() ? rt::String() : loopOf_ + rt::String(".loop");
  }
  const rt::String loopName = loopName_;
  const bool loopVariant = !loopName.isNull() && tiles::TileAnimation::find(loopName);
  // A held use either switches to its ".loop" animation at the end or, lacking one, loops itself.
  // After "swing" has become "swing.loop", the next frame looks for "swing.loop.loop"; if that is
  // not registered, "swing.loop" repeats.
  const bool loop = held && !loopVariant;
  rt::Ref<ItemAnimationRenderer> layer = attacking;
  if (!layer->setFrame(layer->frame + delta, loop)) {
    // Only a frame that advanced time ends the animation: a frame of no time
    // leaves the use running.
    if (!(delta > 0)) return;
    if (held) {
      if (loopVariant) layer->_setAnimation(loopName);
      return;
    }
    layer->tiles::render::TileAnimationRenderer::setFrame(0);
    fireEquipComplete(cx, cy);
    return;
  }
  if (!equipComplete || !layer->anim || !layer->anim->frames || layer->anim->frames->length() == 0) return;
  // The clamp keeps the index inside the frame list even when the time lies outside the animation.
  const int32_t i = std::clamp(layer->anim->frameForTime(layer->deltaFrame * layer->frame), 0,
                               layer->anim->frames->length() - 1);
  rt::Ref<tiles::Frame> f = layer->anim->frames->get(i);
  if (f && !positionTrackRunning()) {
    // The body follows the weapon frame's offset, mirrored by the facing: centre 40, offset 6 and
    // scale -1 give 34. This happens only while a completion callback is pending.
    set_x(get_scaleX() * f->parentX + cx);
    set_y(f->parentY + cy);
  }
}

// The argument false means the animation ran to its end; clearEquipment passes true for a
// cancelled use. `attacking` stays set here, so the use lasts until endToolAction.
void PlayerRendererBase::fireEquipComplete(double x, double y) {
  if (equipComplete) {
    rt::Ref<rt::Function> done = equipComplete;
    // Cleared before the call, so the callback can start a new animation with its own callback
    // without losing it, and cannot be run twice.
    equipComplete = nullptr;
    rt::callFunction(rt::Dynamic(done), {rt::Dynamic(false)});
  }
  if (!positionTrackRunning()) {
    set_x(x);
    set_y(y);
  }
}

void PlayerRendererBase::clearEquipment() {
  if (equipComplete) {
    double cx = 0, cy = 0;
    centre(cx, cy, false);
    rt::Ref<rt::Function> done = equipComplete;
    equipComplete = nullptr;
    rt::callFunction(rt::Dynamic(done), {rt::Dynamic(true)});
    // Undoes the weapon frame's offset. Unlike fireEquipComplete, a cancel moves the sprite back
    // even while a position track runs.
    set_x(cx);
    set_y(cy);
  }
  endToolAction();
}

void PlayerRendererBase::endToolAction() {
  if (sprite) {
    sprite->showSlots();
    sprite->locked = nullptr;
    // The layer must be reset before `attacking` is dropped, since that is the reference to it.
    if (attacking) sprite->resetItemAnim(attacking);
  }
  attacking = nullptr;
  // Runs without a use in progress too, so listeners must accept an end with no matching start.
  if (rt::Ref<Player> p = player.lock())
    if (p->hasEventListener(kEndTool)) p->dispatchEvent(rt::make<rt::Event>(kEndTool));
}

rt::Ref<ItemAnimationRenderer> PlayerRendererBase::setItemAnimation(const rt::String& slot, const rt::String& anim,
                                                                    bool loop, bool send) {
  // An unknown or null slot gives a null layer, yet with `send` the event still goes out.
  rt::Ref<ItemAnimationRenderer> layer = sprite && !slot.isNull() ? sprite->items->get(slot) : nullptr;
  if (layer) layer->playAnim(anim, loop);
  if (send)
    if (rt::Ref<Player> p = player.lock()) p->dispatchEvent(rt::make<ItemAnimEvent>(ItemAnimEvent::ITEM_ANIM, slot, anim, loop));
  return layer;
}

void PlayerRendererBase::setActive(const rt::Ref<item::ItemInfo>& info, const rt::Ref<item::ItemMutable>& item,
                                   const rt::String& slot) {
  if (sprite) sprite->setActive(info, item, slot);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRendererBase, "com.tamsinvoll.mining.renderer.PlayerRendererBase",
            lerps::LerpSpriteFL)
void mining::renderer::PlayerRendererBase::__reflect(rt::ClassBuilder<mining::renderer::PlayerRendererBase>& b) {
  using T = mining::renderer::PlayerRendererBase;
  // The optional arguments let handlers such as updateColors be called by reflection without an
  // event.
  b.ctor<rt::Ref<mining::Player>, double>(rt::opt(T::DEFAULT_FPS))
      .property("player", &T::get_player, nullptr)
      .field("sprite", &T::sprite)
      .field("equipComplete", &T::equipComplete)
      .field("arms", &T::arms)
      .field("top", &T::top)
      .field("anim_id", &T::anim_id)
      .field("attacking", &T::attacking)
      .method("setAnimation", &T::setAnimation)
      .method("updateArms", &T::updateArms)
      .method("updateColors", &T::updateColors, rt::opt(nullptr))
      .method("change_equipment", &T::change_equipment, rt::opt(nullptr))
      .method("change_equipment_vanity", &T::change_equipment_vanity, rt::opt(nullptr))
      .method("change_vanity", &T::change_vanity, rt::opt(nullptr))
      .method("updateEquipment", &T::updateEquipment)
      .method("_advanceFrame", &T::_advanceFrame)
      .method("incFrame", &T::incFrame)
      .method("incEquipFrame", &T::incEquipFrame)
      .method("useTool", &T::useTool)
      .method("playEquipAnim", &T::playEquipAnim)
      .method("fireEquipComplete", &T::fireEquipComplete)
      .method("clearEquipment", &T::clearEquipment)
      .method("endToolAction", &T::endToolAction)
      .method("setItemAnimation", &T::setItemAnimation, rt::opt(true), rt::opt(true))
      .method("setActive", &T::setActive);
}
