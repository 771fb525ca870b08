/*
 * Draws a tree as a grow, hit or idle animation and moves between them on health events and frame
 * steps. onHit starts the hit animation by setting `animate`; advanceFrame plays it out, then lets
 * setHit swap in the variant definition and updateAnim choose grow or idle. onKill gives out loot,
 * leaves a copy behind for the death effect and puts the tree back to growth 0 under its own
 * definition. The animation names are cached from `info`, so refreshNames has to run after `info`
 * changes and before the names are used.
 */
#include "mining/renderer/TreeRenderer.hpp"

#include <algorithm>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/TreeAttack.hpp"
#include "mining/renderer/TreeHealthBar.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/Tree.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

// Null means no recording; while a list is set, onKill appends one record to it per call.
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> TreeRenderer::kills;
rt::Ref<platform::geom::Rectangle> TreeRenderer::bounds;

namespace {

// False also when there is no animation registry yet.
bool treeRendererRegistered(const rt::String& name) {
  return !name.isNull() && tiles::TileAnimation::anims && tiles::TileAnimation::find(name);
}

const rt::String& kIdle() {
  static const rt::String s("idle");
  return s;
}
const rt::String& kHitType() {
  static const rt::String s("hitType");
  return s;
}

}  // namespace

TreeRenderer::TreeRenderer(const rt::Ref<world::Tree>& t) : TileAnimationRenderer(nullptr, FPS) {
  animate = false;
  info = t ? t->getInfo() : nullptr;
  tile = info ? rt::Ref<rt::Object>(info->tile) : nullptr;
  tree_ = t;
  if (info) {
    refreshNames();
    // The hit animation is built when the tree is first hit, not here: most
    // trees of an area are never hit while it is shown.
    hitDeferred_ = !hitName_.isNull();
    // Idle and grow are each set once so that both get built; updateAnim then picks the one that
    // fits the tree's state.
    if (idleRegistered_) setAnimation(idleName_);
    setAnimation(growName_);
    updateAnim();
    static const rt::String kGlow("glow");
    glow = info->xml && info->xml->get(kGlow).view() == "true";
  }
  // Shared by all tree sprites and made by the first one. It spans x from -100 to 100 and y from
  // -100 to one tile size, since the height is the tile size plus 100.
  if (!bounds) bounds = rt::make<platform::geom::Rectangle>(-100, -100, 200, tiles::Tile::SIZE + 100);
  if (t) addChild(rt::make<TreeHealthBar>(t));
  if (t && info && info->xml) {
    static const rt::String kAttacks("attacks"), kBehind("behind");
    if (rt::Ref<rt::Xml> element = world::ObjectInfo::firstChild(info->xml, kAttacks)) {
      attack = rt::create<TreeAttack>(t, element);
      // Index 0 puts the attack sprite under the tree's animations; otherwise it is added last,
      // above the health bar.
      if (element->get(kBehind).view() == "true")
        addChildAt(attack, 0);
      else
        addChild(attack);
    }
  }
}

rt::Ref<world::Tree> TreeRenderer::get_tree() const { return tree_.lock(); }

// Works the names out again only when the definition, the registry's generation or the registry's
// presence has changed. Otherwise it returns after three comparisons, which keeps it cheap enough
// to call on each frame step.
void TreeRenderer::refreshNames() {
  const bool registry = static_cast<bool>(tiles::TileAnimation::anims);
  if (namesOf_ == info.get() && namesGeneration_ == tiles::TileAnimation::generation && namesRegistry_ == registry)
    return;
  namesOf_ = info.get();
  namesGeneration_ = tiles::TileAnimation::generation;
  namesRegistry_ = registry;
  if (!info) {
    hitName_ = growName_ = idleName_ = rt::String();
    idleRegistered_ = false;
    return;
  }
  // The definition keeps them for the registry it worked them out for.
  hitName_ = info->hitAnim();
  growName_ = info->growAnim();
  idleName_ = info->idleAnim();
  idleRegistered_ = treeRendererRegistered(idleName_);
}

// The health subscription lasts from init to destroy, so a tree that is off stage starts no hit
// animation.
void TreeRenderer::init(const rt::Ref<rt::Event>& event) {
  TileAnimationRenderer::init(event);
  if (rt::Ref<world::Tree> t = get_tree())
    healthChanged_ = rt::Subscription(t, world::Object::CHANGE_HEALTH, rt::self(this, &TreeRenderer::onHit));
}

void TreeRenderer::destroy(const rt::Ref<rt::Event>& event) {
  TileAnimationRenderer::destroy(event);
  healthChanged_.clear();
}

// Passes names on with the fixed anchors -0.5, -1, whatever the caller gave. The one special case
// is the first switch to the hit animation, which has to be built late and put at the right depth.
void TreeRenderer::setAnimation(const rt::String& name, double, double) {
  if (!hitDeferred_ || name != hitName_ || name == animation) {
    TileAnimationRenderer::setAnimation(name, -0.5, -1);
    return;
  }
  hitDeferred_ = false;
  // No depth has to be worked out if an insert index is already set, there is no cache, or the
  // animation is already built.
  if (startAnimIndex != 0 || !anim_cache || anim_cache->exists(name)) {
    TileAnimationRenderer::setAnimation(name, -0.5, -1);
    return;
  }
  // Built late, the hit animation takes the place it has when built with the
  // others: above the grow and idle animations (each of which was added
  // below the one built before it), under the health bar.
  int32_t above = 0;
  // With grow at child index 0, idle at 1 and the health bar at 2, `above` ends as 2: the hit
  // animation goes in there and the bar moves up to 3.
  for (const rt::String& key : anim_cache->keys()) {
    rt::Ref<lerps::LerpSpriteFL> c = anim_cache->get(key);
    if (c && c->parentRaw() == this) above = std::max(above, getChildIndex(c) + 1);
  }
  startAnimIndex = above;
  // Resets the index on leaving the method, even by an exception; a leftover value would put
  // animations built later at the wrong depth.
  struct PutBack {
    int32_t& index;
    ~PutBack() { index = 0; }
  } putBack{startAnimIndex};
  TileAnimationRenderer::setAnimation(name, -0.5, -1);
}

// Shows idle for a grown tree that has a registered idle animation. Otherwise the grow animation
// stands at the frame equal to the growth, so growth 3 shows frame 3; a tree that is gone counts
// as growth 0.
void TreeRenderer::updateAnim() {
  refreshNames();
  rt::Ref<world::Tree> t = get_tree();
  if (idleRegistered_ && t && t->isGrown()) {
    setAnimation(idleName_);
    return;
  }
  setAnimation(growName_);
  setFrame(t ? t->growth : 0);
}

void TreeRenderer::advanceFrame(double delta) {
  // The event run below may remove this sprite; the reference keeps it alive until the step ends.
  rt::Ref<TreeRenderer> hold(this);
  TileAnimationRenderer::advanceFrame(delta);
  refreshNames();
  if (animate) {
    // A false result means the hit animation has run past its end. The variant is swapped in
    // first, because updateAnim then takes its names from the new definition.
    if (!setFrame(frame + delta, false)) {
      animate = false;
      setHit(true);
      updateAnim();
    }
  } else if (animation == growName_) {
    if (!idleRegistered_) return;
    rt::Ref<world::Tree> t = get_tree();
    if (!t || !t->isGrown()) return;
    rt::Ref<world::Area> a = t->getArea();
    if (!a || !a->isActivePlayer()) return;
    // The flag goes back to its earlier value however the script ends.
    orvexfl::transition::ActionKeyScope actionKey(true);
    // Switching before the event is what limits it to one run: the next step finds the idle
    // animation and takes the branch below.
    setAnimation(idleName_);
    t->runEvent(kIdle(), nullptr);
  } else if (animation == idleName_) {
    setFrame(frame + delta, true);
  }
}

void TreeRenderer::onHit(const rt::Ref<rt::Event>& e) {
  auto he = rt::as<world::HealthEvent>(e);
  rt::Ref<world::Tree> t = get_tree();
  if (!he || !t) return;
  // Only a loss of health with a known attacker, on a grown tree that survives it, plays the hit.
  // Health 5 after a delta of -2 does; healing or a blow that leaves 0 does not.
  if (t->health >= 1 && t->isGrown() && he->delta < 0 && !he->attacker.isNull()) {
    refreshNames();
    animate = true;
    setAnimation(hitName_);
    // A second hit during the animation starts it again from the first frame.
    setFrame(0);
  }
}

// Switches between the tree's own definition and the one named by its "hitType", and returns true
// only if the definition in use changed. Without a "hitType" attribute nothing is switched in
// either direction.
bool TreeRenderer::setHit(bool on) {
  rt::Ref<world::Tree> t = get_tree();
  rt::Ref<world::BushInfo> own = t ? t->getInfo() : nullptr;
  if (!own || !own->xml || !own->xml->exists(kHitType())) return false;
  rt::Ref<world::BushInfo> target = own;
  if (on) {
    const rt::String hitType = own->xml->get(kHitType());
    rt::Ref<world::ObjectInfo> found = hitType.isNull() || hitType.length() == 0 ? nullptr : world::ObjectInfo::get(hitType);
    target = rt::as<world::BushInfo>(found);
    // A variant that is missing or is no plant definition has no animations to
    // show: the tree keeps its own.
    if (!target) return false;
  }
  if (target.get() == info.get()) return false;
  hitDeferred_ = false;
  // The first three clears need the names of the old definition, so `info` changes only after
  // them. The new definition's names are then cleared too, since `tile` has changed with it.
  refreshNames();
  clear(hitName_);
  clear(growName_);
  clear(idleName_);
  info = target;
  tile = rt::Ref<rt::Object>(info->tile);
  refreshNames();
  clear(hitName_);
  clear(growName_);
  clear(idleName_);
  return true;
}

// Loot and the falling copy need a player as killer; the reset at the end runs for any killer
// while the tree exists. The copy has to be made before the reset, because it takes over the
// current tile, animation and frame.
void TreeRenderer::onKill(const rt::Dynamic& killer, const rt::Ref<rt::Object>& element) {
  rt::Ref<TreeRenderer> hold(this);
  rt::Ref<world::Tree> t = get_tree();
  if (kills) {
    auto rec = rt::make<rt::Anon>();
    rec->set("tree", rt::Dynamic(t));
    rec->set("killer", killer);
    rec->set("element", rt::Dynamic(element));
    kills->push(rec);
  }
  if (!t) return;
  if (rt::Ref<Player> player = killer.as<Player>()) {
    // For a player in a vehicle, the vehicle supplies the area and the facing.
    rt::Ref<world::Object> p = player->vehicle ? rt::Ref<world::Object>(player->vehicle) : rt::Ref<world::Object>(player);
    rt::Ref<world::Area> area = p->getArea();
    rt::Ref<AreaRenderer> areaRenderer = area ? area->renderer : nullptr;
    if (t->isGrown() && areaRenderer) {
      const rt::Dynamic loot = t->getLoot(element, true);
      if (!loot.isNull()) {
        double dir = 0;
        // With a positive scale `dir` is -1 and the loot starts half a tile to the right of the
        // tree's x; otherwise `dir` is 1 and it starts one and a half tiles to the left. Without a
        // renderer `dir` stays 0, which gives half a tile to the left.
        if (auto pr = rt::as<platform::display::DisplayObject>(p->renderer)) dir = pr->get_scaleX() > 0 ? -1 : 1;
        CollectLoot::collect(loot, areaRenderer, get_x() - (dir + 0.5) * tiles::Tile::SIZE,
                             get_y() - tiles::Tile::SIZE * 0.5, 3);
      }
    }
    if (areaRenderer) {
      auto copy = rt::make<tiles::render::TileAnimationRenderer>(info ? rt::Ref<rt::Object>(info->tile) : nullptr, FPS);
      copy->setAnimation(animation, -0.5, -1);
      copy->setFrame(frame);
      copy->set_x(get_x());
      copy->set_y(get_y());
      // The copy stands where the tree stands in the display list, so the fall
      // shows and the death effect takes it away again.
      if (rt::Ref<platform::display::DisplayObjectContainer> parent = get_parent())
        parent->addChildAt(copy, parent->getChildIndex(rt::Ref<platform::display::DisplayObject>(this)));
      // The kill loot above is the felling's only loot: the copy carries the
      // fade, the death sound and the blood, not a second draw (that would
      // add the tree's harvest on top).
      CollectLoot::killWithoutLoot(element, areaRenderer, rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(t), copy,
                                   nullptr, -tiles::Tile::SIZE * 0.5);
    }
  }
  if (attack) attack->playIdle();
  // Brings back the tree's own definition before the grow animation is chosen. setHit can return
  // early without refreshing the names, hence the separate call after it.
  setHit(false);
  refreshNames();
  setAnimation(growName_);
  t->setGrowth(0);
  animate = false;
  // Read back after setGrowth, so the frame follows the growth the tree really has.
  setFrame(t->growth);
}

// A glowing tree hands its normal drawing to makeGlow as a callback; both branches end in the same
// inherited draw.
void TreeRenderer::__renderGL(platform::render::RenderSession& rs) {
  if (glow)
    orvexfl::GlowSprite::makeGlow([this](platform::render::RenderSession& r) { superRenderGL(r); }, rs);
  else
    superRenderGL(rs);
}

void TreeRenderer::superRenderGL(platform::render::RenderSession& rs) { TileAnimationRenderer::__renderGL(rs); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::TreeRenderer, "com.tamsinvoll.mining.renderer.TreeRenderer",
            tiles::render::TileAnimationRenderer)
void mining::renderer::TreeRenderer::__reflect(rt::ClassBuilder<TreeRenderer>& b) {
  using R = TreeRenderer;
  b.ctor<rt::Ref<world::Tree>>()
      .field("glow", &R::glow)
      .property("tree", &R::get_tree, nullptr)
      .field("info", &R::info)
      .field("attack", &R::attack)
      .field("animate", &R::animate)
      .staticField("bounds", &R::bounds)
      .method("updateAnim", &R::updateAnim)
      .method("onHit", &R::onHit)
      .method("setHit", &R::setHit)
      .method("onKill", &R::onKill)
      .staticField("kills", &R::kills);
}
