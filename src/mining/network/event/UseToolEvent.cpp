/*
 * Shows another player's tool use on this game: `write` and `read` carry the tool, an optional
 * tile projectile and, for mining, a target, and `fire` passes the player to `play`. `play` ends a
 * use still shown, equips the tool, starts its sounds and, for the pickaxe slot, a dig on the
 * area's renderer. A fishing tool leaves a callback on the player's renderer, which later leads to
 * `fish`. The body has optional parts, so both directions must branch on the same conditions.
 */
#include "mining/network/event/UseToolEvent.hpp"

#include <cmath>
#include <cstdlib>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/event/usetoolevent/FakeFishing.hpp"
#include "mining/network/event/usetoolevent/Proj.hpp"
#include "mining/network/event/usetoolevent/ToolDig.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/IProjectile.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::event {

namespace {

// Field 4: the whiteness rounded, plus 1, negated for a glowing picture, so
// that it is never 0 and its sign always carries the glow. A whiteness the
// field cannot hold (or no number) is handed on out of range, so the write
// fails with the stream's overflow error.
int32_t whitenessField(double white, bool glow) {
  // A whiteness of 254.6 rounds to 255 and becomes 256, or -256 when glowing; `read` undoes this
  // with abs(-256) - 1 = 255 and takes the glow from the sign.
  double v = std::floor(white + 0.5) + 1;
  if (glow) v = -v;
  // The test is negated so that NaN, which fails every comparison, lands here too. It must precede
  // the cast, which is undefined for a double outside the int range. 0x8000 is 32768, one past the
  // largest i16.
  if (!(v >= -32768.0 && v <= 32767.0)) return 0x8000;
  return static_cast<int32_t>(v);
}

}  // namespace

UseToolEvent::UseToolEvent(rt::String user, rt::Ref<item::ItemInfo> tool, rt::Ref<rt::Object> projectile,
                           rt::String name, rt::String slot, int32_t tx, int32_t ty, int32_t dx, int32_t dy)
    : PlayerChannelEvent(std::move(user)),
      tool(std::move(tool)),
      projectile(std::move(projectile)),
      name(std::move(name)),
      slot(std::move(slot)),
      tx(tx),
      ty(ty),
      dx(dx),
      dy(dy) {}

// This decides in both `write` and `read` whether the target fields are in the body, so both games
// must agree on it.
bool UseToolEvent::isMining(const rt::String& slot) { return !slot.isNull() && slot.view() == "pickaxe"; }

void UseToolEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  if (!tool) {
    // A null tool id ends the body; `read` stops at the same point.
    out->writeStr(rt::String());
    return;
  }
  out->writeStr(tool->id);
  auto* shot = dynamic_cast<renderer::IProjectile*>(projectile.get());
  rt::Ref<tiles::Tile> tile = shot ? rt::as<tiles::Tile>(shot->getTile()) : nullptr;
  // A projectile that is not a tile with an id is sent as a null id, so the receiver shows the use
  // without it.
  if (tile && !tile->id.isNull()) {
    out->writeStr(tile->id);
    out->writeUInt24(shot->getColor());
    out->writeInt16(whitenessField(shot->getWhite(), shot->isGlow()));
  } else {
    out->writeStr(rt::String());
  }
  out->writeStr(name);
  out->writeStr(slot);
  if (!isMining(slot)) return;
  out->writeInt16(tx);
  out->writeInt16(ty);
  out->writeInt8(dx);
  out->writeInt8(dy);
}

void UseToolEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  // Every field is reset first because the body may end early, and a reused event would otherwise
  // keep values from its previous message.
  valid = true;
  tool = nullptr;
  projectile = nullptr;
  name = rt::String();
  slot = rt::String();
  tx = ty = dx = dy = 0;
  const rt::String id = in->readStr();
  if (id.isNull()) return;
  // Looked up directly: an unknown id reports nothing, it only makes the
  // event invalid, and the rest of the body is still read.
  tool = item::ItemInfo::_get(id);
  if (!tool) valid = false;
  const rt::String tileId = in->readStr();
  if (!tileId.isNull()) {
    rt::Ref<tiles::Tile> tile = tiles::Tile::_get(tileId);
    // Color and whiteness are read even when the tile is unknown, since skipping them would shift
    // every later field. Unlike an unknown tool, an unknown tile leaves the event valid.
    const int32_t color = in->readUInt24();
    const int32_t v = in->readInt16();
    if (tile) projectile = rt::make<_UseToolEvent::Proj>(tile, color, std::abs(v) - 1, v < 0);
  }
  name = in->readStr();
  slot = in->readStr();
  if (!isMining(slot)) return;
  tx = in->readInt16();
  ty = in->readInt16();
  dx = in->readInt8();
  dy = in->readInt8();
}

void UseToolEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) { play(player); }

void UseToolEvent::play(const rt::Ref<mining::Player>& player) {
  rt::Ref<renderer::PlayerObjectRenderer> r = player ? rt::as<renderer::PlayerObjectRenderer>(player->renderer) : nullptr;
  if (!r) return;
  // A use still shown (its end was lost or superseded) ends first.
  if (r->sprite && r->sprite->locked) {
    // The old callback is dropped before the animation and equipment are reset, so neither step
    // can set off the previous use's ending.
    r->equipComplete = nullptr;
    r->setAnimation(rt::String("idle"));
    r->clearEquipment();
  }
  rt::String loop;
  if (tool) {
    static const rt::String MINE_LOOP("mineLoop"), LOOP("loop"), SFX("sfx"), SWING("swing"), FISHING("fishing");
    rt::Ref<item::ItemMutable> itemName;
    if (!name.isNull())
      itemName = rt::make<item::ItemMutable>(
          rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(""))), name);
    r->useTool(tool, projectile, itemName, slot);
    const rt::Ref<orvexfl::IXml>& xml = tool->xml;
    // Mining prefers "mineLoop" and falls back to "loop"; other slots go straight to "loop".
    if (xml) loop = isMining(slot) && xml->exists(MINE_LOOP) ? xml->get(MINE_LOOP) : xml->get(LOOP);
    // The tool's sound, at the sprite, only for a player on the area shown.
    auto onScreen = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
    rt::Ref<rt::Object> where = player->currentArea();
    if (xml && onScreen && where && onScreen->area.get() == where.get()) {
      // An explicit "sfx" entry wins over the resolved "swing" sound.
      const rt::String sound = xml->exists(SFX) ? xml->get(SFX)
                                                : orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(xml), SWING);
      if (!sound.isNull()) renderer::SoundSink::playLoc(sound, r);
    }
    if (xml && xml->exists(FISHING)) {
      // The player's renderer stores this callback, so a strong reference to the player would
      // close a cycle. The event itself is held strongly, to be there when the use ends; if the
      // player is gone by then, nothing happens.
      rt::WeakRef<mining::Player> who(player);
      r->equipComplete = rt::fn([self = rt::Ref<UseToolEvent>(this), who](bool cleared) {
        if (rt::Ref<mining::Player> p = who.lock()) self->fish(p, cleared);
      });
    } else {
      r->equipComplete = rt::bind(this, &UseToolEvent::nothing);
    }
    if (isMining(slot)) {
      // The dig needs a renderer to draw on, so without an area or its renderer only the tool use
      // is shown.
      rt::Ref<world::Area> area = player->getArea();
      if (area && area->renderer)
        _UseToolEvent::ToolDig::start(player, tool, name, area->renderer, r, tx, ty, dx, dy);
    }
  }
  // Also reached without a tool; `loop` is then null.
  r->setLoopSfx(loop, true);
}

void UseToolEvent::fish(const rt::Ref<mining::Player>& player, bool cleared) {
  rt::Ref<renderer::PlayerRendererBase> r = player ? rt::as<renderer::PlayerRendererBase>(player->renderer) : nullptr;
  if (!r) return;
  rt::Ref<world::Area> area = player->getArea();
  // A use that was cleared starts no fishing.
  if (!area || cleared) return;
  // The tile in front of the player.
  const double sx = r->get_scaleX();
  const int32_t s = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
  // Positions are divided by 16 and rounded to the nearest tile. At xPos 40, 2.5 rounds up to 3; a
  // positive scale faces left and gives column 2, a negative one gives column 4.
  const int32_t column = static_cast<int32_t>(std::floor(player->xPos / 16.0 + 0.5)) - s;
  const int32_t row = static_cast<int32_t>(std::floor(player->yTile / 16.0 + 0.5));
  const int32_t answer = area->isFishable(column, row);
  // -1 means no fishing at this tile; of the other answers, 1 is passed on as true and the rest as
  // false.
  if (answer == -1) return;
  _UseToolEvent::FakeFishing::start(r, answer == 1);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UseToolEvent, "com.tamsinvoll.mining.network.event.UseToolEvent",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::UseToolEvent::__reflect(rt::ClassBuilder<UseToolEvent>& b) {
  using E = UseToolEvent;
  b.ctor<rt::String, rt::Ref<item::ItemInfo>, rt::Ref<rt::Object>, rt::String, rt::String, int32_t, int32_t, int32_t,
         int32_t>(rt::opt(0), rt::opt(0), rt::opt(0), rt::opt(0))
      .field("tool", &E::tool)
      .field("projectile", &E::projectile)
      .field("name", &E::name)
      .field("slot", &E::slot)
      .field("tx", &E::tx)
      .field("ty", &E::ty)
      .field("dx", &E::dx)
      .field("dy", &E::dy)
      .field("valid", &E::valid)
      .method("play", &E::play)
      .method("fish", &E::fish)
      .method("nothing", &E::nothing)
      .staticMethod("isMining", &E::isMining)
      .staticValue("CODE", E::CODE);
}
