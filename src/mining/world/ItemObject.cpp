/*
 * Puts an inventory item into the world as an object that can be drawn, hovered over, operated and
 * collected again. Most answers are derived on demand from the definition through `getInfo` and
 * `itemInfo`, and either may be null. The light is placed from the object's position, then follows
 * it through area entry, moves and removal. Operating runs the item's event first and `doOperate`
 * as its completion, which reaches `doCollect` directly or through a window's button. A sprite can
 * outlive its object in a pool keyed by look, which `keepSprite` fills and `createRenderer` and
 * `dropKept` empty.
 */
#include "mining/world/ItemObject.hpp"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "controls/ClickableWindow.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemIconUpdater.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/SpiritLerpFL.hpp"
#include "mining/renderer/SpiritRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ByName.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

namespace mining::world {

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// `kSpirit` has two uses: the value of an item's "renderer" attribute, and the name of an
// attribute on a mover's definition in `isBlocking`.
const rt::String kRenderer("renderer"), kSpirit("spirit"), kTrue("true"), kPassFence("passFence"),
    kTooltip("tooltip"), kIcon("icon"), kAnimation("animation"), kCraft("craft"), kRepair("repair"),
    kSingle("single"), kT("t");

// Windows and prompts of placed objects go to this layer of the game's UI.
constexpr int32_t kWindowLayer = 2;
// A placed object's tile animations play at this many frames a second.
constexpr double kFrameRate = 10;
// The height a placed object without a tile is drawn with.
constexpr int32_t kDefaultHeight = 10;

// The tile registered under `id`; an id that is not registered is logged
// ("No Tile found: ") by the registry and gives null.
rt::Ref<tiles::Tile> lookupTile(const rt::String& id) {
  // Having no tile id is an ordinary case, so it ends here and does not reach the registry's log.
  if (id.isNull()) return nullptr;
  return tiles::Tile::get(id);
}

// 0 when any link from the tile to its sheet is missing; `createRenderer` then leaves the icon
// uncentred at the sprite's origin.
int32_t sheetWidth(const rt::Ref<tiles::Tile>& t) {
  return t && t->base && t->base->sheet ? t->base->sheet->tileWidth : 0;
}

// 0 under the same conditions as the width; `moveRenderer` then puts the sprite's y on the cell's
// bottom edge.
int32_t sheetHeight(const rt::Ref<tiles::Tile>& t) {
  return t && t->base && t->base->sheet ? t->base->sheet->tileHeight : 0;
}

// Null without a running game, and also when the game's player is not a `mining::Player`.
rt::Ref<mining::Player> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::current();
  return app ? rt::as<mining::Player>(app->player) : nullptr;
}

void showOnWindowLayer(const rt::Ref<platform::display::DisplayObject>& d) {
  if (!d || !orvexfl::Application::instance) return;
  if (rt::Ref<orvexfl::ContainerSprite> c = orvexfl::Application::instance->container) c->addDisplay(d, kWindowLayer);
}

// Runs the item's event `name` for the player with this object, then
// `onComplete` (at once when the item has no such event). The variables, the
// standard ones and the object's area, are made only for an event that exists.
void runItemEvent(ItemObject& o, const rt::String& name, const rt::Ref<rt::Object>& player,
                  const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<item::ItemInfo> i = o.itemInfo();
  if (!i) {
    // Without an item definition there is no event to wait for. The completion has to run here, or
    // operating such an object would do nothing.
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  rt::Ref<rt::DynStringMap> vars;
  // `vars` stays null when the definition cannot have the event, which spares building the map on
  // every hover over a plain item.
  if (i->xml && mining::Main::mayHaveEvent(i->xml, name)) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("area"), rt::Dynamic(o.get_area()));
  }
  i->runEvent(name, player, rt::Dynamic(rt::Ref<ItemObject>(&o)), onComplete, vars, nullptr);
}

}  // namespace

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> ItemObject::collected;
rt::Ref<rt::Object> ItemObject::emptyTile;
rt::Ref<rt::Object> ItemObject::scrollUI;

// While a constructor runs, virtual calls resolve to the class being constructed, so `construct`
// reaches this class's `getLight` here. A kind that replaces `getLight` therefore has to be built
// empty first and then given to `construct`.
ItemObject::ItemObject(const rt::Ref<ObjectInfo>& def, double x, double y) { construct(def, x, y); }

void ItemObject::construct(const rt::Ref<ObjectInfo>& def, double x, double y) {
  info = def;
  xPos = rt::floatToInt(x);
  yTile = rt::floatToInt(y);
  health = 0;
  // This comes last because `makeLight` reads `xPos` and `yTile`; made earlier, the light would
  // stand at the wrong place.
  if (rt::Ref<LightInfo> l = getLight(def)) light = makeLight(l);
}

rt::Ref<ItemObjectInfo> ItemObject::getInfo() { return rt::as<ItemObjectInfo>(info); }

rt::Ref<item::ItemInfo> ItemObject::itemInfo() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  return d ? d->itemInfo() : nullptr;
}

rt::Ref<item::Item> ItemObject::item() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  return d ? d->item : nullptr;
}

// ---- display ----

rt::Ref<lerps::LerpSpriteBase> ItemObject::makeLerpSprite() {
  rt::Ref<item::ItemInfo> i = itemInfo();
  if (i && i->xml && i->xml->get(kRenderer) == kSpirit) return rt::make<renderer::SpiritLerpFL>();
  return rt::make<lerps::LerpSpriteFL>();
}

namespace {

// A pooled sprite and the updater of the item icon in it.
struct KeptSprite {
  // The two travel as a pair: the updater draws into the icon inside this sprite, so a sprite
  // handed on without it could not be bound to another item.
  rt::Ref<lerps::LerpSpriteBase> sprite;
  rt::Ref<item::_Item::IconUpdater> updater;
};

// The pooled sprites by look: the item's definition, value and name.
std::unordered_multimap<std::string, KeptSprite>& keptSprites() {
  // A multimap, since several objects of one look can be in the pool at once; each entry serves
  // one new object and is erased when taken.
  static std::unordered_multimap<std::string, KeptSprite> kept;
  return kept;
}

// The look of a plain item (one of the Item class itself, whose icon is the
// live icon an updater draws), or empty for any other.
std::string lookOf(const rt::Ref<item::Item>& it) {
  // The class must match exactly. A subclass draws through its own `createIcon` and has no updater
  // to rebind, so it gets the empty look, which both pool users treat as not poolable.
  if (!it || !it->info || it->__class() != &item::Item::__staticClass()) return std::string();
  // The definition's address separates two definitions that share value and name. One at address
  // 4096 with value 3 and name Coal gives "4096|3|Coal".
  return std::to_string(reinterpret_cast<uintptr_t>(it->info.get())) + "|" + std::to_string(it->value) + "|" +
         it->getNameStr().std();
}

// Measures how many listeners an object has straight after construction, so that `untouched` can
// tell those from listeners added later.
int32_t listenersOfFresh(const rt::Ref<platform::display::DisplayObject>& fresh) { return fresh->listenerCount(); }

// Whether `o` has the placement and look a new one has, at (x, y).
bool untouched(const platform::display::DisplayObject& o, double x, double y, int32_t listeners) {
  // Exact comparison of doubles is intended: an untouched property still holds the very value it
  // was given. A caller that passes the object's own coordinates switches the position test off,
  // as `keepSprite` does for the outer sprite.
  return o.get_x() == x && o.get_y() == y && o.get_scaleX() == 1 && o.get_scaleY() == 1 && o.get_rotation() == 0 &&
         o.get_alpha() == 1 && o.get_visible() && o.get_name().isNull() &&
         o.get_blendMode() == platform::display::BlendMode::NORMAL && o.listenerCount() == listeners;
}

}  // namespace

bool ItemObject::keeping = false;

void ItemObject::dropKept() {
  // Moved out first: letting a sprite go may run code that keeps again.
  auto gone = std::move(keptSprites());
  // A moved-from container is left in an unspecified state, so the clear makes the pool certainly
  // empty. The sprites themselves are released when `gone` goes out of scope, after this line.
  keptSprites().clear();
}

void ItemObject::keepSprite() {
  // `iconUpdater` is set just for live item icons, so objects drawn from a tile stop here. Kinds
  // derived from this class stop at the exact class test, which `createRenderer` repeats when it
  // takes a sprite out.
  if (!keeping || !renderer || !iconUpdater || __class() != &ItemObject::__staticClass()) return;
  rt::Ref<lerps::LerpSpriteBase> s = renderer;
  // Both baselines are measured once, on throwaway sprites, and reused for later calls.
  static const int32_t spriteListeners = listenersOfFresh(rt::make<lerps::LerpSpriteFL>());
  static const int32_t plainListeners = listenersOfFresh(rt::make<platform::display::Sprite>());
  // Only a sprite as built: a plain keyframe sprite at rest holding the icon
  // alone, the icon holding its drawing alone, nothing moved, faded, flipped,
  // named or listened to since.
  if (s->__class() != &lerps::LerpSpriteFL::__staticClass() || s->tracks || s->frameSpeed != 1 ||
      !untouched(*s, s->get_x(), s->get_y(), spriteListeners) || s->get_numChildren() != 1)
    return;
  // This is the icon that `createRenderer` added and shifted to x = -8. The position test below
  // relies on that number, so the two places have to change together.
  auto outer = rt::as<platform::display::Sprite>(s->getChildAt(0));
  if (!outer || outer->__class() != &platform::display::Sprite::__staticClass() || outer->get_numChildren() != 1 ||
      !outer->colorTint().isIdentity() || !untouched(*outer, -8, 0, plainListeners))
    return;
  // The drawing itself is the updater's to judge when it joins the stage again.
  auto inner = rt::as<platform::display::DisplayObject>(outer->getChildAt(0));
  // The drawing has to be the very sprite the updater draws into, or rebinding would change
  // something not shown. Its listener count is compared with itself, which leaves listeners out of
  // this test.
  if (!inner || inner.get() != static_cast<platform::display::DisplayObject*>(iconUpdater->sprite.get()) ||
      !inner->colorTint().isIdentity() || !untouched(*inner, 0, 0, inner->listenerCount()))
    return;
  // The last check. Up to here nothing has been changed, so each early return leaves the object
  // with its sprite and updater as they were.
  const std::string look = lookOf(item());
  if (look.empty()) return;
  // The sprite leaves the display before it is pooled, so a pooled sprite is not still shown in
  // the old area.
  orvexfl::OrvexFL::remove(s);
  s->__dispatcher = nullptr;
  keptSprites().emplace(look, KeptSprite{s, iconUpdater});
  // Nothing of this object stays with the sprite, nor the sprite with it.
  renderer = nullptr;
  iconUpdater = nullptr;
}

rt::Ref<lerps::LerpSpriteBase> ItemObject::createRenderer() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<tiles::Tile> t = d ? lookupTile(d->tile) : nullptr;
  // The item is looked up just when there is no tile, so a registered tile takes precedence over
  // the item's icon. A non-null `t` also implies a non-null `d`, which the tile branch below
  // relies on.
  rt::Ref<item::Item> it = t ? nullptr : item();
  // Forgets the updater of an earlier sprite; left in place, it would pair a stale updater with
  // the new sprite in `keepSprite`.
  iconUpdater = nullptr;
  // Testing for an empty pool first avoids building the look string in normal play.
  if (!t && !keptSprites().empty() && __class() == &ItemObject::__staticClass()) {
    const std::string look = lookOf(it);
    auto k = look.empty() ? keptSprites().end() : keptSprites().find(look);
    if (k != keptSprites().end()) {
      // The entry is moved out before the erase, which destroys it and invalidates `k`.
      KeptSprite kept = std::move(k->second);
      keptSprites().erase(k);
      // As a new sprite: untinted at the origin, its icon drawing this item.
      kept.sprite->setColorTransform(platform::geom::ColorTransform());
      kept.sprite->set_x(0);
      kept.sprite->set_y(0);
      kept.sprite->__loopBoundsSet = false;  // a looping area measures it again, as a new one
      // Equal look does not mean the same item instance: without this the icon would go on drawing
      // the item of the object that gave the sprite up.
      kept.updater->rebind(it);
      iconUpdater = kept.updater;
      return kept.sprite;
    }
  }
  // Nothing suitable was pooled, so a sprite is built: one container with a single icon as its
  // child.
  rt::Ref<lerps::LerpSpriteBase> s = makeLerpSprite();
  rt::Ref<platform::display::DisplayObject> icon;
  if (!t) {
    if (it && it->__class() == &item::Item::__staticClass())
      icon = it->createLiveIcon(iconUpdater);
    else if (it)
      icon = it->createIcon().as<platform::display::DisplayObject>();
    // No item, or an item without an icon, still gets an empty sprite, so the lines below have
    // something to place and add.
    if (!icon) icon = rt::make<platform::display::Sprite>();
    // Half of a 16 pixel cell: `moveRenderer` puts the sprite at the cell's middle, so the icon
    // starts at the cell's left edge.
    icon->set_x(-8);
  } else {
    // Without an animation a still icon is enough; otherwise a looping player is made.
    if (d->animation.isNull())
      icon = tiles::Tile::makeIcon(rt::Dynamic(t));
    else
      icon = rt::make<tiles::render::PlayAnimation>(t, d->animation, kFrameRate, true, nullptr);
    // Centres the tile on the sprite's x: a sheet 24 pixels wide gives -12.
    icon->set_x(-sheetWidth(t) / 2.0);
    d->tint(icon);
  }
  s->addChild(icon);
  return s;
}

// The old position and the `created` flag are ignored; the place is computed afresh from `xPos`
// and `yTile`, so repeated calls do no harm.
void ItemObject::moveRenderer(int32_t, int32_t, bool) {
  if (renderer) {
    renderer->set_x(xPos + 8);
    rt::Ref<ItemObjectInfo> d = getInfo();
    rt::Ref<tiles::Tile> t = d ? lookupTile(d->tile) : nullptr;
    const int32_t h = t ? sheetHeight(t) : kDefaultHeight;
    // Aligns the drawing's bottom with the cell's bottom at `yTile` + 16. A tile 32 high starts at
    // `yTile` - 16; without a tile the height 10 gives `yTile` + 6. `getOffsetY` shifts either.
    renderer->set_y(yTile + 16 - h + getOffsetY(rt::Dynamic(0)));
  }
  // The light follows the object whether or not it is shown.
  if (light && (light->x != xPos + 8 || light->y != yTile + 8)) light->setPosition(xPos + 8, yTile + 8);
}

// The anchor arguments are ignored in favour of a fixed (0, 0.5), whatever the caller passes.
rt::Ref<platform::display::DisplayObject> ItemObject::createIcon(double, double) {
  rt::Ref<platform::display::DisplayObject> icon = Object::createIcon(0, 0.5);
  if (icon) icon->set_y(yTile + 16 - 10 + getOffsetY(rt::Dynamic(0)));
  return icon;
}

// Goes from the most specific source to the most general. An id that is not registered falls
// through to the next source just like a missing one, so one bad id does not end the search.
rt::Ref<rt::Object> ItemObject::getTile() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<item::ItemInfo> i = itemInfo();
  const rt::String params = d ? d->itemName() : rt::String();
  if (d)
    if (rt::Ref<tiles::Tile> t = lookupTile(d->tile)) return t;
  if (rt::Ref<tiles::Tile> t = lookupTile(item::ItemInfo::getParameter(params, kT))) return t;
  if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(params))
    if (rt::Ref<tiles::Tile> t = lookupTile(mod->get(kIcon))) return t;
  if (i && i->xml)
    if (rt::Ref<tiles::Tile> t = lookupTile(i->xml->get(kIcon))) return t;
  // One instance serves every object that reaches this point, so a change to it would show on all
  // of them.
  if (!emptyTile) emptyTile = rt::make<tiles::EmptyTile>();
  return emptyTile;
}

rt::Ref<tiles::render::PlayAnimation> ItemObject::makeAnimSprite() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<item::ItemInfo> i = itemInfo();
  const rt::String params = d ? d->itemName() : rt::String();
  rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(params);
  // A modifier's "animation" attribute takes precedence by being present, even if its value turns
  // out not to be registered; in that case "single" is shown, not the item's own animation.
  rt::String name = mod && mod->exists(kAnimation) ? mod->get(kAnimation) : (i ? i->animation : rt::String());
  rt::String shown = kSingle;
  if (!name.isNull())
    if (rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(name)) shown = a->id;
  rt::Ref<rt::Object> t = getTile();
  rt::Ref<tiles::render::PlayAnimation> sprite;
  if (i && i->xml && i->xml->get(kRenderer) == kSpirit)
    sprite = rt::make<renderer::SpiritRenderer>(t, shown, kFrameRate, true, nullptr, -0.5, 0);
  else
    sprite = rt::make<tiles::render::PlayAnimation>(t, shown, kFrameRate, true, nullptr, -0.5, 0);
  // The item's tint belongs to the item's own picture, so it is left off when the definition
  // supplies a registered tile.
  const bool ownTile = d && lookupTile(d->tile);
  if (!ownTile && i && sprite->get_numChildren() > 0) i->tint(sprite->getChildAt(0), params);
  return sprite;
}

rt::Ref<Light> ItemObject::makeLight(const rt::Ref<LightInfo>& l) {
  return rt::make<Light>(l, xPos + 8, yTile + 8);
}

bool ItemObject::isVisible() {
  rt::Ref<item::ItemInfo> i = itemInfo();
  if (!(i && i->xml && i->xml->get(kRenderer) == kSpirit)) return true;
  rt::Ref<mining::Player> p = localPlayer();
  // A player whose `viewHidden` is null counts as one who cannot see hidden things.
  return !p || (p->viewHidden && p->viewHidden->get().toBool());
}

// ---- area membership ----

void ItemObject::addedToArea() {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  // Rounds to the nearest cell, halves upward: `xPos` 39 gives floor(2.9375) = 2, and 40 gives
  // floor(3.0) = 3.
  const int32_t tx = static_cast<int32_t>(std::floor(xPos / 16.0 + 0.5));
  const int32_t ty = static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5));
  const int32_t index = a->getTileId(tx, ty, 0);
  // A negative id means there is no tile to mine. Otherwise the tile is mined with no player
  // given, so the object does not end up buried in it.
  if (index >= 0) a->mine(tx, ty, index, 0, nullptr);
  // Comparing areas first keeps a light that is already in this area from being added a second
  // time.
  if (light && light->get_area() != a) light->addToArea(a);
}

void ItemObject::onPositionChanged() {
  // If a renderer move has already placed the light, the comparison below finds nothing left to
  // do.
  TooltipObject::onPositionChanged();
  // A move of an object that is not shown does not place a renderer: the
  // light follows here.
  if (light && (light->x != xPos + 8 || light->y != yTile + 8)) light->setPosition(xPos + 8, yTile + 8);
}

void ItemObject::removedFromArea(const rt::Ref<rt::Object>& areaObject) {
  // A key hint left up for an object that has gone would stay on screen.
  hideTooltip();
  rt::Ref<Area> a = rt::as<Area>(areaObject);
  // The light is taken out just from the area it is really in; an area object that is not an
  // `Area` leaves it alone.
  if (light && a && light->get_area() == a) light->removeFromArea(a);
}

// ---- object rules ----

bool ItemObject::isBack() {
  rt::Ref<item::ItemInfo> i = itemInfo();
  rt::Ref<item::Action> a = i ? i->getAction() : nullptr;
  return a && (a->id == kCraft || a->id == kRepair);
}

int32_t ItemObject::getMaxHealth() { return 99; }

bool ItemObject::isBlocking(const rt::Ref<ObjectInfo>& other) {
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (!d || !d->blocking || !other) return false;
  // Either attribute lets the mover through, and it must be exactly "true". A mover whose
  // definition has no XML is blocked.
  if (other->xml && (other->xml->get(kSpirit) == kTrue || other->xml->get(kPassFence) == kTrue)) return false;
  return true;
}

bool ItemObject::canFlip() { return false; }

bool ItemObject::canCritical() { return false; }

int32_t ItemObject::getLayer() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  return d ? d->layer : ItemObjectInfo::DEFAULT_LAYER;
}

rt::Dynamic ItemObject::getWeight() {
  rt::Ref<item::ItemInfo> i = itemInfo();
  // Fractions are dropped: a weight of 2.7 counts as 2, and an object without an item definition
  // weighs 0.
  return rt::Dynamic(i ? static_cast<int32_t>(std::floor(i->weight)) : 0);
}

rt::Ref<LightInfo> ItemObject::getLight(const rt::Ref<ObjectInfo>& def) {
  // Reads the definition passed in, not `info`, so the answer depends on the argument alone.
  rt::Ref<ItemObjectInfo> d = rt::as<ItemObjectInfo>(def);
  return d ? d->light : nullptr;
}

// ---- player hooks ----

rt::Ref<Mutable> ItemObject::itemText(const rt::Ref<Mutable>& text, const rt::Ref<item::ItemInfo>& i) {
  auto parts = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  // Without an item definition the map stays empty and "{item}" has no binding. The name goes in
  // as a mutable text, not as a fixed string.
  if (i) parts->set(rt::String("{item}"), i->getName());
  return rt::make<orvex::common::mutables::MutableTemplate>(text, parts);
}

rt::Dynamic ItemObject::getAction(const rt::Ref<rt::Object>&) {
  // A hidden spirit object offers no action, so the player gets no hint that it is there.
  if (!isVisible()) return rt::Dynamic();
  rt::Ref<item::ItemInfo> i = itemInfo();
  rt::Ref<Mutable> text;
  if (i && i->xml && i->xml->exists(kTooltip)) text = Lang::getTextFromTitle(i->xml->get(kTooltip));
  // A "tooltip" naming no text offers the usual pick-up text.
  if (!text) text = Lang::getText(rt::String("object.tooltip"), rt::String("collect"));
  return rt::Dynamic(itemText(text, i));
}

void ItemObject::onOver(const rt::Ref<rt::Object>& player) {
  // No completion is passed, so the base hook on the next line runs without waiting for the event
  // to finish. `onOut` works the same way.
  runItemEvent(*this, rt::String("over"), player, nullptr);
  TooltipObject::onOver(player);
}

void ItemObject::onOut(const rt::Ref<rt::Object>& player) {
  runItemEvent(*this, rt::String("out"), player, nullptr);
  TooltipObject::onOut(player);
}

void ItemObject::onOperate(const rt::Ref<rt::Object>& player) {
  // A strong reference: the event may complete later, and the object has to be alive for
  // `doOperate`. An event that does not complete leaves the object unoperated.
  rt::Ref<ItemObject> self(this);
  rt::Ref<rt::Object> who = player;
  runItemEvent(*this, rt::String("operate"), player, rt::nativeFunction([self, who](rt::Args) {
                 self->doOperate(who);
                 return rt::Dynamic();
               }));
}

void ItemObject::doOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<item::ItemInfo> i = itemInfo();
  rt::Ref<item::Action> a = i ? i->getAction() : nullptr;
  // An item without an action counts as plain and is collected at once. Past this block `a` is set
  // and so is `i`, since `a` came from it; the recipe line depends on that.
  if (!a || (a->id != kCraft && a->id != kRepair)) {
    doCollect(player);
    return;
  }
  rt::Ref<mining::Player> p = rt::as<mining::Player>(player);
  rt::Ref<item::BaseInventory> inv = p ? p->getInv(false) : nullptr;
  rt::Ref<ItemObjectInfo> d = getInfo();
  const rt::String custom = d ? d->itemName() : rt::String();
  // An action with its own XML supplies the recipes; otherwise they come from the item's
  // definition.
  rt::Ref<orvexfl::IXml> recipes = a->xml ? a->xml : i->xml;
  // Held weakly because the window may stay open after the object has gone. The collect callback
  // then finds nothing to lock and does nothing.
  rt::WeakRef<ItemObject> weak(rt::Ref<ItemObject>(this));
  rt::Ref<rt::Object> who = player;
  // Collecting through a window's button is silent, unlike the direct collect above, which uses
  // the default of `true`.
  auto collect = rt::nativeFunction([weak, who](rt::Args) {
    if (rt::Ref<ItemObject> o = weak.lock()) o->doCollect(who, false);
    return rt::Dynamic();
  });
  if (a->id == kCraft) {
    rt::Ref<orvexfl::ContainerSprite> on =
        orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
    auto w = mining::seam::WindowOpener::open("crafting", {rt::Dynamic(custom), rt::Dynamic(inv), rt::Dynamic(on),
                                                        rt::Dynamic(player), rt::Dynamic(recipes),
                                                        rt::Dynamic(d ? d->item : nullptr)});
    const double width = rt::ByName::callWindow(rt::Dynamic(w), rt::Atom("getWidth")).toFloat();
    const rt::Dynamic list = rt::ByName::windowField(rt::Dynamic(w), rt::Atom("list"));
    // A window without a list counts as height 0, and sizes that are not numbers become 0 below,
    // so the button still gets a usable position.
    const double listHeight = list.isNull() ? 0 : rt::ByName::windowField(list, rt::Atom("viewportHeight")).toFloat();
    // The button goes in before the window is shown; the 8 leaves a gap under the list.
    collectWindow(w, std::isnan(width) ? 0 : width, (std::isnan(listHeight) ? 0 : listHeight) + 8, collect);
    showOnWindowLayer(w);
    return;
  }
  auto w = mining::seam::WindowOpener::open(
      "repair", {rt::Dynamic(custom), inv, p ? p->equipment : nullptr,
                 rt::Ref<rt::Object>(orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr),
                 rt::Dynamic(player), rt::Dynamic(recipes), rt::Dynamic(d ? d->item : nullptr)});
  // Created to be measured: its width goes into the button position below and it is not added to
  // the display here.
  if (!scrollUI) scrollUI = rt::make<controls::scroll::DefaultScrollUI>();
  rt::Ref<controls::scroll::DefaultScrollUI> bar = rt::cast<controls::scroll::DefaultScrollUI>(scrollUI);
  // The repair window was opened by name: its list is read by name too.
  rt::Dynamic list = rt::ByName::windowField(rt::Dynamic(w), rt::Atom("list"));
  const double cols = rt::ByName::windowField(list, rt::Atom("cols")).toFloat();
  rt::Dynamic rowRenderer = rt::ByName::windowField(list, rt::Atom("renderer"));
  const double rowWidth =
      rowRenderer.isNull() ? 0 : rt::ByName::callWindow(rowRenderer, rt::Atom("getWidth"), {}).toFloat();
  const double listHeight = rt::ByName::windowField(list, rt::Atom("viewportHeight")).toFloat();
  // Turns a size that is not a number into 0, so one unreadable value does not spoil the whole
  // sum.
  auto num = [](double v) { return std::isnan(v) ? 0.0 : v; };
  // The button's right-hand reference: 5 columns of 40 with a bar 12 wide give 200 + 12 - 3 + 8 =
  // 217, and `collectWindow` then moves the button 60 to the left of that.
  const double x = num(cols) * num(rowWidth) + bar->getWidth() - 3 + 8;
  collectWindow(w, x, num(listHeight) + 8, collect);
  showOnWindowLayer(w);
}

void ItemObject::doCollect(const rt::Ref<rt::Object>& player, bool sound) {
  rt::Ref<Area> a = getArea();
  // An object in no area hands out nothing; the test must come before `addItems`.
  if (!a) return;
  // Destroying the object may drop the area's reference to it while this method is still running;
  // this one keeps it alive to the end.
  rt::Ref<ItemObject> keep(this);
  // Health doubles as the stack size: 0 and 1 both give one item, 5 gives five.
  const int32_t n = health >= 2 ? health : 1;
  rt::Ref<mining::Player> p = rt::as<mining::Player>(player);
  rt::Ref<ItemObjectInfo> d = getInfo();
  if (p && d && d->itemInfo()) p->addItems(d->itemInfo(), n, 0, d->itemName(), sound);
  if (a->objects) a->objects->destroyObject(keep, nullptr, nullptr);
  // Runs after the destruction, so the player's position hook works with the object already gone.
  if (p) p->onPositionChanged();
}

// ---- message box ----

void ItemObject::showMessage(const rt::String& text) {
  if (text.isNull() || text.empty()) return;
  // The box goes on the running game's interface; a game without one shows nothing.
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) return;
  // Must come before `messageTooltip` is assigned, since it fades whatever box that field holds;
  // later it would fade the new one.
  hideMessage();
  // Definitions spell a line break as a backslash followed by n; the pair becomes one real
  // newline.
  const rt::String shown = text.replace(rt::String("\\n"), rt::String("\n"));
  auto box = rt::make<orvexfl::ui::Tooltip>(128, 52, rt::make<orvex::common::mutables::Static>(rt::Dynamic(shown)));
  messageTooltip = box;
  // Index 0 puts the box beneath its siblings, so it does not cover the rest of the interface.
  if (rt::Ref<platform::display::DisplayObjectContainer> parent = box->get_parent()) parent->setChildIndex(box, 0);
  box->set_alpha(0);
  box->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
}

void ItemObject::hideMessage() {
  // Clearing the field before the fade starts means a second call finds no box and starts no
  // second fade, and `showMessage` can store a new box while the old one is still fading.
  rt::Ref<orvexfl::ui::Tooltip> box = std::exchange(messageTooltip, nullptr);
  if (!box) return;
  // Held weakly: what keeps a fading box is the display it is on.
  rt::WeakRef<orvexfl::ui::Tooltip> weak(box);
  box->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::nativeFunction([weak](rt::Args) {
              if (rt::Ref<orvexfl::ui::Tooltip> gone = weak.lock()) orvexfl::OrvexFL::remove(gone);
              return rt::Dynamic();
            }, 0));
}

// ---- statics ----

rt::Ref<rt::Object> ItemObject::collectWindow(const rt::Ref<rt::Object>& window, double x, double y,
                                              const rt::Ref<rt::Function>& onCollect, const rt::Ref<rt::Object>& label) {
  static const rt::String kActions("actions"), kCollect("collect");
  static const rt::Atom kOnClose("onClose"), kClose("close");
  rt::Ref<rt::Object> text = label;
  if (!text) text = Lang::getText(kActions, kCollect);
  // The button sits inside the window and owns this callback, so a strong reference back to the
  // window would form a cycle that keeps both alive.
  rt::WeakRef<rt::Object> weakWindow(window);
  rt::Ref<rt::Function> collect = onCollect;
  auto press = rt::nativeFunction([weakWindow, collect](rt::Args) {
    rt::Ref<rt::Object> w = weakWindow.lock();
    if (!w) return rt::Dynamic();
    // The close handler is looked up when the button is pressed, not when it is made, so one
    // installed in between still runs.
    rt::Ref<orvexfl::Window> real = rt::as<orvexfl::Window>(w);
    // The window's own close handler, if any, runs after the collect. A
    // window that is no `orvexfl::Window` was opened by name and is handled
    // by name.
    rt::Ref<rt::Function> former =
        real ? real->onClose : rt::ByName::windowField(rt::Dynamic(w), kOnClose).as<rt::Function>();
    // Four cases: with both handlers they are chained, collect first; with one, that one is used;
    // with neither, the handler stays null.
    rt::Ref<rt::Function> handler = collect;
    if (former && collect)
      handler = rt::nativeFunction([collect, former](rt::Args) {
        collect->call(rt::Args());
        former->call(rt::Args());
        return rt::Dynamic();
      });
    else if (!collect)
      handler = former;
    if (real) {
      // Installed before `close`, because closing is what runs it. Closing the window by other
      // means leaves `onCollect` out.
      real->onClose = handler;
      real->close();
    } else {
      rt::ByName::setWindowField(rt::Dynamic(w), kOnClose, rt::Dynamic(handler));
      rt::ByName::callWindow(rt::Dynamic(w), kClose, {});
    }
    return rt::Dynamic();
  });
  // Placed at x and moved left by 60 below, so x = 217 ends at 157. Callers therefore pass the
  // point the button should end at, not where it starts.
  auto button = mining::seam::WindowOpener::open("textButton", {x, y + 2, rt::as<orvex::common::mutables::Mutable>(text), press, 60.0});
  // Index 0 draws the button under the window's other children. A window that is not a container
  // is left without it.
  if (auto container = rt::as<platform::display::DisplayObjectContainer>(window)) container->addChildAt(button, 0);
  // Other kinds of window keep the button but have no selection grid to enter it in.
  if (auto clickable = rt::as<controls::ClickableWindow>(window))
    if (clickable->clickables && clickable->clickables->clickables)
      clickable->clickables->clickables->addClickable(button, clickable, 1);
  rt::ByName::callWindow(rt::Dynamic(button), rt::Atom("moveBy"), {-60.0, 0.0});
  // Recording is off while `collected` is null, its initial state. The entry holds the unshifted x
  // and y as passed in.
  if (collected) {
    auto rec = rt::make<rt::Anon>();
    rec->set("window", rt::Dynamic(window));
    rec->set("width", rt::Dynamic(x));
    rec->set("height", rt::Dynamic(y));
    rec->set("action", rt::Dynamic(onCollect));
    rec->set("label", rt::Dynamic(text));
    rec->set("button", rt::Dynamic(button));
    collected->push(rec);
  }
  return window;
}

}  // namespace mining::world

// The strings are the names by which members are reached at run time, so renaming a C++ method
// must leave them as they are. The optional arguments repeat the header's defaults, `true` for the
// sound and null for the label, and have to stay in step with them.
RT_REGISTER(mining::world::ItemObject, "com.tamsinvoll.mining.world.ItemObject", mining::world::TooltipObject)
void mining::world::ItemObject::__reflect(rt::ClassBuilder<ItemObject>& b) {
  using T = ItemObject;
  b.construct<rt::Ref<ObjectInfo>, double, double>()
      .field("light", &T::light)
      .field("messageTooltip", &T::messageTooltip)
      .method("getLight", &T::getLight)
      .method("doOperate", &T::doOperate)
      .method("getInfo", &T::getInfo)
      .method("getTile", &T::getTile)
      .method("makeLerpSprite", &T::makeLerpSprite)
      .method("makeAnimSprite", &T::makeAnimSprite)
      .method("makeLight", &T::makeLight)
      .method("isVisible", &T::isVisible)
      .method("doCollect", &T::doCollect, rt::opt(true))
      .method("showMessage", &T::showMessage)
      .method("hideMessage", &T::hideMessage)
      .staticMethod("collectWindow", &T::collectWindow, rt::opt(rt::Dynamic()))
      .staticField("collected", &T::collected)
      .staticField("emptyTile", &T::emptyTile)
      .staticField("scrollUI", &T::scrollUI)
      .staticMethod("itemText", &T::itemText);
}
