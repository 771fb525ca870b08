// The projectile's network record (full and short form) and the reader of
// projectile entries in old area records.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mining/Main.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

constexpr int32_t SHORT_FORM = 0xFFFF;

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

bool sameText(const rt::String& a, const rt::String& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return a == b;
}

rt::String textOf(const rt::Ref<rt::Object>& xml) { return xml ? xml->toString() : rt::String(); }

void remember(const rt::Ref<world::Object>& spawner, const rt::Ref<Projectile>& p) {
  spawner->__last_projectile = p;
  spawner->__last_projectile_time = Main::time();
  spawner->__last_projectile_id = Projectile::__last_projectile_id;
}

}  // namespace

bool Projectile::canReuse(const rt::Ref<rt::Object>& lastObject, int32_t lastId, double lastTime) {
  Projectile* last = dynamic_cast<Projectile*>(lastObject.get());
  if (!last || lastId != __last_projectile_id) return false;
  // A shot received from another game stands for what that game's cache
  // holds, not for what the receivers of this game hold.
  if (last->__received) return false;
  // The values first, the clock last: a shot of another kind is told apart
  // without reading the clock.
  return sameText(last->tile, tile) && sameText(last->animation, animation) && last->damage == damage &&
         last->cut == cut && last->spirit == spirit && last->fullRange == fullRange &&
         last->element.get() == element.get() && last->color == color && last->colorScale == colorScale &&
         last->frames == frames && last->scale == scale && last->scaleTo == scaleTo && last->rotate == rotate &&
         last->overlap == overlap && last->width == width && last->height == height &&
         sameText(last->fire_sfx, fire_sfx) && sameText(last->hit_sfx, hit_sfx) && last->knockback == knockback &&
         last->steal == steal && sameText(last->hitEffect, hitEffect) && Main::time() <= lastTime + REUSE_SECONDS;
}

void Projectile::write(const rt::Ref<rt::io::Output>& o) {
  if (!o) rt::throwNullReference();
  rt::Ref<world::Object> s = spawner.lock();
  // A received shot is passed on in full: the receivers' caches need not
  // hold what this game's cache holds.
  if (s && !__received && canReuse(s->__last_projectile, s->__last_projectile_id, s->__last_projectile_time)) {
    o->writeUInt16(SHORT_FORM);
  } else {
    // The tile's length takes the place of the short form's mark, so a shot
    // without tile writes the empty text.
    o->writeStr(tile.isNull() ? rt::String("") : tile);
    o->writeStr(animation);
    // The bytes hold 0..255; stronger shots arrive at full strength.
    o->writeByte(clampInt(damage, 0, 255));
    o->writeByte(clampInt(cut, 0, 255));
    o->writeByte(clampInt(spirit, 0, 255));
    o->writeFloat(fullRange);
    o->writeStr(element ? element->id : rt::String());
    o->writeInt32(color);
    o->writeFloat(colorScale);
    o->writeByte(frames & 0xFF);
    o->writeByte(rt::floatToInt(std::floor(fps + 0.5)) & 0xFF);
    o->writeFloat(scale);
    o->writeFloat(scaleTo);
    o->writeFloat(rotate);
    o->writeFloat(overlap);
    o->writeUInt16(width);
    o->writeUInt16(height);
    o->writeStr(fire_sfx);
    o->writeStr(hit_sfx);
    o->writeInt8(clampInt(knockback, -128, 127));
    o->writeFloat(steal);
    o->writeStr(hitEffect);
    if (light.get() != __lightTextOf.get()) {
      __lightText = light ? textOf(light->xml) : rt::String();
      __lightTextOf = light;
    }
    o->writeStr(__lightText);
    if (s) remember(s, rt::Ref<Projectile>(this));
  }
  o->writeFloat(dx);
  o->writeFloat(dy);
  o->writeInt32(xPos);
  o->writeInt32(yPos);
  o->writeByte(flags & 0xFF);
}

namespace {
// A number a peer sent that is no finite number (NaN, infinite) counts as the
// field's default: a shot with such a range, speed or scale would fly forever
// or nowhere. The scale target may be NaN on purpose (no scaling) and is kept.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

rt::Ref<Projectile> Projectile::read(const rt::Ref<world::Object>& spawner, const rt::Ref<rt::io::Input>& in, int32_t) {
  if (!in) rt::throwNullReference();
  const int32_t length = in->readUInt16();
  auto p = rt::make<Projectile>(rt::EmptyTag{});
  if (length != SHORT_FORM) {
    const rt::String t = in->readString(length);
    p->tile = t.empty() ? rt::String() : t;
    p->animation = in->readStr();
    p->damage = in->readByte();
    p->cut = in->readByte();
    p->spirit = in->readByte();
    p->fullRange = finiteOr(in->readFloat(), 0);
    const rt::String elementId = in->readStr();
    p->element = elementId.isNull() ? nullptr : Element::get(elementId);
    p->color = in->readInt32();
    p->colorScale = finiteOr(in->readFloat(), 1);
    p->frames = in->readByte();
    p->fps = in->readByte();
    p->scale = finiteOr(in->readFloat(), 0);
    p->scaleTo = in->readFloat();
    // NaN means "no growth"; an infinite scale is taken as that too.
    if (std::isinf(p->scaleTo)) p->scaleTo = std::numeric_limits<double>::quiet_NaN();
    p->rotate = finiteOr(in->readFloat(), 0);
    p->overlap = finiteOr(in->readFloat(), 0.5);
    p->width = in->readUInt16();
    p->height = in->readUInt16();
    p->fire_sfx = in->readStr();
    p->hit_sfx = in->readStr();
    p->knockback = in->readInt8();
    p->steal = finiteOr(in->readFloat(), 0);
    p->hitEffect = in->readStr();
    const rt::String lightText = in->readStr();
    // The light of the spawner's previous full record, or the one before
    // that differed from it, when it is the same.
    Projectile* previous = spawner ? dynamic_cast<Projectile*>(spawner->__last_projectile.get()) : nullptr;
    if (!lightText.isNull() && previous && previous->light &&
        previous->__lightTextOf.get() == previous->light.get() && previous->__lightText == lightText) {
      p->light = previous->light;
    } else if (!lightText.isNull() && previous && previous->__recentLight && previous->__recentLightText == lightText) {
      p->light = previous->__recentLight;
    } else if (!lightText.isNull()) {
      try {
        p->light = rt::make<LightInfo>(rt::Ref<rt::Object>(rt::Xml::parseElement(lightText)));
      } catch (const rt::Throw& e) {
        RT_TRACE(rt::Dynamic(rt::String("Projectile light ignored: " + e.value().toString().std())));
      }
    }
    if (p->light) {
      p->__lightText = lightText;
      p->__lightTextOf = p->light;
    }
    // Remember the latest light of this spawner other than p's own (one
    // reference, never a chain of shots).
    if (previous && previous->light && previous->light.get() != p->light.get() &&
        previous->__lightTextOf.get() == previous->light.get()) {
      p->__recentLight = previous->light;
      p->__recentLightText = previous->__lightText;
    } else if (previous && previous->__recentLight.get() != p->light.get()) {
      p->__recentLight = previous->__recentLight;
      p->__recentLightText = previous->__recentLightText;
    }
    if (spawner) remember(spawner, p);
  } else {
    Projectile* last = spawner ? dynamic_cast<Projectile*>(spawner->__last_projectile.get()) : nullptr;
    if (!last) return nullptr;
    p->tile = last->tile;
    p->animation = last->animation;
    p->damage = last->damage;
    p->cut = last->cut;
    p->spirit = last->spirit;
    p->fullRange = last->fullRange;
    p->element = last->element;
    p->color = last->color;
    p->colorScale = last->colorScale;
    p->frames = last->frames;
    p->fps = last->fps;
    p->scale = last->scale;
    p->scaleTo = last->scaleTo;
    p->rotate = last->rotate;
    p->overlap = last->overlap;
    p->width = last->width;
    p->height = last->height;
    p->fire_sfx = last->fire_sfx;
    p->hit_sfx = last->hit_sfx;
    p->light = last->light;
    p->__lightText = last->__lightText;
    p->__lightTextOf = last->__lightTextOf;
    p->knockback = last->knockback;
    p->steal = last->steal;
    p->hitEffect = last->hitEffect;
  }
  p->spawner = spawner;
  p->__is_action_key = false;
  p->__received = true;
  p->delay = 0;
  p->dx = finiteOr(in->readFloat(), 0);
  p->dy = finiteOr(in->readFloat(), 0);
  p->xPos = in->readInt32();
  p->yPos = in->readInt32();
  p->flags = in->readByte();
  p->range = p->fullRange;
  p->breakPower = 1;
  return p;
}

bool Projectile::load(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (!in) rt::throwNullReference();
  const int32_t length = in->readUInt16();
  if (length == SHORT_FORM) return false;
  in->readString(length);
  in->readUInt16();
  if (version >= 21) {
    in->readInt32();
    in->readInt32();
  } else {
    in->readInt16();
    in->readInt16();
  }
  return true;
}

}  // namespace mining::world
