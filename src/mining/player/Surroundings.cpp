/*
 * Works out what surrounds a player, and how the player looks, sounds and shows popups. A position
 * check picks one action target with getActionObject and hands it to onOverlap, then a second
 * check tracks the touched objects and tells them when contact begins and ends; onSelect later
 * acts on the chosen target. Sprite building reads the colours and offsets last stored by
 * updateSprite. Sounds that can be cut short share the channel field, so starting one ends the one
 * before. Much of this runs for the local player only and does nothing for others.
 */
#include "mining/Player.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/Transform.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace mining {

namespace {

// Whether the sprite still plays an equipment use (nothing can be used
// meanwhile).
bool actionBusy(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  auto base = rt::as<renderer::PlayerRendererBase>(sprite);
  return base && base->equipComplete;
}

// Whether o is a non-player character.
bool isNPC(const rt::Object* o) { return dynamic_cast<const npc::NPC*>(o) != nullptr; }


}  // namespace

// Picks the one thing an action would apply to: an object, or one of the markers WATER_EXIT and
// FISHING_SPOT, or null. Leaving the water comes first, then people, then other objects, with
// fishing as the fallback when nothing else is found. With checkBusy set, the answer is null while
// an equipment use is still playing.
rt::Dynamic Player::getActionObject(bool checkBusy) {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return rt::Dynamic();
  rt::Ref<lerps::LerpSpriteBase> sprite = renderer;
  if (checkBusy && sprite && actionBusy(sprite)) return rt::Dynamic();
  const bool underwater = centreUnderwater();
  // A player without a sprite is treated as facing right, since -1 gives f = 1 below.
  const double scale = sprite ? sprite->get_scaleX() : -1.0;
  // The facing: +1 right, -1 left (the sprite's scale is negated), 0 for a
  // flat sprite.
  const int32_t f = scale > 0 ? -1 : (scale < 0 ? 1 : 0);
  // Rounds to the nearest cell: 23 gives 1 and 24 gives 2. The floor matters left of zero, where
  // -9 must give -1 and plain truncation would give 0.
  const int32_t cx = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  const int32_t cy = rt::floatToInt(std::floor(yTile / 16.0 + 0.5));
  // Climbing out needs the surface right above the player: the cell overhead and the one
  // diagonally ahead are free of water and of base tiles, and the cell straight ahead is solid, so
  // there is a ledge to step on.
  if (sprite && underwater && !at->isWater(cx, cy - 1) && !at->isWater(cx + f, cy - 1) &&
      world::Area::isEmpty(at->getTile(cx, cy - 1, world::Area::BASE_LAYER)) &&
      world::Area::isEmpty(at->getTile(cx + f, cy - 1, world::Area::BASE_LAYER)) &&
      !world::Area::isEmpty(at->getTile(cx + f, cy, world::Area::BASE_LAYER)) && canEnterTile(cx + f, cy - 1))
    return rt::Dynamic(WATER_EXIT);
  // The cell test first: choosing the rod walks the whole inventory.
  const bool fishable = sprite && at->isFishable(cx + f, cy) == 1 && getFishingRod();

  rt::Ref<Player> self(this);
  if (!actionBox_) actionBox_ = rt::make<platform::geom::Rectangle>();
  // box is the same rectangle as actionBox_, so the changes below alter what the first search
  // uses.
  platform::geom::Rectangle& box = *actionBox_;
  _getBounds(actionBox_);
  if (sprite) {
    // Stretches the box ahead of the player, 12 beyond the body on either side. For a body from
    // 100 to 110, facing right gives 106 to 122 and facing left gives 88 to 104. The extra 6 taken
    // off x when d is negative is what makes the two mirror each other.
    const double d = 12.0 * (scale > 0 ? 1 : (scale < 0 ? -1 : 0));
    box.x -= d;
    box.y -= 1;
    box.height += 1;
    if (d < 0) box.x -= 6;
    box.width += 6;
  }
  rt::Ref<world::Object> result = at->getActionObject(actionBox_, self, &personFilter, this);
  // Back to the plain bounds: people can be reached from a step away, but the searches below want
  // other objects to touch the body itself.
  _getBounds(actionBox_);
  if (!result) {
    rt::Ref<world::Object> o = at->getActionObject(actionBox_, self, &notPersonFilter, this);
    if (!o && fishable && !underwater) return rt::Dynamic(FISHING_SPOT);
    return rt::Dynamic(o);
  }
  // With TALK_QUEST off, a person without priority gives way to another object that has it. If
  // neither has priority, the person stays the target.
  if (!TALK_QUEST && !result->hasPriority(self, false)) {
    rt::Ref<world::Object> other = at->getActionObject(actionBox_, self, &notPersonFilter, this);
    if (other && other->hasPriority(self, false)) result = other;
  }
  // A person standing in front of an empty back layer gives way to fishing when the player faces a
  // fishable cell; with a back tile behind them, the person stays the target.
  if (fishable && !underwater && isNPC(result.get())) {
    const int32_t nx = rt::floatToInt(std::floor(result->xPos / 16.0 + 0.5));
    const int32_t ny = rt::floatToInt(std::floor(result->yTile / 16.0 + 0.5));
    if (world::Area::isEmpty(at->getTile(nx, ny, world::Area::BACK_LAYER))) return rt::Dynamic(FISHING_SPOT);
  }
  return rt::Dynamic(result);
}

// Rebuilds the combined inventory from the player's own and that of the area's main storehouse or,
// failing that, of the vehicle the area belongs to. Without an area, the previous combination is
// left as it is.
void Player::updateStorehouse(const rt::Dynamic&) {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return;
  rt::Ref<item::BaseInventory> found;
  if (rt::Ref<structure::Storehouse> main = at->getMainStorehouse())
    found = main->accessInventory().as<item::BaseInventory>();
  if (!found)
    if (auto v = rt::as<world::vehicle::Vehicle>(at->vehicle)) found = v->inventory;
  // Nothing to do while the source is unchanged. The second test makes the first call build the
  // inventory even when no storehouse is found.
  if (found.get() == currentStorehouse.get() && storehouseInventory) return;
  currentStorehouse = found;
  if (!storehouseInventory) {
    storehouseInventory = rt::make<item::CompoundInventory>(nullptr);
  }
  // The same compound object is refilled rather than replaced, so references to it stay good.
  // destroy runs while the old parts are still listed, and init only once the new ones are in. The
  // order of the pushes is the priority: the storehouse goes before or after the player's
  // inventory depending on STOREHOUSE_PRIORITY.
  storehouseInventory->destroy();
  storehouseInventory->inventories->resize(0);
  if (found && STOREHOUSE_PRIORITY) storehouseInventory->inventories->push(found);
  if (inventory) storehouseInventory->inventories->push(inventory);
  if (found && !STOREHOUSE_PRIORITY) storehouseInventory->inventories->push(found);
  storehouseInventory->init();
}

// Uses the current target. A structure is tried first, but only under one of the conditions below;
// otherwise the action goes to the object.
void Player::onSelect() {
  rt::Ref<Player> self(this);
  const bool special = object && (object.get() == FISHING_SPOT.get() || object.get() == WATER_EXIT.get());
  // A target that has lost its area is stale, so the targets are refreshed before use. The two
  // markers are recognised by identity and are not asked for an area.
  if ((structure && !structure->area.lock()) || (object && !special && !object->area.lock())) onPositionChanged();
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (rt::Ref<structure::Structure> s = structure; s && at) {
    bool operate = false;
    if (rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>(); f && f->flight)
      operate = std::ceil((yTile + 1) / 16.0) > -f->flight->height;
    if (!operate) operate = willConsumePlayerMove();
    if (!operate)
      operate = s->info && s->info->xml && s->info->xml->get(rt::String("only_select")) == rt::String("true");
    if (!operate)
      operate = at->isWater(rt::floatToInt(std::floor(xPos / 16.0 + 0.5)),
                            rt::floatToInt(std::floor(yTile / 16.0 + 0.5)));
    if (operate) {
      if (s->area.lock()) s->prepareOperate(self);
      return;
    }
  }
  rt::Ref<world::Object> o = object;
  if (!o) return;
  const bool placeless = o.get() == FISHING_SPOT.get() || o.get() == WATER_EXIT.get();
  // Tested again because the refresh above may have left or chosen an object without an area.
  if (!placeless && !o->area.lock()) return;
  if (orvexfl::adv::AdvApp::shiftDown) o->moveToBack();
  else o->onOperate(self);
}

bool Player::hasVanity(const rt::Ref<item::ItemInfo>& def, const rt::String& slot) {
  if (!vanity) return false;
  // A vanity slot covers the equipment slot of the same id or the one it
  // is named for ("vanity_head" covers "head").
  auto covered = [&](const rt::String& s) {
    return !s.isNull() && (vanity->getItemUsed(s) || vanity->getItemUsed(rt::String("vanity_") + s));
  };
  if (covered(slot)) return true;
  // An item that lists several slots counts as covered as soon as one of them is. Without a
  // definition, only the given slot decides.
  if (def && def->slots)
    for (const rt::String& other : def->slots->items())
      if (covered(other)) return true;
  return false;
}

// In a vehicle, only the vehicle's own "onCancel" event counts and the player's is not looked at.
// Wherever no such event exists, the options menu opens instead, so cancelling still has an
// effect.
void Player::onCancel() {
  rt::Ref<Player> self(this);
  const rt::String name("onCancel");
  if (rt::Ref<world::vehicle::Vehicle> v = vehicle) {
    if (v->hasEvent(name)) v->runEvent(self, name);
    else showOptions();
    return;
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const rt::Dynamic events = xml ? xml->elementsNamed(name) : rt::Dynamic();
  if (events.isNull() || !Iteration::hasNext(events)) {
    showOptions();
    return;
  }
  Main::runEvent(name, self, xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
}

// ---- overlaps and the action target ----

namespace {
bool containsObject(const rt::Ref<rt::DynArray>& list, const rt::Object* o) {
  if (!list) return false;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i).object() == o) return true;
  return false;
}
}  // namespace

// Compares what the player touches now with the list from the last call: newcomers get onOver and
// those gone get onOut. Bounds that merely come close are not enough, as the object's own hitbox
// must intersect the player's.
void Player::_objectOverlapCheck() {
  if (!isPlayer(true)) return;
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at || !at->objects) return;
  orvexfl::transition::ActionKeyScope local(true);
  rt::Ref<Player> self(this);
  const rt::Ref<rt::Object> me(self);
  // A copy: the hit boxes share a scratch rectangle.
  rt::Ref<platform::geom::Rectangle> own = getBounds();
  const platform::geom::Rectangle bounds(own->x, own->y, own->width, own->height);
  const rt::Ref<rt::DynArray> old = overObjects;
  // This runs on every move: the objects found are gathered on the stack
  // (the heap only past a handful), and the list is replaced only when
  // what overlaps has changed.
  constexpr size_t kInline = 16;
  std::array<rt::Ref<world::Object>, kInline> near;
  std::vector<rt::Ref<world::Object>> more;
  size_t count = 0;
  auto found = [&](size_t i) -> const rt::Ref<world::Object>& { return i < kInline ? near[i] : more[i - kInline]; };
  auto isFound = [&](const rt::Object* o) {
    for (size_t i = 0; i < count; ++i)
      if (found(i).get() == o) return true;
    return false;
  };
  at->objects->getObjects(
      bounds,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o || o.get() == this) return false;
        rt::Ref<platform::geom::Rectangle> hit = o->getHitbox();
        if (!hit || !hit->intersects(bounds)) return false;
        if (count < kInline) near[count] = o;
        else more.push_back(o);
        ++count;
        // overObjects still holds the previous list while the onOver and onOut handlers run; it is
        // replaced only after the last of them.
        if (!containsObject(old, o.get())) o->onOver(me);
        return false;
      },
      nullptr, 0.5);
  for (int32_t i = 0; old && i < old->length(); ++i) {
    rt::Ref<world::Object> o = old->get(i).as<world::Object>();
    if (o && !isFound(o.get())) o->onOut(me);
  }
  bool same = old && static_cast<size_t>(old->length()) == count;
  // The order counts too. The same objects found in another order replace the list, though no
  // handler is called for them.
  for (size_t i = 0; same && i < count; ++i) same = old->get(static_cast<int32_t>(i)).object() == found(i).get();
  if (same) {
    // Puts the old list back even if a handler stored another one in the meantime.
    overObjects = old;
    return;
  }
  auto now = rt::make<rt::DynArray>();
  for (size_t i = 0; i < count; ++i) now->push(rt::Dynamic(found(i)));
  overObjects = now;
}

void Player::objectOverlapCheck() {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (at && isPlayer(true)) {
    const rt::Dynamic candidate = getActionObject(true);
    // Compared by identity, so staying beside the same object or fishing spot does not raise
    // onOverlap again.
    if (candidate.object() != object.get())
      onOverlap(rt::Ref<rt::Object>(at->getStructure(getBounds())), candidate);
  }
  _objectOverlapCheck();
}

void Player::clearOverlap() {
  onOverlap(nullptr, rt::Dynamic());
  if (vehicle && vehicle->tooltip) vehicle->hideTooltip();
}

bool Player::hasPriority(const rt::Ref<rt::Object>&, bool) { return false; }

// Searches one area and, depth first, the interiors of the rides in it, so a match inside a ride
// wins over one later in the outer list. Null when the area is missing or nothing has the id.
rt::Ref<world::Object> Player::checkAreaForNPC(const rt::Ref<rt::Object>& where, const rt::String& id) {
  rt::Ref<world::Area> at = rt::as<world::Area>(where);
  if (!at || !at->objects || !at->objects->objectList) return nullptr;
  const rt::Ref<rt::Object> mine = area.lock();
  // A copy of the list: nothing found here changes it, but scripts may.
  const auto list = at->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<world::Object> o = rt::as<world::Object>(list->get(i));
    if (!o) continue;
    if (o->info && o->info->id == id) return o;
    // The player's own area is not entered from here, because getNPC has already searched it; this
    // also stops a ride from leading back into it.
    if (rt::Ref<world::RideableObject> ride = rt::as<world::RideableObject>(o))
      if (ride->interior && ride->interior != mine)
        if (rt::Ref<world::Object> found = checkAreaForNPC(ride->interior, id)) return found;
  }
  return nullptr;
}

// The player's area is searched first, so with the same id in several areas the nearby one is
// returned. The other areas follow in the order of the map's keys.
rt::Ref<world::Object> Player::getNPC(const rt::String& id) {
  const rt::Ref<rt::Object> mine = area.lock();
  if (mine)
    if (rt::Ref<world::Object> found = checkAreaForNPC(mine, id)) return found;
  if (!areas || !areas->map) return nullptr;
  for (const rt::String& key : areas->map->keys()) {
    rt::Ref<world::Area> other = areas->map->get(key);
    if (!other || other.get() == mine.get()) continue;
    if (rt::Ref<world::Object> found = checkAreaForNPC(other, id)) return found;
  }
  return nullptr;
}

// Calls fn for each object of an area, and again for the interiors of its rides. The filter is
// asked once per area, interiors included; refusing an area also skips the rides inside it. A null
// filter admits everything.
void Player::checkAreaForObjects(const rt::Ref<rt::Object>& where, const rt::Ref<rt::Function>& fn,
                                 const rt::Ref<rt::Function>& filter) {
  rt::Ref<world::Area> at = rt::as<world::Area>(where);
  if (!at || !fn) return;
  if (filter && !rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(at)}).toBool()) return;
  if (!at->objects || !at->objects->objectList) return;
  const rt::Ref<rt::Object> mine = area.lock();
  // This refers to the area's own list and the length is read on every turn, so objects that fn
  // appends are visited as well.
  const auto list = at->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<world::Object> o = rt::as<world::Object>(list->get(i));
    if (!o) continue;
    rt::callFunction(rt::Dynamic(fn), {rt::Dynamic(o)});
    if (rt::Ref<world::RideableObject> ride = rt::as<world::RideableObject>(o))
      if (ride->interior && ride->interior != mine) checkAreaForObjects(ride->interior, fn, filter);
  }
}

void Player::getAllObjects(const rt::Ref<rt::Function>& fn, const rt::Ref<rt::Function>& filter) {
  const rt::Ref<rt::Object> mine = area.lock();
  if (mine) checkAreaForObjects(mine, fn, filter);
  if (!areas || !areas->map) return;
  for (const rt::String& key : areas->map->keys()) {
    rt::Ref<world::Area> other = areas->map->get(key);
    if (other && other.get() != mine.get()) checkAreaForObjects(other, fn, filter);
  }
}

// ---- looks ----

namespace {
// Each channel is 163, the number createSimpleSprite divides by, so this default leaves a beard's
// colours unchanged.
constexpr int32_t kGrey = 0xA3A3A3;

// Attribute names read on every animation change, built once.
const rt::String kAlwaysShowArms("alwaysShowArms"), kUnderwater("underwater"), kUnequip("unequip"),
    kHideArms("hideArms"), kViewHidden("viewHidden"), kSlotAttr("slot"), kWeaponSlot("weapon"),
    kShieldSlot("shield");

// False for a missing xml, which lets callers pass the result of itemXml without a test of their
// own.
bool attrIs(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, std::string_view value) {
  return xml && xml->get(name).view() == value;
}

rt::Ref<orvexfl::IXml> itemXml(const rt::Ref<item::Item>& it) {
  return it && it->info ? it->info->xml : nullptr;
}
}  // namespace

// Builds the sprite and returns it without storing it in renderer. Equipment, familiar and the
// "createRenderer" event all run before the caller has received it, so code there cannot count on
// finding it in that field.
rt::Ref<lerps::LerpSpriteBase> Player::createRenderer() {
  rt::Ref<Player> me(this);
  rt::Ref<lerps::LerpSpriteBase> r;
  if (isPlayer(true))
    r = rt::make<renderer::PlayerRenderer>(me);
  else
    r = rt::make<renderer::RemotePlayerRenderer>(me);
  // Ends a sound started by playSFX when the sprite leaves the stage, as nothing else here would
  // stop it then.
  r->addEventListener(rt::Atom("removedFromStage"), rt::self(this, &Player::stopSFX));
  if (equipment) equipment->init(rt::Dynamic(rt::Ref<Player>(this)));
  if (familiar) familiar->init();
  rt::Ref<Player> self(this);
  Main::runEvent(rt::String("createRenderer"), self, getXml(), rt::Dynamic(self), nullptr, nullptr, nullptr);
  return r;
}

// Draws the player's tile with the hair clipped or hidden as showHair asks. The hair offset
// belongs to the shared offsets map, so it is changed just for the drawing and put back
// afterwards.
rt::Ref<orvexfl::AutoTileBitmap> Player::makeTile() {
  if (!info) return nullptr;
  static const rt::String kHair("hair");
  rt::Ref<orvexfl::TileOffset> hair;
  if (offsets) {
    const rt::Ref<orvexfl::TileOffset>* found = offsets->find(kHair);
    hair = found ? *found : nullptr;
  }
  // With showHair at 0 or no hair offset, nothing is changed and nothing has to be restored.
  const bool clip = showHair != 0 && hair;
  if (clip) {
    hair->clipY = showHair;
    if (showHair == NO_HAIR) offsets->set(kHair, orvexfl::TileOffset::HIDDEN);
  }
  rt::Ref<orvexfl::AutoTileBitmap> tile;
  // If drawing throws, the hair must still be restored, or it would stay clipped or hidden in
  // every later use of these offsets.
  try {
    tile = info->makeTile(colors, offsets);
  } catch (...) {
    if (clip) {
      hair->clipY = 0;
      offsets->set(kHair, hair);
    }
    throw;
  }
  if (clip) {
    hair->clipY = 0;
    offsets->set(kHair, hair);
  }
  return tile;
}

// Makes a standalone animated figure without the hair clipping of makeTile. The beard is a child
// of the body, so it moves along with it, and takes the hair colour, or grey when none is set.
rt::Ref<tiles::render::StaticPlayAnimation> Player::createSimpleSprite(const rt::String& name) {
  rt::Ref<orvexfl::AutoTileBitmap> tile = info ? info->makeTile(colors, offsets) : nullptr;
  auto body = rt::make<tiles::render::StaticPlayAnimation>(rt::Ref<rt::Object>(tile), getAnim(name), 15, true, nullptr,
                                                           -0.5, -0.5);
  const rt::Dynamic beard = getBeardTile();
  if (!beard.isNull()) {
    auto b = rt::make<tiles::render::StaticPlayAnimation>(beard.as<rt::Object>(), getBeardAnim(name), 15, true,
                                                          nullptr, -0.5, -0.5);
    int32_t c = kGrey;
    if (colors)
      if (const int32_t* h = colors->find(rt::String("hair"))) c = *h;
    // Turns the colour into factors relative to the grey of 163: 0xA3 gives 1.0, 0x52 gives about
    // 0.5, and 0xFF gives about 1.56 and so brightens.
    auto ct = rt::make<platform::geom::ColorTransform>(((c >> 16) & 0xFF) / 163.0, ((c >> 8) & 0xFF) / 163.0,
                                                       (c & 0xFF) / 163.0);
    b->get_transform()->set_colorTransform(ct);
    body->addChild(b);
  }
  return body;
}

namespace {
rt::String animPrefix(const rt::Ref<orvexfl::IXml>& xml) {
  if (xml && xml->exists(rt::String("animation"))) return xml->get(rt::String("animation")) + rt::String(".");
  return rt::String("player.");
}
}  // namespace

// An attribute made for this animation wins over the prefix. For "idle" that is "idle_anim";
// without it the result is "player.idle", or "robot.idle" if the "animation" attribute is "robot".
rt::String Player::getAnim(const rt::String& name) {
  rt::Ref<orvexfl::IXml> xml = getXml();
  const rt::String key = name + rt::String("_anim");
  if (xml && xml->exists(key)) return xml->get(key);
  return animPrefix(xml) + name;
}

// Null stands for no beard to draw, be it that the player type has none, the offset is hidden or
// its tile is unknown.
rt::Dynamic Player::getBeardTile() {
  if (!info || !info->hasBeard || !offsets) return rt::Dynamic();
  const rt::Ref<orvexfl::TileOffset>* found = offsets->find(rt::String("beard"));
  rt::Ref<orvexfl::TileOffset> beard = found ? *found : nullptr;
  if (!beard || beard->hidden || beard->tile.isNull()) return rt::Dynamic();
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(beard->tile);
  if (!tile) return rt::Dynamic();
  if (beard->offset != 0) return rt::Dynamic(rt::make<tiles::render::TileOffsetRenderer>(rt::Dynamic(tile), beard->offset, 0));
  return rt::Dynamic(tile);
}

// Falls back step by step. "walk" is tried as "player.beard.walk", then "player.beard.idle" is
// used, and last "single", which is not checked for existence.
rt::String Player::getBeardAnim(const rt::String& name) {
  const rt::String base = animPrefix(getXml()) + rt::String("beard.");
  auto& anims = tiles::TileAnimation::anims;
  if (anims && anims->exists(base + name)) return base + name;
  if (anims && anims->exists(base + rt::String("idle"))) return base + rt::String("idle");
  return rt::String("single");
}

// The "armColor" attribute holds a key into the colours, not a colour. Without it the key is
// "skin", and a key that is not in the map gives grey.
int32_t Player::getArmColor() {
  rt::Ref<orvexfl::IXml> xml = getXml();
  const rt::String key = xml && xml->exists(rt::String("armColor")) ? xml->get(rt::String("armColor")) : rt::String("skin");
  if (colors)
    if (const int32_t* c = colors->find(key)) return *c;
  return kGrey;
}

// In a vehicle, both the position and the area are the vehicle's, so a player counts as under
// water when the vehicle is.
bool Player::centreUnderwater() {
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> at = rt::as<world::Area>(o->area.lock());
  if (!at) return false;
  const int32_t x = rt::floatToInt(std::floor(o->xPos / 16.0 + 0.5));
  const int32_t y = rt::floatToInt(std::floor(o->yTile / 16.0 + 0.5));
  return at->isWater(x, y);
}

// Returns 0 to hide the arms, 1 to show them, and 2 for a player with alwaysShowArms who is under
// water with a hand item that still counts there.
int32_t Player::showArms() {
  const bool underwater = centreUnderwater();
  const rt::String* const kHands[] = {&kWeaponSlot, &kShieldSlot};
  if (attrIs(getXml(), kAlwaysShowArms, "true")) {
    int32_t result = 1;
    for (const rt::String* slot : kHands) {
      rt::Ref<item::Item> used = equipment ? equipment->getItemUsed(*slot) : nullptr;
      rt::Ref<orvexfl::IXml> x = itemXml(used);
      // Under water an item counts only if it works there or cannot be unequipped; above water any
      // used item does.
      if (!used || !(!underwater || attrIs(x, kUnderwater, "true") || attrIs(x, kUnequip, "false"))) continue;
      // Returns at once, so a shield that hides the arms overrules the 2 already set for a weapon.
      if (attrIs(x, kHideArms, "true")) return 0;
      if (underwater) result = 2;
    }
    return result;
  }
  // Above water any item in either hand hides the arms, whether it is merely equipped or in use.
  if (!underwater) {
    for (const rt::String* slot : kHands)
      if (equipment && (equipment->getItem(*slot) || equipment->getItemUsed(*slot))) return 0;
    return 1;
  }
  // Under water the test is narrower: an ordinary weapon no longer hides the arms, as isVisible
  // does not show it there either.
  for (const rt::String* slot : kHands) {
    rt::Ref<orvexfl::IXml> x = itemXml(equipment ? equipment->getItemUsed(*slot) : nullptr);
    if (attrIs(x, kUnderwater, "true") || attrIs(x, kUnequip, "false")) return 0;
  }
  return 1;
}

// Both maps are stored before updateColors, so that it sees the new pair and not one new and one
// old.
void Player::updateSprite(const rt::Ref<rt::StringMap<int32_t>>& c, const rt::Ref<orvexfl::LayerManager::Offsets>& o) {
  colors = c;
  offsets = o;
  updateColors();
}

// Sets two flags. viewHiddenEq tells whether worn equipment hides the view, and viewHidden whether
// equipment or the area does, so the first must be written before the area is added to the flag.
void Player::updateHidden() {
  bool flag = false;
  if (equipment && equipment->slot_ids)
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      if (!worn || !worn->info) continue;
      rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(worn->getNameStr());
      // A mod that has the attribute decides alone, even when it says "false"; the item's own xml
      // is read only if the mod is silent.
      rt::Ref<orvexfl::IXml> from = mod && mod->exists(kViewHidden) ? mod : worn->info->xml;
      if (attrIs(from, kViewHidden, "true")) {
        flag = true;
        break;
      }
    }
  if (viewHiddenEq && viewHiddenEq->get().toBool() != flag) viewHiddenEq->set(rt::Dynamic(flag));
  // Silent lookup: a missing definition was reported when the area was
  // loaded or entered; joining it must not report it again.
  if (rt::Ref<world::Area> at = rt::as<world::Area>(area.lock()))
    if (attrIs(world::Generate::_get(at->id), kViewHidden, "true")) flag = true;
  if (viewHidden && viewHidden->get().toBool() != flag) viewHidden->set(rt::Dynamic(flag));
}

// Decides whether worn equipment is drawn. An item that cannot be unequipped always is, and so is
// everything above water. Below it, weapons and shields need underwater="true", while other slots
// are shown unless it is "false"; without the attribute, a sword disappears and a helmet stays.
bool Player::isVisible(const rt::Ref<item::ItemInfo>& def, bool underwater) {
  rt::Ref<orvexfl::IXml> x = def ? def->xml : nullptr;
  if (attrIs(x, kUnequip, "false")) return true;
  if (!underwater) return true;
  const rt::String slot = x ? x->get(kSlotAttr) : rt::String();
  if (slot.view() == "weapon" || slot.view() == "shield") return attrIs(x, kUnderwater, "true");
  return !attrIs(x, kUnderwater, "false");
}

bool Player::isBack() { return !isPlayer(true); }

rt::Ref<tiles::Frame> Player::getIconFrame() { return world::Object::getFrame(rt::String("player.idle")); }

namespace {
// Returns a reference into the vehicle or the player, so it is meant for immediate use and not for
// keeping past a change of vehicle.
const world::BaseObject& centreOf(const Player& p) {
  return p.vehicle ? static_cast<const world::BaseObject&>(*p.vehicle) : static_cast<const world::BaseObject&>(p);
}
}  // namespace

double Player::getVCenterX() {
  const world::BaseObject& o = centreOf(*this);
  return o.xPos + o._width / 2.0;
}

double Player::getVCenterY() {
  const world::BaseObject& o = centreOf(*this);
  // yTile + 16 is the bottom edge, and the centre lies half a height above it. With a yTile of 32
  // and a height of 24, the bottom is 48 and the result 36.
  return o.yTile + 16 - o._height + o._height / 2.0;
}

int32_t Player::getVTileX() { return rt::floatToInt(std::floor(centreOf(*this).xPos / 16.0 + 0.5)); }

int32_t Player::getVTileY() { return rt::floatToInt(std::floor(centreOf(*this).yTile / 16.0 + 0.5)); }

// ---- light, sounds and talk ----

int32_t Player::getLightRange() {
  static const rt::String sight("sight");
  return (info ? info->sight : 0) + statOrZero(sight);
}

// The "light" stat is used as a key into mod_lights, not as a brightness; a value without an entry
// gives null.
rt::Ref<world::LightInfo> Player::getModLight() {
  if (!info || !info->mod_lights) return nullptr;
  const rt::Ref<world::LightInfo>* l = info->mod_lights->find(statOrZero(rt::String("light")));
  return l ? *l : nullptr;
}

void Player::playSFX(const rt::String& name) {
  if (!isPlayer(true)) return;
  // Comes before the other tests, so a request that then fails, for an unknown name or a sprite
  // off the stage, still silences the sound that was playing.
  stopSFX();
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  if (!o->renderer || !o->renderer->stageRaw()) return;
  using orvexfl::adv::sound::Sound;
  const rt::String* path = !name.isNull() && Sound::sound ? Sound::sound->find(name) : nullptr;
  if (!path || path->isNull()) {
    channel = nullptr;
    return;
  }
  // A sound without a volume of its own plays at 1.0.
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(name) : nullptr;
  channel = orvexfl::adv::sound::SoundManager::playSFX(*path, true, v ? *v : 1.0);
}

void Player::stopSFX(const rt::Dynamic&) {
  if (!channel) return;
  rt::Ref<platform::media::SoundChannel> c = channel;
  // Cleared before stop is called, so a nested call finds no channel and returns.
  channel = nullptr;
  c->stop();
}

// Speech makes a sound only while text is revealed gradually; with TEXT_SPEED at 0 or below,
// nothing is started.
void Player::beginSpeak() {
  if (info && !info->talkSfx.isNull() && orvexfl::RevealText::TEXT_SPEED > 0) playSFX(info->talkSfx);
}

void Player::endSpeak() { stopSFX(); }

// The loop argument matters only on the way to the base class; a PlayerObjectRenderer gets just
// the name and the callback.
void Player::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop) {
  if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer)) {
    sprite->playAnimation(name, onComplete);
    return;
  }
  world::Object::playAnimation(name, onComplete, loop);
}

void Player::playAnimVehicle(const rt::String& name) {
  if (!vehicle) {
    if (rt::Ref<renderer::PlayerRendererBase> sprite = rt::as<renderer::PlayerRendererBase>(renderer))
      sprite->setAnimation(name);
    return;
  }
  rt::Ref<world::vehicle::VehicleRenderer> sprite = rt::as<world::vehicle::VehicleRenderer>(vehicle->renderer);
  // A vehicle without attack info keeps its current animation. The name is translated by the
  // vehicle's getAnim, whereas the player's sprite gets it unchanged.
  if (sprite && vehicle->getAttackInfo()) sprite->setAnimation(vehicle->getAnim(name));
}

void Player::updateMusic() {
  using orvexfl::adv::sound::Music;
  // During a storm the music is left alone, and a remote player must not change what the local one
  // hears.
  if (stormInProgress() || !area.lock() || !isPlayer(true) || !Music::current) return;
  Music::current->_update();
}

// ---- popups and the HUD ----

rt::Ref<ui::PlayerGUI> Player::getGUI() {
  rt::Ref<ui::PlayerGUI> hud = rt::as<ui::PlayerGUI>(gui);
  if (hud) return hud;
  // Only the first request gets this far. Keys without a storage object are filled in and
  // announced, and the update pass starts once they all exist, so the HUD built below finds
  // complete storages.
  if (storage) {
    for (const rt::String& id : storage->keys()) {
      if (storage->get(id)) continue;
      auto made = rt::make<item::Storage>(id, inventory);
      storage->set(id, made);
      dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(made)));
    }
    for (const rt::String& id : storage->keys())
      if (rt::Ref<item::Storage> s = storage->get(id)) s->update();
  }
  hud = rt::make<ui::PlayerGUI>(rt::Ref<rt::Object>(this));
  gui = hud;
  return hud;
}

void Player::refreshGUI() {
  // Does nothing while some GUI instance is active, so a HUD is not initialised over another.
  if (rt::Ref<ui::GUI> hud = rt::as<ui::GUI>(gui))
    if (!ui::GUI::instance) hud->init();
}

// gui keeps its reference, so a later getGUI returns this same object instead of building a new
// one.
void Player::destroyGUI() {
  if (rt::Ref<ui::GUI> hud = rt::as<ui::GUI>(gui)) hud->destroy();
}

// The channel is not kept, so this sound neither interrupts speech nor is stopped by stopSFX.
void Player::playItemSound() {
  using orvexfl::adv::sound::Sound;
  static const rt::String kItem("item");
  const rt::String* path = Sound::sound ? Sound::sound->find(kItem) : nullptr;
  if (!path || path->isNull()) return;
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(kItem) : nullptr;
  orvexfl::adv::sound::SoundManager::playSFX(*path, false, v ? *v : 1.0);
}

rt::Ref<ui::ItemPopup> Player::itemPopup(const rt::Ref<item::ItemInfo>& def, int32_t count, const rt::String& name,
                                         bool sound) {
  if (!isPlayer(true)) return nullptr;
  // A custom name needs an item to carry it, so a temporary one with count 0 is made; the number
  // shown comes from the count passed to the popup.
  const rt::Dynamic shown = name.isNull() ? rt::Dynamic(def) : rt::Dynamic(rt::make<item::Item>(def, 0, name));
  auto popup = rt::make<ui::ItemPopup>(shown, count);
  if (sound) playItemSound();
  return popup;
}

// Null for a remote player or a missing list. The sound plays once for the whole list, not once
// per item.
rt::Ref<ui::ItemPopup> Player::multiItemPopup(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& items, bool sound) {
  if (!isPlayer(true) || !items) return nullptr;
  rt::Ref<ui::ItemPopup> last = ui::MultiItemPopup::show(rt::Dynamic(items), items->length());
  if (sound) playItemSound();
  return last;
}

// Needs the application's container as the menu's parent, and does nothing while there is none.
void Player::showOptions() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container) return;
  auto menu = rt::make<ui::Options>(rt::Ref<rt::Object>(app->container), true);
  app->container->addDisplay(menu, 2, false);
}

}  // namespace mining
