// The familiar itself: construction, the stage, animations, ownership and
// the binding table.
#include "mining/familiar/Familiar.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::familiar {

// Builds a familiar from an item, a definition element and a type, and ties it to its player.
// construct prepares the tile, box, light and attack data; init starts listening to the item, and
// destroy releases the subscriptions, the light and the mining bonus. remove fades the sprite out
// first, driven by handle_frame instead of the normal frame step. Position and area follow
// playerObject, which may be a vehicle, whereas control, events and attacks go through the player
// itself, which is held weakly and may be gone.
const rt::String Familiar::FAMILIAR_PLAY("familiar_play");
rt::Ref<rt::Function> Familiar::random;

namespace {

// Takes either kind of element, a plain Xml or an IXml view; anything else, null included, gives a
// null String, which callers test with isNull.
rt::String attrOf(const rt::Dynamic& x, const rt::String& name) {
  if (rt::Ref<rt::Xml> e = x.as<rt::Xml>()) return e->get(name);
  if (rt::Ref<orvexfl::IXml> v = x.as<orvexfl::IXml>()) return v->get(name);
  return rt::String();
}

rt::String attrOf(const rt::Ref<orvexfl::IXml>& x, const char* name) {
  return x ? x->get(rt::String(name)) : rt::String();
}

// An integer attribute: 0 when it does not read as one.
int32_t intOf(const rt::String& v) {
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

// When the static random function is set it replaces the built-in generator, so its results should
// keep to the same range, from 0 up to but not including 1.
double Familiar::roll() {
  if (random) return rt::callFunction(rt::Dynamic(random), {}).toFloat();
  return rt::Math::random();
}

Familiar::Familiar() = default;

// The item, the element and the type may each be null; the steps that need them are then skipped
// or fall back to defaults.
void Familiar::construct(const rt::Ref<item::Item>& it, const rt::Ref<Player>& owner,
                         const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<FamiliarType>& t) {
  // 1. The state flags and the first talk wait.
  attacking = false;
  nextScale = 0;
  // Between 240 and 480 frames: a roll of 0.5 gives 360.
  talk_sfx_frames = (roll() + 1) * 240;
  mine_speed_boost = false;
  shownHungry = false;
  flash_ct = 0;
  rect_ = rt::make<platform::geom::Rectangle>();
  // The engine changes the rectangles it gets; this one is shared.
  sharedRectangle_ = true;
  // Bound once and kept, so that init, remove and playWalk can hand out the same function objects
  // again and again.
  updateFn_ = rt::self(this, &Familiar::update);
  frameFn_ = rt::self(this, &Familiar::handle_frame);
  canAttackFn_ = rt::self(this, &Familiar::canAttack);
  playWalkFn_ = rt::self(this, &Familiar::playWalk);
  playIdleFn_ = rt::self(this, &Familiar::playIdle);
  finishWalkFn_ = rt::self(this, &Familiar::walkEnded);

  // 2. The tile: the element's, else "empty"; the item's "i" parameter may replace it.
  static const rt::String kTile("tile");
  rt::Ref<tiles::Tile> tileOf;
  if (xml && xml->exists(kTile)) tileOf = tiles::Tile::get(xml->get(kTile));
  // Also reached when the element names a tile that is not found. The item's parameter below
  // replaces the result only if it resolves to a tile itself.
  if (!tileOf) tileOf = tiles::Tile::get(rt::String("empty"));
  if (it) {
    const rt::String look = item::ItemInfo::getParameter(it->getCustomName(), rt::String("i"));
    if (!look.isNull())
      if (rt::Ref<tiles::Tile> other = tiles::Tile::get(look)) tileOf = other;
  }

  // 3. The type, the element, and the engine (which asks getAnim("idle")).
  type = t;
  // Must be set before AttackRenderer::construct runs, because getAnim reads the animation names
  // from this element.
  familiar = xml;
  item = it;
  player = owner;
  rt::Ref<rt::StringMap<bool>> ids = xml ? getTargets(xml->elementsNamed(rt::String("target"))) : nullptr;
  double fps = DEFAULT_FPS;
  static const rt::String kFps("fps");
  if (xml && xml->exists(kFps)) {
    const double f = rt::Std::parseFloat(xml->get(kFps));
    // Zero, negative, infinite and unreadable rates are refused and leave DEFAULT_FPS in place,
    // with a trace naming the type.
    if (std::isfinite(f) && f > 0) {
      fps = f;
    } else {
      RT_TRACE(rt::Dynamic(rt::String("Familiar " + (t && !t->id.isNull() ? t->id.std() : std::string("?")) +
                                      ": bad fps \"" + xml->get(kFps).std() + "\", 15 used")));
    }
  }
  const rt::String walk = attrOf(xml, "walk_sfx");
  AttackRenderer::construct(rt::Ref<rt::Object>(tileOf), ids, t ? t->attacks : nullptr, fps, walk);
  // The engine's fighter (`getSelf`) is the player, whose own frame script is not the familiar's.
  onFrame = rt::Dynamic();

  // 5. The box.
  _width = tileOf ? tileOf->getWidth() : 0;
  _height = tileOf ? tileOf->getHeight() : 0;
  partialCost = 0;

  // 6. At the player's centre, fading in.
  if (rt::Ref<world::Object> o = playerObject()) {
    // While the player rides, this is the vehicle's box. A box at x 100 with width 32 puts the
    // familiar at 116; without a player, x is left alone.
    rt::Ref<platform::geom::Rectangle> b = o->getBounds();
    set_x(b->x + b->width / 2);
  }
  set_y(getSpawnY());
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1), 10);

  // 7. One timer per spawn rule.
  if (t && t->spawn && t->spawn->length() > 0) {
    // Runs parallel to the type's spawn list, index for index, and is created only when that list
    // has entries, so readers must allow for null.
    spawn = rt::make<rt::Array<double>>();
    for (int32_t i = 0; i < t->spawn->length(); ++i) spawn->push(0);
  }
  // 8. The light.
  if (t && t->light)
    light = rt::make<world::Light>(t->light, rt::floatToInt(std::floor(get_x() + 0.5)),
                                   rt::floatToInt(std::floor(get_y() + 0.5)));
  // 9. The strongest attack, and whether any reaches spirits.
  max_attack = 0;
  attackSpirit = false;
  // Damages of 3, 8 and 5 give a max_attack of 8. For "spirit" only the presence of the attribute
  // counts, not its value, and one such attack is enough.
  for (int32_t i = 0; attacks && i < attacks->length(); ++i) {
    const rt::Ref<enemy::Attack>& a = attacks->get(i);
    if (!a) continue;
    if (a->damage > max_attack) max_attack = a->damage;
    if (a->xml && a->xml->exists(rt::String("spirit"))) attackSpirit = true;
  }
  // 10. The item's colour.
  if (it && it->info) it->info->tint(rt::Ref<platform::display::DisplayObject>(this), it->getCustomName());
  // 11, 12. Collecting and depth, from the type's definition.
  rt::Ref<orvexfl::IXml> def = t ? t->xml : nullptr;
  const rt::String collect = attrOf(def, "collect");
  // -1 means no collecting: it results from a missing attribute or "false". A value of "48" gives
  // 48, while a word such as "true" does not read as a number and gives 0.
  collect_range = !collect.isNull() && collect != rt::String("false") ? intOf(collect) : -1;
  const rt::String depth = attrOf(def, "max_depth");
  // The default of 80 applies only to a missing attribute; an unreadable one gives 0.
  max_depth = depth.isNull() ? 80 : intOf(depth);
}

// Null once the player has been released, since the familiar does not keep its player alive.
rt::Ref<Player> Familiar::get_player() const { return player.lock(); }
void Familiar::set_player(const rt::Ref<Player>& p) { player = p; }

// What the familiar follows: the vehicle while the player is in one, otherwise the player. Use
// get_player where the person matters, as hasControl does.
rt::Ref<world::Object> Familiar::playerObject() {
  rt::Ref<Player> p = player.lock();
  if (!p) return nullptr;
  if (p->vehicle) return p->vehicle;
  return p;
}

// ---- stage ----

void Familiar::init(const rt::Ref<rt::Event>& e) {
  // Keeps the familiar alive until the method returns, even if a call made here drops the last
  // other reference.
  rt::Ref<Familiar> hold(this);
  AttackRenderer::init(e);
  if (item) itemSub_ = rt::Subscription(item, rt::Atom(item::Item::UPDATE_VALUE), updateFn_);
  // Called once directly, so that the familiar starts from the item's present state instead of
  // waiting for its next update event.
  update(nullptr);
}

void Familiar::destroy(const rt::Ref<rt::Event>& e) {
  rt::Ref<Familiar> hold(this);
  AttackRenderer::destroy(e);
  itemSub_.clear();
  frameSub_.clear();
  if (light) {
    // The light is asked for its own area: the player may have moved to another one, or be gone,
    // by the time the familiar is destroyed.
    if (rt::Ref<world::Area> a = light->get_area()) light->removeFromArea(a);
  }
  // Ends a mining bonus that is still switched on, so that it does not outlast the familiar.
  if (mine_speed_boost) switchBonus(false);
}

void Familiar::remove() {
  rt::Ref<Familiar> hold(this);
  // Removal takes two stages: the sprite fades to alpha 0, and only the end of that fade takes it
  // out through OrvexFL::remove. The fade's callback holds the familiar weakly, so a pending fade
  // does not keep it alive.
  removing_ = true;
  lerp(rt::make<lerps::AlphaKeyframe>(0), 10,
       rt::nativeFunction([weak = rt::WeakRef<Familiar>(hold)](rt::Args) -> rt::Dynamic {
         if (rt::Ref<Familiar> f = weak.lock()) orvexfl::OrvexFL::remove(f);
         return rt::Dynamic();
       }));
  // Stops the normal frame step, so a fading familiar no longer acts. That step would also have
  // moved the fade along, which is why handle_frame is subscribed to the stage below.
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  if (get_stage()) {
    frameSub_.clear();
    frameSub_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME, frameFn_, false,
                                 orvexfl::PriorityManager::priority + 1);
  }
}

void Familiar::handle_frame(const rt::Ref<rt::Event>&) {
  // Without tracks there is no fade to advance.
  if (!tracks) return;
  // The end of the fade can remove the familiar in the middle of this call.
  rt::Ref<Familiar> hold(this);
  // Calls the lerp base directly, past AttackRenderer's frame step, so that only the running
  // keyframes advance.
  LerpSpriteBase::advanceFrame(orvexfl::OrvexFL::frameTime);
}

// ---- animations ----

rt::String Familiar::_getAnim(const rt::Dynamic& x, const rt::String& name) {
  // Looks for a name in three steps. For "walk" on an element whose tile is "bat", a "walk_anim"
  // attribute wins and is returned without checking that it exists; next comes "bat.walk", if such
  // an animation is registered; the last resort is "familiar.walk". An "animation" attribute takes
  // precedence over "tile" as the prefix.
  const std::string key = name.isNull() ? std::string("null") : name.std();
  if (!x.isNull()) {
    const rt::String named = attrOf(x, rt::String(key + "_anim"));
    if (!named.isNull()) return named;
    rt::String base = attrOf(x, rt::String("animation"));
    if (base.isNull()) base = attrOf(x, rt::String("tile"));
    if (!base.isNull()) {
      const rt::String full(base.std() + "." + key);
      if (tiles::TileAnimation::anims && tiles::TileAnimation::find(full)) return full;
    }
  }
  return rt::String("familiar." + key);
}

rt::String Familiar::getAnim(const rt::String& name) {
  // The names the frame step asks for every frame are kept per element and
  // registry generation, so a frame builds no names.
  static const rt::String kIdle("idle"), kSwimIdle("swim.idle"), kWalk("walk"), kSwim("swim"), kTalk("talk");
  const rt::String* keys[] = {&kIdle, &kSwimIdle, &kWalk, &kSwim, &kTalk};
  // The position in keys is also the index into animCache_, so a name added to the list needs a
  // slot there too.
  for (size_t i = 0; i < std::size(keys); ++i) {
    if (!(name == *keys[i])) continue;
    AnimCache& c = animCache_[i];
    // An entry is rebuilt when the familiar gets another element or the animation registry changes
    // its generation; otherwise a stale name could be returned.
    if (c.element != familiar.get() || c.generation != tiles::TileAnimation::generation || c.value.isNull()) {
      c.element = familiar.get();
      c.generation = tiles::TileAnimation::generation;
      c.value = _getAnim(rt::Dynamic(rt::Ref<rt::Object>(familiar)), name);
    }
    return c.value;
  }
  return _getAnim(rt::Dynamic(rt::Ref<rt::Object>(familiar)), name);
}

void Familiar::runAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete) {
  // Without a completion nothing would clear the attacking flag again, so such an animation is
  // passed straight on and neither sets the flag nor fires the event.
  if (!onComplete) {
    AttackRenderer::runAnimation(anim, onComplete);
    return;
  }
  attacking = true;
  fireEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(FAMILIAR_PLAY), rt::Dynamic(anim)));
  // The completion may hold the familiar (a bound method): its captures are traced.
  auto end = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(rt::Ref<Familiar>(this)), rt::Dynamic(onComplete)},
      [](const rt::DynArray& c, rt::Args) -> rt::Dynamic {
        // Slot 0 holds the familiar and slot 1 the caller's completion, in the order of the
        // capture list above.
        if (rt::Ref<Familiar> f = c.get(0).as<Familiar>()) f->endAnimation(c.get(1).as<rt::Function>());
        return rt::Dynamic();
      },
      true);
  AttackRenderer::runAnimation(anim, end);
}

void Familiar::endAnimation(const rt::Ref<rt::Function>& f) {
  // Cleared before the completion runs: if that starts another animation with a completion of its
  // own, runAnimation sets the flag again and it must stay set.
  attacking = false;
  if (f) rt::callFunction(rt::Dynamic(f), {rt::Dynamic(rt::Ref<rt::Object>(this))});
}

void Familiar::playWalk(const rt::Dynamic& anim) {
  // The argument only decides whether the walk restarts at frame 0; its value is never used as an
  // animation name.
  if (!anim.isNull()) setFrame(0);
  setAnimation(getAnim(rt::String("walk")));
  // The walk repeats through its completion instead of looping, so each cycle asks getAnim afresh
  // and picks up a changed animation.
  loop = false;
  onComplete = playWalkFn_;
}

double Familiar::set_scaleX(double value) {
  // The light's renderer is given the same scale, so that it mirrors together with the familiar.
  // There may be no light, as during the early steps of construct.
  if (light) {
    if (rt::Ref<platform::display::DisplayObject> r = light->getRenderer()) r->set_scaleX(value);
  }
  return AttackRenderer::set_scaleX(value);
}

// ---- ownership ----

bool Familiar::isOwner() { return hasControl(); }

// True only on the client whose running player is this familiar's player, compared by identity;
// without a player or a running app it is false.
bool Familiar::hasControl() {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  rt::Ref<Main> app = Main::running();
  return app && app->player.get() == p.get();
}

rt::Ref<world::Object> Familiar::getAttacker() { return player.lock(); }

// The engine's fighter is a world object; a familiar is a sprite, so its
// attack scripts and the engine's own questions see the player.
rt::Ref<world::Object> Familiar::getSelf() { return player.lock(); }

rt::Ref<world::Area> Familiar::getArea() {
  // A familiar has no area of its own: it is wherever the player, or the vehicle carrying the
  // player, is.
  rt::Ref<world::Object> o = playerObject();
  return o ? o->getArea() : nullptr;
}

void Familiar::fireEvent(const rt::Ref<rt::Event>& event) {
  // Events go out on the player, so listeners must register there and not on the sprite. With no
  // player the event is dropped.
  if (rt::Ref<Player> p = player.lock(); p && event) p->dispatchEvent(event);
}

bool Familiar::allowUnderwater() {
  static const rt::String kUnderwater("underwater"), kTrue("true");
  rt::Ref<orvexfl::IXml> def = type ? type->xml : nullptr;
  // Either source can allow it: an element without "true" does not withdraw what the type permits.
  if (def && def->get(kUnderwater) == kTrue) return true;
  return familiar && familiar->get(kUnderwater) == kTrue;
}

rt::Ref<rt::Object> Familiar::getElement() {
  // The item's own element takes precedence; the type's "element" attribute is consulted only when
  // the item yields none.
  if (item && item->info)
    if (rt::Ref<world::Element> e = item->info->_getElement(item->getCustomName())) return e;
  const rt::String id = type ? attrOf(type->xml, "element") : rt::String();
  if (id.isNull() || id.view().empty()) return nullptr;
  return world::Element::get(id);
}

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::Familiar, "com.tamsinvoll.mining.familiar.Familiar", mining::enemy::AttackRenderer)
void mining::familiar::Familiar::__reflect(rt::ClassBuilder<Familiar>& b) {
  using F = Familiar;
  // Access by name uses the strings below, so renaming a C++ member must leave its string
  // unchanged. "player" goes through its accessors because the field itself is a weak reference.
  b.construct<rt::Ref<item::Item>, rt::Ref<Player>, rt::Ref<orvexfl::IXml>, rt::Ref<FamiliarType>>()
      .field("collect_range", &F::collect_range)
      .field("max_depth", &F::max_depth)
      .field("item", &F::item)
      .property("player", &F::get_player, &F::set_player)
      .field("type", &F::type)
      .field("_width", &F::_width)
      .field("_height", &F::_height)
      .field("partialCost", &F::partialCost)
      .field("shownHungry", &F::shownHungry)
      .field("flash_ct", &F::flash_ct)
      .field("familiar", &F::familiar)
      .field("attackSpirit", &F::attackSpirit)
      .field("spawn", &F::spawn)
      .field("light", &F::light)
      .field("mine_speed_boost", &F::mine_speed_boost)
      .field("max_attack", &F::max_attack)
      .field("talk_sfx_frames", &F::talk_sfx_frames)
      .field("nextScale", &F::nextScale)
      .field("attacking", &F::attacking)
      .staticField("FAMILIAR_PLAY", &F::FAMILIAR_PLAY)
      .staticField("random", &F::random)
      .method("playerDistance", &F::playerDistance)
      .method("getTargetY", &F::getTargetY)
      .method("getSpawnY", &F::getSpawnY)
      .method("writeStats", &F::writeStats)
      .method("canStandOn", &F::canStandOn)
      .method("canEnterTile", &F::canEnterTile)
      .method("getTileBlockId", &F::getTileBlockId)
      .method("canPlace", &F::canPlace)
      .method("setPos", &F::setPos)
      .method("playWalk", &F::playWalk, rt::opt(rt::Dynamic()))
      .staticMethod("_getAnim", &F::_getAnim)
      .method("remove", &F::remove)
      .method("handle_frame", &F::handle_frame)
      .method("endAnimation", &F::endAnimation)
      .method("finishWalk", &F::finishWalk)
      .method("setFacing", &F::setFacing)
      .method("tileBlocking", &F::tileBlocking)
      .method("checkObject", &F::checkObject)
      .method("checkTile", &F::checkTile)
      .method("_getClosest", &F::_getClosest)
      .method("getClosest", &F::getClosest, rt::opt(1), rt::opt(true), rt::opt(true), rt::opt(rt::Dynamic()),
              rt::opt(0))
      .method("hasControl", &F::hasControl)
      .method("increaseValue", &F::increaseValue)
      .method("update", &F::update, rt::opt(rt::Ref<rt::Event>()))
      .method("updateMineSpeed", &F::updateMineSpeed)
      .method("useBreakPower", &F::useBreakPower)
      .method("showPopup", &F::showPopup, rt::opt(0.0), rt::opt(0.0));
}
