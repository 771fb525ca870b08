/*
 * Plays an object's death and carries its loot from the ground to the player or the area. die
 * fades the sprite and plays sound and blood; the end of the blood, or die itself when there is
 * none, starts collectLoot, which collect also calls directly. That makes one hopping sprite per
 * item inside a holder, and the completion of one of them runs hideAndCollect, which hands over
 * the whole loot. `handedOver` and `completed` tie the separate animations together, so onComplete
 * runs at most once and not before the hand-over.
 */
#include "mining/renderer/CollectLoot.hpp"

#include <cmath>
#include <numbers>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/BounceKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FinishOnKill.hpp"
#include "mining/renderer/LootHolder.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {

using platform::display::DisplayObject;

// Call logs, written only while an array is assigned: die appends to `kills` and collect to
// `collects`. The logged calls still run in full.
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> CollectLoot::kills;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> CollectLoot::collects;

namespace {

double tileSize() { return tiles::Tile::SIZE; }

// Copies the stacks that `items` yields: an iterator, an array or one stack.
rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> stacksOf(const rt::Dynamic& items) {
  auto out = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  if (items.isNull()) return out;
  if (rt::Ref<item::ItemCt> one = items.as<item::ItemCt>()) {
    out->push(one);
    return out;
  }
  // An array gets an iterator of its own, while anything else is taken to be an iterator and is
  // used up by this copy. Entries that are not stacks are dropped.
  rt::Dynamic it = items.as<rt::DynArray>() ? rt::Reflect::iterator(items) : items;
  while (Iteration::hasNext(it))
    if (rt::Ref<item::ItemCt> s = Iteration::next(it).as<item::ItemCt>()) out->push(s);
  return out;
}

// Whether the loot of a kill goes to the player whatever the auto-collect
// option and the weight: yes unless the definition says
// projectileKillCollect="false". Only the attribute's absence is read here;
// a written value (and the kinds that always collect, players first) is the
// object's own answer, which also decides who is credited with the kill.
bool killCollects(const rt::Ref<world::Object>& o) {
  static const rt::String attr("projectileKillCollect");
  // A missing object, info or xml counts like a missing attribute: the loot is collected.
  if (!o || !o->info || !o->info->xml || !o->info->xml->exists(attr)) return true;
  return o->projectileKillCollect();
}

// The blood tile's name of a dying object, or null for none.
rt::String bloodOf(const rt::Ref<world::Object>& o) { return o ? o->getBlood() : rt::String(); }

// The death sound at the sprite's point.
void deathSound(const rt::Ref<AreaRenderer>& renderer, const rt::Ref<world::Object>& o,
                const rt::Ref<lerps::LerpSpriteBase>& sprite, double yOffset) {
  if (!o || !o->info) return;
  using orvexfl::adv::sound::Sound;
  rt::String name =
      Sound::resolve(rt::as<Sound::RoleMap>(o->info->sounds), rt::Dynamic(o->info->xml), rt::String("death"));
  if (name.isNull() || name.length() == 0) return;
  auto at = rt::make<platform::geom::Point>(sprite->get_x(), sprite->get_y() + yOffset);
  // A test that records sounds sees the request instead.
  if (SoundSink::recorded) {
    SoundSink::playLoc(name, renderer, false, at);
    return;
  }
  Sound::playLoc(name, renderer, at, false, o->getSoundScale());
}

// The blood animation over the dying sprite; null when its tile is missing.
// `h` receives the height of the object's bounds.
rt::Ref<tiles::render::PlayAnimation> bloodAnimation(const rt::String& blood, const rt::Ref<world::Object>& o,
                                                     const rt::Ref<lerps::LerpSpriteBase>& sprite, double yOffset,
                                                     bool still, const rt::Ref<rt::Function>& onEnd, double& h) {
  rt::Ref<platform::geom::Rectangle> bounds = o->getBounds();
  // Written before the tile lookup, so the caller gets the height even when null is returned.
  h = bounds ? bounds->height : 0;
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(blood);
  if (!tile) return nullptr;
  rt::Ref<tiles::render::PlayAnimation> anim =
      still ? rt::Ref<tiles::render::PlayAnimation>(
                  rt::make<tiles::render::StaticPlayAnimation>(tile, blood, 10, false, onEnd, -0.5, -0.5))
            : rt::make<tiles::render::PlayAnimation>(tile, blood, 10, false, onEnd, -0.5, -0.5);
  anim->set_x(sprite->get_x());
  anim->set_y(sprite->get_y() + yOffset);
  // Both axes take the sprite's vertical scale, so a sprite mirrored by a negative scaleX does not
  // mirror its blood.
  anim->set_scaleX(sprite->get_scaleY());
  anim->set_scaleY(sprite->get_scaleY());
  const double ts = tileSize();
  // Blood tiles less than four tiles high are lowered by 5, and by a quarter of the object's
  // height if that exceeds one tile. With a tile size of 16 and bounds 32 high the shift is 5 + 8
  // = 13.
  if (tile->getHeight() < ts * 4) anim->set_y(anim->get_y() + 5 + (h > ts ? h * 0.25 : 0));
  return anim;
}

}  // namespace

// Null once the area view is gone, so callers must check it.
rt::Ref<AreaRenderer> CollectLoot::get_container() const { return container.lock(); }

// Copies the stacks and the current action-key flag at once: the hand-over runs many frames later,
// when the caller's iterator may be spent and the global flag may have changed.
CollectLoot::CollectLoot(const rt::Dynamic& items, const rt::Ref<AreaRenderer>& container, bool forceCollect,
                         const rt::Ref<rt::Function>& onComplete)
    : container(container),
      loot(stacksOf(items)),
      forceCollect(forceCollect),
      onComplete(onComplete),
      __is_action_key(orvexfl::TouchAdapter::__is_action_key) {}

// Starts with an empty list rather than null, because collectLoot and hideAndCollect read `loot`
// without a check.
CollectLoot::CollectLoot(rt::EmptyTag) : loot(rt::make<rt::Array<rt::Ref<item::ItemCt>>>()) {}

void CollectLoot::collect(const rt::Dynamic& items, const rt::Ref<AreaRenderer>& renderer, double x, double y,
                          double extraHeight) {
  auto c = rt::make<CollectLoot>(items, renderer, false, nullptr);
  if (collects) {
    auto stacks = rt::make<rt::DynArray>();
    // The log is filled from the collection's own copy, since reading `items` a second time would
    // find a passed iterator already at its end.
    for (const rt::Ref<item::ItemCt>& s : c->loot->items()) stacks->push(rt::Dynamic(s));
    auto rec = rt::make<rt::Anon>();
    rec->set("items", rt::Dynamic(stacks));
    rec->set("renderer", rt::Dynamic(renderer));
    rec->set("x", rt::Dynamic(x));
    rec->set("y", rt::Dynamic(y));
    rec->set("extraHeight", rt::Dynamic(extraHeight));
    rec->set("loot", rt::Dynamic(c));
    collects->push(rec);
  }
  c->collectLoot(x, y, extraHeight);
}

rt::Ref<DisplayObject> CollectLoot::lootSprite(const rt::Ref<item::ItemInfo>& info) {
  // An item with an animation registered under its id is shown animated, any other as a still
  // icon, and a null item as an empty sprite. Both kinds must be LerpSpriteBase, because
  // collectLoot casts the result and puts tracks on it.
  if (info && !info->id.isNull() && tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(info->id)) {
    auto s = rt::make<tiles::render::PlayAnimation>(info->getIcon(rt::String()), info->id, 10, false, nullptr);
    info->tint(s, rt::String());
    return s;
  }
  auto s = rt::make<lerps::LerpSpriteFL>();
  if (info) s->addChild(info->createIcon());
  return s;
}

void CollectLoot::collectLoot(double x, double y, double extraHeight) {
  // The holder owns this collection; the completions on its sprites' tracks
  // hold it weakly.
  rt::WeakRef<CollectLoot> self(this);
  const double ts = tileSize();
  const double step = ts * 0.25;
  // Centres the columns, one per stack and half a tile apart, on the given x. With a tile size of
  // 16, three stacks start at x - 8, x and x + 8.
  x -= (loot->length() - 1) * step;
  holder = rt::make<LootHolder>(rt::Ref<CollectLoot>(this));
  bool first = true;
  for (const rt::Ref<item::ItemCt>& entry : loot->items()) {
    const int32_t count = entry ? entry->count : 0;
    for (int32_t j = 0; j < count; ++j) {
      auto s = rt::cast<lerps::LerpSpriteBase>(lootSprite(entry->item));
      s->set_alpha(0);
      s->lerp(rt::make<lerps::AlphaKeyframe>(1), 5);
      s->set_x(x);
      s->set_y(y);
      // Each further item of a stack hops one tile higher, as negative is up. With a tile size of
      // 16 and no extra height, j = 0 gives -4 and j = 2 gives -36.
      const double dy = -(ts * 0.25 + (j + extraHeight) * ts);
      // Higher hops take longer, by the square root of the place in the stack: 30, 42 and 52
      // frames for the first three items. The hops of one stack therefore end one after another.
      const auto frames = static_cast<int32_t>(std::floor(30 * std::sqrt(j + 1.0) + 0.5));
      // The completion sits on the sprite's own track, so it holds the
      // sprite weakly: a strong hold would be a cycle the collector cannot
      // see, keeping a sprite whose hop never ends (its view dropped
      // unshown) alive for good.
      rt::WeakRef<lerps::LerpSpriteBase> weak(s);
      rt::Ref<rt::Function> then;
      // The last item of the first stack, whose hop is the longest in that stack, carries the
      // hand-over of the whole loot; the others only fade out. The captured x is that of the first
      // column, not the x passed in.
      if (first && j == count - 1) {
        then = rt::nativeFunction([self, x, y, weak](rt::Args) {
          rt::Ref<CollectLoot> owner = self.lock();
          if (rt::Ref<lerps::LerpSpriteBase> hopped = weak.lock(); owner && hopped) owner->hideAndCollect(x, y, hopped);
          return rt::Dynamic();
        });
      } else {
        then = rt::nativeFunction([self, weak](rt::Args) {
          rt::Ref<CollectLoot> owner = self.lock();
          if (rt::Ref<lerps::LerpSpriteBase> hopped = weak.lock(); owner && hopped) owner->hide(hopped);
          return rt::Dynamic();
        });
      }
      s->lerp(rt::make<lerps::BounceKeyframe>(s->get_y(), dy, 1.5 * std::numbers::pi), frames, then);
      // Inserted at the bottom, so earlier items are drawn over later ones.
      holder->addChildAt(s, 0);
      rt::make<FinishOnKill>(s);
    }
    x += ts * 0.5;
    first = false;
  }
  // An empty collection (no loot drawn) leaves nothing in the area display.
  if (holder->get_numChildren() == 0) return;
  if (rt::Ref<AreaRenderer> c = container.lock()) c->addChild(holder);
}

// Reached when the blood animation ends: the finished animation is taken off the display before
// the loot starts to hop.
void CollectLoot::collectItem(double x, double y, const rt::Ref<DisplayObject>& anim) {
  orvexfl::OrvexFL::remove(anim);
  collectLoot(x, y);
}

void CollectLoot::complete() {
  // The flag is set before the call, so a callback that leads back here does not run twice. The
  // popup and several fades can all report the end, and only the first gets through.
  if (completed) return;
  completed = true;
  if (rt::Ref<rt::Function> fn = onComplete) fn->call(rt::Args());
}

// Fades the sprite over 5 frames and then removes it. With `finish` set the fade may also report
// completion, which hideAndCollect turns off because it decides that itself. A sprite without
// tracks cannot fade, so it is removed at once and reports nothing.
void CollectLoot::hide(const rt::Ref<DisplayObject>& sprite, bool finish) {
  auto s = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!s) {
    orvexfl::OrvexFL::remove(sprite);
    return;
  }
  // Both weakly, as in the hop's completion: the fade is on the sprite's own
  // track, inside the holder that owns this collection.
  rt::WeakRef<CollectLoot> owner(this);
  rt::WeakRef<lerps::LerpSpriteBase> weak(s);
  s->lerp(rt::make<lerps::AlphaKeyframe>(0), 5, rt::nativeFunction([owner, weak, finish](rt::Args) {
            rt::Ref<CollectLoot> self = owner.lock();
            if (!self) return rt::Dynamic();
            // A finished fade completes only once the loot has been handed
            // over, and only once (the hand-over itself decides otherwise).
            if (finish && self->handedOver) self->complete();
            rt::Ref<lerps::LerpSpriteBase> s = weak.lock();
            if (!s) return rt::Dynamic();
            // Nothing is left to run: leaving the stage now finishes nothing
            // (the step that called us holds the tracks it walks).
            s->tracks = nullptr;
            // The holder goes with its last loot sprite.
            rt::Ref<platform::display::DisplayObjectContainer> holder = s->get_parent();
            // The parent has to be read before this call, which takes the sprite out of it; the
            // holder is then dropped only if it is this collection's own and now empty.
            orvexfl::OrvexFL::remove(s);
            if (holder && holder.get() == self->holder.get() && holder->get_numChildren() == 0)
              orvexfl::OrvexFL::remove(holder);
            return rt::Dynamic();
          }));
}

void CollectLoot::hideAndCollect(double x, double y, const rt::Ref<DisplayObject>& sprite) {
  // A strong reference, also captured by the popup's callback below: the holder can vanish with
  // its last sprite while the popup is still open, and the collection must live until then.
  rt::Ref<CollectLoot> self(this);
  // Puts back the action-key flag remembered at construction for the length of this hand-over.
  orvexfl::transition::ActionKeyScope actionKey(__is_action_key);
  double weight = 0;
  for (const rt::Ref<item::ItemCt>& s : loot->items())
    if (s && s->item) weight += s->count * s->item->weight;
  hide(sprite, false);
  rt::Ref<Main> main = Main::running();
  rt::Ref<Player> player = main ? rt::as<Player>(main->player) : nullptr;
  const double ts = tileSize();
  // The total weight is rounded up, so 3.5 is asked about as 4. Loot goes to the area only when it
  // is not forced and auto-collect declines it; without an area, or when placeLoot returns false,
  // it falls through to the player.
  if (!forceCollect && !Player::isAutoCollect(static_cast<int32_t>(std::ceil(weight)))) {
    rt::Ref<AreaRenderer> c = container.lock();
    rt::Ref<rt::Object> area = c ? rt::Ref<rt::Object>(c->area) : nullptr;
    // Coordinates are rounded to whole numbers, with y moved up half a tile first: with a tile
    // size of 16, y = 40.2 becomes 32.
    if (area && world::Projectile::placeLoot(area, rt::Reflect::iterator(rt::Dynamic(loot)),
                                             static_cast<int32_t>(std::floor(x + 0.5)),
                                             static_cast<int32_t>(std::floor(y - ts * 0.5 + 0.5)),
                                             loot->length() == 1)) {
      handedOver = true;
      complete();
      return;
    }
  }
  // Here neither `handedOver` nor `completed` is set, so the fades of the other sprites do not
  // report completion either.
  if (!player) {
    RT_TRACE(rt::String("Loot not given: no local player"));
    return;
  }
  rt::Ref<ui::ItemPopup> popup = player->addMultiItems(loot, true);
  handedOver = true;
  const rt::Atom ON_COMPLETE("onComplete");
  // With a popup that has the field, completion waits for the popup, though another sprite's fade
  // may come first now that `handedOver` is set. Otherwise the collection completes at once.
  if (popup && rt::Reflect::hasField(rt::Dynamic(popup), ON_COMPLETE)) {
    rt::Reflect::setField(rt::Dynamic(popup), ON_COMPLETE, rt::Dynamic(rt::nativeFunction([self](rt::Args) {
                            self->complete();
                            return rt::Dynamic();
                          })));
  } else {
    complete();
  }
}

// Loot is drawn only if the killer is a Player and the object a world object; for other killers
// the death is merely shown.
void CollectLoot::kill(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                       const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                       const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onComplete,
                       double yOffset) {
  die(element, renderer, killer, object, sprite, onComplete, yOffset, true);
}

// The same death as in kill, but getLoot is not called, so the collection stays empty and no item
// sprites appear.
void CollectLoot::killWithoutLoot(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                                  const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                                  const rt::Ref<lerps::LerpSpriteBase>& sprite,
                                  const rt::Ref<rt::Function>& onComplete, double yOffset) {
  die(element, renderer, killer, object, sprite, onComplete, yOffset, false);
}

void CollectLoot::die(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& renderer,
                      const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                      const rt::Ref<lerps::LerpSpriteBase>& sprite, const rt::Ref<rt::Function>& onComplete,
                      double yOffset, bool drawLoot) {
  // Logged before anything else happens, so calls without a sprite are recorded too.
  if (kills) {
    auto rec = rt::make<rt::Anon>();
    rec->set("element", rt::Dynamic(element));
    rec->set("area", rt::Dynamic(renderer));
    rec->set("killer", rt::Dynamic(killer));
    rec->set("object", rt::Dynamic(object));
    rec->set("sprite", rt::Dynamic(sprite));
    rec->set("onComplete", rt::Dynamic(onComplete));
    rec->set("yOffset", rt::Dynamic(yOffset));
    rec->set("actionKey", rt::Dynamic(orvexfl::TouchAdapter::__is_action_key));
    kills->push(rec);
  }
  auto o = rt::as<world::Object>(object);
  rt::Dynamic drawn;
  if (auto p = rt::as<Player>(killer); p && o) {
    if (drawLoot) drawn = o->getLoot(element, false);
    p->onPositionChanged();
  }
  // Made even when nothing was drawn, as a null `drawn` gives an empty list. The answer of
  // killCollects becomes `forceCollect`, which lets hideAndCollect skip the auto-collect question.
  auto c = rt::make<CollectLoot>(drawn, renderer, killCollects(o), onComplete);
  if (!sprite) return;
  // The fade's completion lives in the sprite's own tracks: it holds the
  // sprite weakly, or a sprite dropped mid-fade would keep itself alive
  // through a capture the cycle collector cannot see.
  rt::WeakRef<lerps::LerpSpriteBase> dying(sprite);
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(0), 10, rt::nativeFunction([dying](rt::Args) {
                 if (rt::Ref<lerps::LerpSpriteBase> gone = dying.lock()) orvexfl::OrvexFL::remove(gone);
                 return rt::Dynamic();
               }));
  deathSound(renderer, o, sprite, yOffset);
  const double ts = tileSize();
  rt::String blood = bloodOf(o);
  // An object that goes with health left shows no blood, and its loot starts straight away at the
  // end of this method.
  if (o && o->health <= 0 && !blood.isNull()) {
    const double bx = sprite->get_x() - ts * 0.5;
    const bool still = orvexfl::WindowCount::window_ct > 0;
    rt::Ref<platform::geom::Rectangle> bounds = o->getBounds();
    double h = bounds ? bounds->height : 0;
    // Taller objects drop their loot lower: with a tile size of 16, bounds 48 high add 16 to the
    // sprite's y, and bounds 16 high add nothing.
    const double by = (h - ts) * 0.5 + sprite->get_y() + yOffset;
    // Captured strongly by the end callback, which is all that keeps the collection alive once
    // this method returns and until collectLoot makes the holder.
    rt::Ref<CollectLoot> cc = c;
    auto end = rt::nativeFunction([cc, bx, by](rt::Args a) {
      cc->collectItem(bx, by, rt::arg(a, 0).as<DisplayObject>());
      return rt::Dynamic();
    });
    if (rt::Ref<tiles::render::PlayAnimation> anim = bloodAnimation(blood, o, sprite, yOffset, still, end, h)) {
      if (renderer) renderer->addChild(anim);
      // The end of the blood animation starts the loot, so going on to the call below would show
      // and hand it over twice.
      return;
    }
  }
  // Reached without blood, or when the blood's tile is missing: the loot starts at the sprite's
  // point, without the shift for the object's height.
  if (!drawn.isNull() && rt::as<Player>(killer)) c->collectLoot(sprite->get_x() - ts * 0.5, sprite->get_y() + yOffset);
}

// Sound and blood alone: no loot is drawn, the sprite is not faded and health is not checked. The
// animation gets a callback that removes it at its end, so nothing here has to keep track of it.
void CollectLoot::showBlood(const rt::Ref<AreaRenderer>& renderer, const rt::Ref<rt::Object>& object,
                           const rt::Ref<lerps::LerpSpriteBase>& sprite, double yOffset) {
  auto o = rt::as<world::Object>(object);
  if (!o || !sprite) return;
  deathSound(renderer, o, sprite, yOffset);
  rt::String blood = bloodOf(o);
  if (blood.isNull()) return;
  double h = 0;
  if (auto anim = bloodAnimation(blood, o, sprite, yOffset, false,
                                 tiles::render::PlayAnimation::removeOnCompleteFunction(), h))
    if (renderer) renderer->addChild(anim);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::CollectLoot, "com.tamsinvoll.mining.renderer.CollectLoot", rt::Object)
void mining::renderer::CollectLoot::__reflect(rt::ClassBuilder<CollectLoot>& b) {
  using C = CollectLoot;
  // Calls by name may leave out the last argument where a default is given, so hide then finishes
  // the collection. `container` has no setter, so it can only be read this way.
  b.ctor<rt::Dynamic, rt::Ref<AreaRenderer>, bool, rt::Ref<rt::Function>>()
      .property("container", &C::get_container, nullptr)
      .field("loot", &C::loot)
      .field("forceCollect", &C::forceCollect)
      .field("onComplete", &C::onComplete)
      .field("holder", &C::holder)
      .field("__is_action_key", &C::__is_action_key)
      .method("collectItem", &C::collectItem)
      .method("collectLoot", &C::collectLoot, rt::opt(0.0))
      .method("hide", &C::hide, rt::opt(true))
      .method("hideAndCollect", &C::hideAndCollect)
      .staticMethod("kill", &C::kill, rt::opt(0.0))
      .staticMethod("killWithoutLoot", &C::killWithoutLoot, rt::opt(0.0))
      .staticMethod("collect", &C::collect, rt::opt(0.0))
      .staticMethod("showBlood", &C::showBlood, rt::opt(0.0))
      .staticField("kills", &C::kills)
      .staticField("collects", &C::collects);
}
