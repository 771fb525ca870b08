/*
 * Turns a player's step into a push of the cart along its rails. onPlayerMove works out where the
 * cart would go, gives up if another cart is there, and asks canEnterTile about the cell ahead
 * before rollTo moves the cart and turns its wheels. Steps of remote players enter through
 * moveRemotePlayer and take the same path. createRenderer supplies the animated picture whose
 * frame rollTo advances.
 */
#include "mining/world/Minecart.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::world {

namespace {

const rt::String& kRail() {
  static const rt::String s("rail");
  return s;
}

// The lead cell of a push along one axis from pixel p.
int32_t lead(double p, double d) {
  // Gives the first cell beyond the cart in the direction of d. At p = 40 the cart covers cells 2
  // and 3, so a push to the left yields 1 and a push to the right yields 4. Without movement it is
  // the nearest cell.
  if (d < 0) return static_cast<int32_t>(std::floor(p / 16 - 1));
  if (d > 0) return static_cast<int32_t>(std::ceil(p / 16 + 1));
  return static_cast<int32_t>(std::floor(p / 16 + 0.5));
}

int32_t sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t roundToInt(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The tile of a name, or null (an unregistered name is reported).
rt::Ref<tiles::Tile> named(const rt::String& id) { return id.isNull() ? nullptr : tiles::Tile::get(id); }

}  // namespace

Minecart::Minecart(const rt::Ref<ObjectInfo>& def, double x, double y) { construct(def, x, y); }

// Null both when there is no item definition and when the definition names no rail; canEnterTile
// treats the two alike.
rt::String Minecart::railKind() {
  rt::Ref<item::ItemInfo> i = itemInfo();
  return i && i->xml ? i->xml->get(kRail()) : rt::String();
}

int32_t Minecart::getLayer() { return ObjectLayer::NPC_LAYER; }

// With kind set the cart never claims priority; otherwise the inherited rule decides.
bool Minecart::hasPriority(const rt::Ref<rt::Object>& player, bool kind) {
  return kind ? false : Object::hasPriority(player, kind);
}

rt::Ref<platform::geom::Rectangle> Minecart::getHitbox(bool) {
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // The result is the object's own rectangle, rewritten by each call, so a caller that wants to
  // keep the values needs a copy.
  rectangle->setTo(b->x, b->y - REACH, b->width, b->height + 2 * REACH);
  if (info) info->modifyHitbox(rectangle);
  return rectangle;
}

bool Minecart::intersects(const rt::Ref<platform::geom::Rectangle>& r, double ratio) {
  if (!r) rt::throwNullReference();
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // The same enlarged box as in getHitbox, but held in locals, so the shared rectangle stays
  // untouched and the definition's hitbox change is not applied.
  const double gx = b->x, gy = b->y - REACH, gw = b->width, gh = b->height + 2 * REACH;
  const double w = std::min(gx + gw, r->x + r->width) - std::max(gx, r->x);
  const double h = std::min(gy + gh, r->y + r->height) - std::max(gy, r->y);
  // Boxes that merely touch have an overlap of 0 and do not intersect.
  if (w <= 0 || h <= 0) return false;
  if (ratio <= 0) return true;
  // The overlap is measured against the smaller width times the smaller height. A 16 x 32 cart box
  // against a 16 x 16 one at ratio 0.5 needs 16 * 0.5 * 16 = 128 square pixels.
  return w * h >= std::min(gw, r->width) * ratio * std::min(gh, r->height);
}

bool Minecart::canEnterTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  // A zero in bits 8 to 15 of the cell ends the test before any tile is looked up.
  const int32_t c = (a->cellAt(tx, ty) >> 8) & 0xFF;
  if (c == 0) return false;
  tiles::Tile* tile = a->tileAt(tx, ty, 1);
  if (!tile) return false;
  rt::Ref<orvexfl::IXml> ore = Area::getOre(tile->id);
  if (!ore) return false;
  const rt::String theirs = ore->get(kRail()), mine = railKind();
  if (theirs.isNull() || mine.isNull()) return theirs.isNull() && mine.isNull();
  return theirs == mine;
}

void Minecart::onPlayerMove(const rt::Dynamic& who, const rt::Dynamic& dxv, const rt::Dynamic& dyv,
                            const rt::Dynamic& deltav) {
  rt::Ref<Area> a = getArea();
  rt::Ref<BaseObject> player = who.as<BaseObject>();
  if (!a || !player) return;
  const double dx = dxv.toFloat(), dy = dyv.toFloat(), delta = deltav.toFloat();
  rt::Ref<platform::geom::Rectangle> pb = player->getBounds();
  // The centre of the player as it will be after the step; the cart's edge is lined up with it
  // below.
  const double cx = pb->x + pb->width / 2 + dx, cy = pb->y + pb->height / 2 + dy;
  const rt::Ref<platform::geom::Rectangle> bounds = getBounds()->clone();
  const platform::geom::Rectangle& r = *bounds;
  // The axis that is not pushed snaps to the nearest multiple of 16, which holds the cart on its
  // rail line: a yTile of 37 becomes 32.
  const int32_t sx = roundToInt(xPos / 16.0) * 16, sy = roundToInt(yTile / 16.0) * 16;
  int32_t nx, ny;
  // The cart's trailing edge is moved to the player's centre. With the left edge at 100 and the
  // centre at 103 the cart goes 3 pixels right. The horizontal cases come first, so in a diagonal
  // step they win over the vertical ones.
  if (dx > 0 && cx > r.x) {
    nx = xPos + roundToInt(cx - r.x);
    ny = sy;
  } else if (dx < 0 && r.x + r.width > cx) {
    nx = xPos + roundToInt(cx - (r.x + r.width));
    ny = sy;
  } else if (dy > 0 && r.y < cy) {
    ny = yTile + roundToInt(cy - r.y);
    nx = sx;
  } else if (dy < 0 && r.y + r.height > cy) {
    ny = yTile + roundToInt(cy - (r.y + r.height));
    nx = sx;
  } else {
    return;
  }
  // Another minecart where the cart would be stops it; other objects do not.
  auto moved = rt::make<platform::geom::Rectangle>(nx, ny, r.width, r.height);
  bool blocked = false;
  a->objects->getObjects(*moved, [&](const rt::Ref<orvex::pack::Boundable>& b, const auto&) {
    if (b.get() != this && dynamic_cast<Minecart*>(b.get())) blocked = true;
    return blocked;
  });
  if (blocked) return;
  int32_t k = lead(xPos, dx), n = lead(yTile, dy);
  const int32_t px = roundToInt(player->xPos / 16.0), py = roundToInt(player->yTile / 16.0);
  rt::Ref<Area> pa = player->getArea();
  auto free = [&](int32_t tx, int32_t ty) {
    // A negative block id is read as nothing standing in the way between the player's cell and the
    // tested one.
    return canEnterTile(tx, ty) && mining::Player::_getTileBlockId(pa, px, py, tx, ty) < 0;
  };
  if (free(k, n)) {
    rollTo(nx, ny, delta);
    return;
  }
  // The cell ahead is closed, so the cell just before it is tried and the cart comes to rest
  // exactly on it. Pushed right from xPos 40, the lead cell 4 fails, cell 3 is tested and the cart
  // stops at 48.
  k -= sign(dx);
  n -= sign(dy);
  if (free(k, n)) rollTo(dx != 0 ? 16 * k : nx, dy != 0 ? 16 * n : ny, delta);
}

bool Minecart::moveRemotePlayer(const rt::Dynamic& player, const rt::Dynamic& dx, const rt::Dynamic& dy) {
  // The caller of this method passes no delta, so the current frame time turns the wheels.
  onPlayerMove(player, dx, dy, rt::Dynamic(orvexfl::OrvexFL::frameTime));
  return false;
}

void Minecart::rollTo(int32_t x, int32_t y, double delta) {
  {
    // The inner block ends this scope right after setPosition, so it covers the move and nothing
    // else.
    orvexfl::transition::ActionKeyScope notLocal(false);
    setPosition(x, y);
  }
  // Adds to the current frame, so the wheels go on from where the last push left them. A renderer
  // of another type is left alone.
  if (auto wheels = rt::as<tiles::render::TileAnimationRenderer>(renderer)) wheels->setFrame(wheels->frame + delta, true);
}

void Minecart::playAnimation(const rt::String&, const rt::Ref<rt::Function>& callback, bool) {
  if (callback) callback->call(rt::Args());
}

rt::Ref<lerps::LerpSpriteBase> Minecart::createRenderer() {
  static const rt::String kT("t"), kIcon("icon"), kAnimation("animation"), kSingle("single");
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<item::ItemInfo> i = itemInfo();
  const rt::String params = d ? d->itemName() : rt::String();
  rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(params);
  // The display tile as the item object finds it, without an empty stand-in.
  rt::Ref<tiles::Tile> tile = d ? named(d->tile) : nullptr;
  // Recorded before the fallbacks fill tile in. Only a cart without a tile of its own takes the
  // item's animation and tint.
  const bool own = static_cast<bool>(tile);
  // The first source that yields a tile wins: the item's "t" parameter, then the icon of the mod,
  // then the icon of the item definition.
  if (!tile) tile = named(item::ItemInfo::getParameter(params, kT));
  if (!tile && mod) tile = named(mod->get(kIcon));
  if (!tile && i && i->xml) tile = named(i->xml->get(kIcon));
  rt::String anim = d ? d->animation : rt::String();
  if (!own) {
    // An animation named by the mod goes before the item's. If the name is not found, the
    // animation of the object definition stays.
    const rt::String name = mod && mod->exists(kAnimation) ? mod->get(kAnimation) : (i ? i->animation : rt::String());
    if (!name.isNull())
      if (rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(name)) anim = a->id;
  }
  if (anim.isNull()) anim = kSingle;
  auto sprite = rt::make<tiles::render::TileAnimationRenderer>(rt::Ref<rt::Object>(tile), 10);
  sprite->setAnimation(anim, -0.5, 0);
  // The child count is checked because the tint goes to the first child, and the sprite may have
  // none.
  if (!own && i && sprite->get_numChildren() > 0) i->tint(sprite->getChildAt(0), params);
  return sprite;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Minecart, "com.tamsinvoll.mining.world.Minecart", mining::world::StorehouseObject)
void mining::world::Minecart::__reflect(rt::ClassBuilder<Minecart>& b) {
  using T = Minecart;
  b.construct<rt::Ref<ObjectInfo>, double, double>()
      .method("railKind", &T::railKind)
      .method("canEnterTile", &T::canEnterTile)
      .method("getLayer", &T::getLayer);
}
