// The enemy sprite: construction from the definition, stage entry and exit,
// the frame step (engine, hit flash, boss music, wrong-hour removal,
// identify overlay), animations, tint and visibility.

#include "mining/enemy/EnemyRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Arm.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/item/Identify.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Math.hpp"
#include "runtime/String.hpp"
#include "tiles/Frame.hpp"
#include "tiles/FrameLayer.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

namespace {

const rt::Atom CHANGE_HEALTH("change_health");
const rt::Atom UPDATED("updated");
// These two are method names, used by armListeners to call an arm that is not an Arm.
const rt::Atom ADD_LISTENERS("addListeners");
const rt::Atom REMOVE_LISTENERS("removeListeners");
// Divides a position into a cell index in getHitAnim.
constexpr double T = 16;

// The local player, or null outside a running game.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> main = Main::running();
  return main ? rt::as<Player>(main->player) : nullptr;
}

// Gives the player without casting it to Player, for the event calls that take a plain object.
rt::Ref<rt::Object> localPlayerObject() {
  rt::Ref<Main> main = Main::running();
  return main ? main->player : nullptr;
}

// The music in charge as the cross-fade sees it: a running fade's target,
// else the music playing now.
rt::String currentMusic() {
  using orvexfl::adv::sound::FadeMusic;
  using orvexfl::adv::sound::Music;
  // advanceFrame compares this with bgm on each step. Answering with the target of a running fade
  // keeps it from starting the same fade again while that fade is still under way.
  rt::Ref<Music> m = FadeMusic::instance && FadeMusic::instance->to ? FadeMusic::instance->to->music : Music::current;
  return m ? m->id : rt::String();
}

// Runs f on every arm of the enemy (by name: arms come with their own kind).
template <class F>
void eachArm(const rt::Ref<Enemy>& e, F&& f) {
  if (!e || !e->arms) return;
  // The length is read again on each turn, so the loop stays in range if f shortens the array.
  for (int32_t i = 0; i < e->arms->length(); ++i) f(rt::Dynamic(e->arms->get(i)));
}

// Starts or stops an arm's frame step on the sprite. `arms` is a field
// scripts may fill, so an entry that is no `Arm` is asked by name.
void armListeners(const rt::Dynamic& arm, const rt::Ref<EnemyRenderer>& sprite, bool add) {
  if (rt::Ref<Arm> a = arm.as<Arm>()) {
    if (add)
      a->addListeners(sprite);
    else
      a->removeListeners(sprite);
    return;
  }
  rt::ByName::callScript(arm, add ? ADD_LISTENERS : REMOVE_LISTENERS, {rt::Dynamic(sprite)});
}

}  // namespace

// Scratch rectangle shared by the sprites of this class; advanceFrame makes it on first need and
// sets all four values before using it.
rt::Ref<platform::geom::Rectangle> EnemyRenderer::__rect;

EnemyRenderer::EnemyRenderer() = default;

EnemyRenderer::~EnemyRenderer() = default;

rt::Ref<EnemyInfo> EnemyRenderer::info() const { return enemy ? enemy->getEnemyInfo() : nullptr; }

// A missing enemy, definition, xml or attribute all give a null string, so callers need no checks
// of their own and simply fall into their default case.
rt::String EnemyRenderer::attr(const char* name) const {
  if (!enemy || !enemy->info || !enemy->info->xml) return rt::String();
  return enemy->info->xml->get(rt::String(name));
}

void EnemyRenderer::construct(const rt::Ref<Enemy>& e) {
  // Starts as true so that an owner's first enter_frame does not look like a takeover and replay
  // the idle that init has set.
  __was_owner = true;
  resetCt = 0;
  // Set before any attr call below, since attr reads the definition through this field and would
  // answer null for everything.
  enemy = e;
  // A definition that is not an enemy definition cannot make this sprite.
  rt::Ref<EnemyInfo> def = rt::Ref<EnemyInfo>(rt::cast<EnemyInfo>(e->info));
  rt::Ref<rt::Object> t;
  if (!def->tile.isNull()) t = tiles::Tile::get(def->tile);
  double rate = DEFAULT_FPS;
  const rt::String fps = attr("fps");
  if (!fps.isNull()) {
    const double v = rt::parseFloat(fps.std());
    // A rate that does not parse keeps the default.
    if (std::isfinite(v)) rate = v;
  }
  using orvexfl::adv::sound::Sound;
  const rt::String walk = Sound::resolve(rt::as<Sound::RoleMap>(def->sounds), rt::Dynamic(def->xml), rt::String("walk"));
  AttackRenderer::construct(t, def->attack_ids, def->attacks, rate, walk,
                            attr("cooldownCancelAttack") == rt::String("true"));

  bgm = attr("bgm");
  // An enemy whose maximum health is below 1 gets no bar; the others get one unless showDamage is
  // exactly "false".
  if (e->getMaxHealth() >= 1 && attr("showDamage") != rt::String("false"))
    addChild(rt::make<renderer::ObjectHealthBar>(rt::Ref<world::Object>(e)));
  hitColor = 0;
  const rt::String hc = attr("hitColor");
  if (!hc.isNull()) {
    // The attribute is hexadecimal without a prefix: "ff0000" is parsed as 0xff0000, which is
    // 16711680. Text that does not parse leaves 0.
    if (std::optional<int32_t> v = rt::parseInt("0x" + hc.std())) hitColor = *v;
  }
  glow = attr("glow") == rt::String("true");
  sleep = attr("sleep");
  floating = attr("renderer") == rt::String("floating");

  static const rt::String COOLDOWN("cooldown"), RANDOM_OFFSET("randomOffset"), TRUE_("true");
  mining::Iteration::forEach(def->xml->elementPathsNamed(COOLDOWN), [&](const rt::Dynamic& v) {
    rt::Ref<orvexfl::XmlPath> el = v.as<orvexfl::XmlPath>();
    if (!el) return;
    if (!cooldownXml) cooldownXml = rt::make<rt::Array<rt::Ref<orvexfl::XmlPath>>>();
    cooldownXml->push(el);
    // Keys run -1, -2 and so on in element order, so the element at index i of cooldownXml has its
    // time under -(i + 1).
    const int32_t key = -cooldownXml->length();
    if (!cooldowns) cooldowns = rt::make<rt::IntMap<double>>();
    // The entry has to exist before the last line of this callback, which dereferences what find
    // returns.
    cooldowns->set(key, 0);
    double p = npc::NPCEventHandler::parseFrames(rt::Dynamic(el));
    // Shortens the first wait by a random share: 120 frames with a draw of 0.25 start at 30.
    if (el->get(RANDOM_OFFSET) == TRUE_) p = rt::Math::random() * p;
    cooldowns->set(key, *cooldowns->find(key) + p);
  });

  // The call takes the enemy's current tile map and its result is stored back on the enemy, so it
  // outlasts this sprite.
  e->tileMap = structure::Structure::_addOverlay(def->xml, e, e->get_area(), e->tileMap,
                                                 rt::Ref<platform::display::DisplayObject>(this), true, e->vars);
}

// ---- display ----

void EnemyRenderer::superRenderGL(platform::render::RenderSession& rs) { AttackRenderer::__renderGL(rs); }

// The glow callback goes to superRenderGL, not back to this method, which would find glow still
// set and recurse without end.
void EnemyRenderer::__renderGL(platform::render::RenderSession& rs) {
  if (glow)
    orvexfl::GlowSprite::makeGlow([this](platform::render::RenderSession& s) { superRenderGL(s); }, rs);
  else
    AttackRenderer::__renderGL(rs);
}

// Treats true as a request that may be turned down, while false passes straight through. A sprite
// faded to alpha 0 stays invisible, and a hidden enemy shows only if the local player's viewHidden
// holds true. Without a local player a hidden enemy is shown.
bool EnemyRenderer::set_visible(bool v) {
  if (v && enemy) {
    if (enemy->renderer && enemy->renderer->get_alpha() <= 0) {
      v = false;
    } else if (enemy->_hidden) {
      if (rt::Ref<Player> p = localPlayer()) v = p->viewHidden && p->viewHidden->get().toBool();
    }
  }
  return AttackRenderer::set_visible(v);
}

// Asking for true makes set_visible apply its rules again, so this one handler serves both for
// showing and for hiding.
void EnemyRenderer::updateHidden(const rt::Ref<rt::Event>&) { set_visible(true); }

// ---- stage ----

void EnemyRenderer::init(const rt::Ref<rt::Event>& e) {
  updateHidden(nullptr);
  AttackRenderer::init(e);
  // The subscriptions made in this method are members that destroy clears one by one; a new one
  // here needs its clear there.
  healthSub_ = rt::Subscription(enemy, CHANGE_HEALTH, rt::self(this, &EnemyRenderer::damage));

  const int32_t max = enemy->getMaxHealth();
  // The sleep animation is for an unhurt enemy: 50 of 50 sleeps, 49 of 50 goes to idle. The test
  // on max keeps the division from running with 0.
  if (!sleep.isNull() && max != 0 && static_cast<double>(enemy->health) / max == 1.0) {
    setAnimation(getAnim(sleep), 0, 0);
    loop = true;
    onComplete = nullptr;
  } else {
    // The first idle is this machine's own business: nothing is sent.
    orvexfl::transition::ActionKeyScope local(false);
    playIdle(rt::Dynamic(rt::Ref<EnemyRenderer>(this)));
  }

  const rt::String talk = getAnim(rt::String("talk"));
  // handle_frame has work only for these two cases, a floating sprite or one with a registered
  // talk animation, so other sprites do not listen to the stage.
  if (floating || (!talk.isNull() && tiles::TileAnimation::find(talk)))
    frameSub_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                                 rt::self(this, &EnemyRenderer::handle_frame), false,
                                 orvexfl::PriorityManager::priority + 1);

  // The hidden view of the player this sprite was shown for; none without a player.
  if (rt::Ref<Player> p = localPlayer(); p && p->viewHidden)
    viewHiddenSub_ = rt::Subscription(p->viewHidden, UPDATED, rt::self(this, &EnemyRenderer::updateHidden));
  hiddenSub_ =
      rt::Subscription(enemy, world::AttackableObject::HIDDEN, rt::self(this, &EnemyRenderer::updateHidden));

  const rt::String facing = attr("facing");
  // The unmirrored picture is used for any facing but "right". Taking the size from scaleY keeps
  // the proportions: a scaleY of 2 gives a scaleX of -2 for "right" and 2 otherwise.
  if (!facing.isNull()) set_scaleX(facing == rt::String("right") ? -get_scaleY() : get_scaleY());
  enemy->onFlip();
  enemy->runEvent(localPlayerObject(), rt::String("init"));
  // Puts a floating sprite at wave height at once instead of leaving it at its old height until
  // the next frame event.
  if (floating) handle_frame(nullptr);
  eachArm(enemy, [&](const rt::Dynamic& arm) {
    armListeners(arm, rt::Ref<EnemyRenderer>(this), true);
  });
}

void EnemyRenderer::destroy(const rt::Ref<rt::Event>& e) {
  // set_visible refuses to show a sprite whose alpha is 0 or less, so a fade must not outlive the
  // stay on stage.
  resetAlpha();
  AttackRenderer::destroy(e);
  healthSub_.clear();
  frameSub_.clear();
  // The earlier music returns only if this enemy's music is still in charge; when something else
  // has taken over, that is left playing. start_music is null if this sprite has not replaced any
  // music.
  if (!bgm.isNull() && !start_music.isNull() && currentMusic() == bgm)
    orvexfl::adv::sound::FadeMusic::set(start_music, MUSIC_FADE);
  viewHiddenSub_.clear();
  hiddenSub_.clear();
  // The overlay is a child of the main container, not of this sprite, so it would stay on screen
  // if it were not removed here.
  if (identify) {
    orvexfl::OrvexFL::remove(identify);
    identify = nullptr;
  }
  eachArm(enemy, [&](const rt::Dynamic& arm) {
    armListeners(arm, rt::Ref<EnemyRenderer>(this), false);
  });
}

// ---- frame step ----

bool EnemyRenderer::shouldSleep() {
  // Tells whether the enemy is out at the wrong hour; it has nothing to do with the `sleep`
  // animation. "true" means out at night only and "false" by day only. Night is before 5 or after
  // 20, with both limits counting as day: at 21 a "false" enemy has to go, at 20 it may stay.
  const rt::String night = attr("night");
  if (night.isNull()) return false;
  const double t = Main::_getGameTime();
  const bool isNight = t < 5 || t > 20;
  if (night == rt::String("true")) return !isNight;
  if (night == rt::String("false")) return isNight;
  return false;
}

void EnemyRenderer::advanceFrame(double dt) {
  // Keeps the sprite alive to the end of the step, since the enemy's death below may let go of the
  // last other reference.
  rt::Ref<EnemyRenderer> hold(this);
  // An enemy sent away at the wrong hour gets nothing more from its sprite.
  if (removedOffScreen_ || !enemy) {
    __advanceFrame(dt);
    return;
  }
  // A disabled enemy misses the attack engine's step, but the tint countdown, music, hour check
  // and overlay below still run for it.
  if (enemy->enabled)
    AttackRenderer::advanceFrame(dt);
  else
    __advanceFrame(dt);

  if (resetCt > 0) {
    // The outer test fails once the count is at or below 0, so updateTint runs once per countdown:
    // 0.10 with steps of 0.06 goes to 0.04, then to -0.02 and the tint is restored.
    resetCt -= dt;
    if (resetCt <= 0) enemy->updateTint();
  }

  rt::Ref<Player> player = localPlayer();
  rt::Ref<world::Area> area = enemy->getArea();
  if (!bgm.isNull() && enemy->isHostile() && player && area) {
    // A riding player is measured from the vehicle's centre.
    rt::Ref<world::Object> focus = player->vehicle ? rt::Ref<world::Object>(player->vehicle)
                                                   : rt::Ref<world::Object>(player);
    rt::Ref<platform::geom::Rectangle> b = focus->getBounds();
    const double cx = b->x + b->width / 2, cy = b->y + b->height / 2;
    // Left squared and compared with squared distances, which saves the square root.
    const double d2 = (cx - get_x()) * (cx - get_x()) + (cy - get_y()) * (cy - get_y());
    const rt::String current = currentMusic();
    if (current == bgm) {
      // Once this fade is set, currentMusic answers start_music, so the branch is not taken again
      // on the next step.
      if (d2 > MUSIC_STOP_DIST * MUSIC_STOP_DIST && !start_music.isNull())
        orvexfl::adv::sound::FadeMusic::set(start_music, MUSIC_FADE);
    } else if (orvexfl::WindowCount::window_ct == 0 && d2 < MUSIC_START_DIST * MUSIC_START_DIST) {
      // Remembered the first time only. Coming back into range later must not replace the music
      // that destroy and the branch above return to.
      if (start_music.isNull()) start_music = current;
      orvexfl::adv::sound::FadeMusic::set(bgm, MUSIC_FADE);
    }
  }

  // Three conditions must meet: this machine owns the enemy, the sprite is on stage, and the hour
  // is wrong. The enemy then still waits until it is out of view, so a player does not see it
  // vanish.
  if (isOwner() && get_stage() && shouldSleep()) {
    if (!__rect) __rect = rt::make<platform::geom::Rectangle>();
    const double w = enemy->_width, h = enemy->_height;
    // The box is centred on the sprite's origin: 32 by 48 becomes (-16, -24, 32, 48).
    __rect->setTo(-w / 2, -h / 2, w, h);
    if (!orvexfl::OrvexFL::onScreen(rt::Ref<platform::display::DisplayObject>(this), __rect)) {
      // Set before the death runs, so a step that the death triggers, or any later one, takes the
      // short way at the top and cannot start a second removal.
      removedOffScreen_ = true;
      {
        // The removal is this machine's own action: it is sent. The flag
        // comes back as it was, also when a death script throws.
        orvexfl::transition::ActionKeyScope local(true);
        enemy->onDeath(rt::Dynamic(), nullptr);
      }
      if (identify) {
        orvexfl::OrvexFL::remove(identify);
        identify = nullptr;
      }
      // Leaves before updateIdentify, which could otherwise put up a new overlay for an enemy that
      // has just been removed.
      return;
    }
  }

  updateIdentify(player);
}

// Brings the overlay in line with the current state on each step, so it needs no events when the
// player, the hidden flag or the view changes. The sprite's origin must lie within the margin
// around the container's view.
void EnemyRenderer::updateIdentify(const rt::Ref<Player>& player) {
  rt::Ref<orvexfl::ContainerSprite> view = Main::getContainer();
  const bool wanted = player && player->identify && !enemy->_hidden && !enemy->parent &&
                      attr("hideInfo") != rt::String("true") && view &&
                      orvexfl::OrvexFL::onScreenPt(rt::Ref<platform::display::DisplayObject>(this), 0, 0,
                                                   view.get(), IDENTIFY_MARGIN, 0);
  if (wanted) {
    // An overlay still on stage is kept. One that has lost its stage is taken down and built anew,
    // as is one that createSprite did not deliver last time.
    if (identify && identify->get_stage()) return;
    if (identify) orvexfl::OrvexFL::remove(identify);
    identify = player->identify->createSprite(enemy, player);
    if (identify) view->addChild(identify);
  } else if (identify) {
    orvexfl::OrvexFL::remove(identify);
    identify = nullptr;
  }
}

void EnemyRenderer::enter_frame(double dt) {
  // Read once, so the takeover test and the stored value agree even if playIdle changes something.
  // Idle is set before the base step, which then works from that state.
  const bool own = isOwner();
  // A machine that takes the enemy over restarts its behaviour from idle.
  if (own && !__was_owner) playIdle(rt::Dynamic(rt::Ref<EnemyRenderer>(this)));
  __was_owner = own;
  AttackRenderer::enter_frame(dt);
}

void EnemyRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  // Keeps a talk animation moving while a window is open and no session is running. canEnterFrame
  // makes the matching exception for the same animation.
  if (!seam::Session::live().running() && orvexfl::WindowCount::window_ct > 0 &&
      animation == getAnim(rt::String("talk")))
    enter_frame(orvexfl::OrvexFL::frameTime);
  if (!floating || !anim_sprite || !enemy) return;
  rt::Ref<world::Area> area = enemy->getArea();
  if (!area || !area->renderer) return;
  // The sprite's place in the area plus the area's own shift, giving the horizontal position at
  // which the waves are sampled.
  const double sx = get_x() + area->renderer->get_x();
  double hgt = 0;
  rt::Ref<renderer::Parallax> sky = renderer::Parallax::instance;
  if (sky && sky->waves) hgt = sky->waves->getWaveHeight(sx, true);
  // Rounded to whole pixels and negated because y grows downwards: a height of 2.6 gives -3. Only
  // the animation container moves, so the enemy's own position is unaffected.
  anim_sprite->set_y(-std::floor(hgt + 0.5));
}

// ---- engine answers ----

rt::Ref<rt::DynStringMap> EnemyRenderer::getVars() {
  // Made on first use and stored on the enemy, so the variables survive when this sprite is
  // replaced.
  if (!enemy->vars) enemy->vars = rt::make<rt::DynStringMap>();
  return enemy->vars;
}

// Alpha is restored before the base step, so a fade made by the attack is over by the time the
// base goes on. afterAttack keeps the same order.
void EnemyRenderer::attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  resetAlpha();
  AttackRenderer::attackComplete(attack, sprite);
}

bool EnemyRenderer::afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  resetAlpha();
  return AttackRenderer::afterAttack(attack, sprite);
}

bool EnemyRenderer::allowAttack() { return enemy->allowAttack; }

// Engine events are dispatched by the enemy, so listeners belong on it and not on the sprite.
void EnemyRenderer::fireEvent(const rt::Ref<rt::Event>& e) {
  if (enemy && e) enemy->dispatchEvent(e);
}

bool EnemyRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  const bool r = AttackRenderer::repeatAttack(target);
  // Sent when the base declines to repeat, so listeners hear of the end of a run of attacks and
  // not of each repeat.
  if (!r && enemy) enemy->dispatchEvent(rt::make<rt::Event>(rt::Atom(AttackRenderer::END_ATTACK)));
  return r;
}

void EnemyRenderer::onFlip() { enemy->onFlip(); }

rt::Ref<rt::Object> EnemyRenderer::getElement() { return enemy->getDefenseElement(); }

rt::Ref<world::Object> EnemyRenderer::getAttacker() { return enemy; }

rt::Ref<platform::geom::Rectangle> EnemyRenderer::getRectangle() {
  rt::Ref<platform::geom::Rectangle> b = enemy->getBounds();
  // A new rectangle, so the caller may change it without touching the one getBounds returned.
  return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
}

// An enemy that is in no area has no owner here, so this answers false.
bool EnemyRenderer::isOwner() {
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  return a && a->isActivePlayer();
}

bool EnemyRenderer::canEnterFrame() {
  const rt::String talk = getAnim(rt::String("talk"));
  // The talk animation may step even when the base would refuse; handle_frame relies on this while
  // a window is open.
  if (!talk.isNull() && animation == talk) return true;
  return AttackRenderer::canEnterFrame();
}

void EnemyRenderer::resetAlpha() { set_alpha(1); }

// ---- animations kept over a switch to the area already shown ----

namespace {

// An animation a sprite offers: the container and what it was built from.
struct KeptAnimation {
  // Strong references: an offer keeps the old sprite, its container and the animation alive until
  // takeKept uses it or dropKept empties the table.
  rt::Ref<EnemyRenderer> from;
  rt::Ref<lerps::LerpSpriteFL> container;
  rt::Ref<tiles::TileAnimation> anim;
};

// Gives the listener count an object has straight after construction, the baseline against which a
// later count shows that someone has subscribed.
int32_t listenersOfFresh(const rt::Ref<platform::display::DisplayObject>& fresh) { return fresh->listenerCount(); }

// Whether `o` has the look a new one has apart from its placement and its
// visibility (which showing an animation sets for every layer).
bool plain(const platform::display::DisplayObject& o, int32_t listeners) {
  return o.get_rotation() == 0 && o.get_alpha() == 1 && o.get_name().isNull() &&
         o.get_blendMode() == platform::display::BlendMode::NORMAL && o.listenerCount() == listeners;
}

// The animation a container of `name` is built from: its own, else "single".
rt::Ref<tiles::TileAnimation> sourceOf(const rt::String& name) {
  // Can still be null when not even "single" is registered; both callers check for that.
  rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(name);
  return a ? a : tiles::TileAnimation::find(rt::String("single"));
}

// Whether `c`, built for `anim` over `tile` and centred, is still as built:
// the container placed, scaled and tinted as the animation says (or reset to
// that), its frame layers drawn and placed as built, nothing named, faded,
// turned or listened to since.
bool asBuilt(const lerps::LerpSpriteFL& c, const tiles::TileAnimation& anim, const rt::Ref<rt::Object>& tile) {
  // Measured once on throwaway objects, since a constructor may add listeners of its own and 0
  // would then be the wrong baseline.
  static const int32_t containerListeners = listenersOfFresh(rt::make<lerps::LerpSpriteFL>());
  static const int32_t layerListeners = listenersOfFresh(rt::make<orvexfl::TileLayer>());
  static const int32_t glowListeners = listenersOfFresh(rt::make<orvexfl::GlowSprite>());
  // Classes are compared exactly, so a subclass is turned down. The container's y, which
  // handle_frame moves, and its tint, which _setAnimation sets, are not tested here because
  // takeKept resets both.
  if (c.__class() != &lerps::LerpSpriteFL::__staticClass() || c.tracks || c.frameSpeed != 1 || anim.rotate != 0 ||
      (anim.append && anim.append->length() > 0) || c.get_x() != 0 || c.get_scaleX() != anim.scale ||
      c.get_scaleY() != anim.scale || !plain(c, containerListeners) || !anim.frames ||
      c.get_numChildren() != anim.frames->length())
    return false;
  // A frame layer draws the animation's own tile when it names one.
  const rt::Dynamic drawer = anim.tile ? rt::Dynamic(anim.tile) : rt::Dynamic(tile);
  const auto& kids = c.__children();
  for (int32_t i = 0; i < anim.frames->length(); ++i) {
    const platform::display::DisplayObject* layer = kids[static_cast<size_t>(i)].get();
    const tiles::Frame* f = anim.frames->get(i).get();
    if (!layer || !f || !f->visible) return false;
    // A glowing frame sits in a wrapper, which must be neutral in place, scale and tint and hold
    // exactly one child.
    if (f->glow) {
      if (layer->__class() != &orvexfl::GlowSprite::__staticClass() || !plain(*layer, glowListeners) ||
          !layer->colorTint().isIdentity() || layer->get_x() != 0 || layer->get_y() != 0 ||
          layer->get_scaleX() != 1 || layer->get_scaleY() != 1)
        return false;
      const auto* glow = static_cast<const orvexfl::GlowSprite*>(layer);
      if (glow->get_numChildren() != 1) return false;
      // From here on `layer` is the wrapped child, so it goes through the same tests as a frame
      // without glow.
      layer = glow->__children()[0].get();
      if (!layer || !layer->get_visible()) return false;
    }
    // Frame layers are tile layers that draw when first needed: either is a frame as built.
    const rt::ClassInfo* kind = layer->__class();
    if ((kind != &orvexfl::TileLayer::__staticClass() && kind != &tiles::FrameLayer::__staticClass()) ||
        !plain(*layer, layerListeners) ||
        !layer->colorTint().isIdentity() || layer->get_scaleX() != 1 || layer->get_scaleY() != 1 ||
        static_cast<const platform::display::DisplayObjectContainer*>(layer)->get_numChildren() != 0)
      return false;
    const double w = orvexfl::TileDrawer::widthOf(drawer, f->x, f->y);
    const double h = orvexfl::TileDrawer::heightOf(drawer, f->x, f->y);
    // Half the frame's size back from the origin plus the frame's offset, rounded to whole pixels:
    // a width of 33 with offset 2 gives floor(-16.5 + 2 + 0.5) = -14.
    if (layer->get_x() != std::floor(w * -0.5 + f->offsetX + 0.5) ||
        layer->get_y() != std::floor(h * -0.5 + f->offsetY + 0.5))
      return false;
  }
  return true;
}

// The offered animations by tile and name.
std::unordered_multimap<std::string, KeptAnimation>& keptAnimations() {
  // A multimap, because several sprites with the same tile may offer the same animation name, and
  // takeKept may have to pass over some of them.
  static std::unordered_multimap<std::string, KeptAnimation> kept;
  return kept;
}

// The tile goes in by address, so equal tiles held in different objects do not match. takeKept
// compares the tile once more on the offering sprite itself.
std::string keptKey(const rt::Ref<rt::Object>& tile, const rt::String& name) {
  return std::to_string(reinterpret_cast<uintptr_t>(tile.get())) + "|" + name.std();
}

}  // namespace

// Off by default, which makes keepAnimations do nothing until this is switched on.
bool EnemyRenderer::keeping = false;

// Offers the containers this sprite built itself. Nothing is detached yet: the sprite goes on
// showing and caching them until takeKept moves one over.
void EnemyRenderer::keepAnimations() {
  if (!keeping || !tile || !anim_cache || built_.empty()) return;
  for (const Built& b : built_) {
    // A container built under an earlier state of the animation registry may no longer match its
    // animation, so it is not offered.
    if (b.generation != tiles::TileAnimation::generation) continue;
    rt::Ref<lerps::LerpSpriteFL> c = anim_cache->get(b.name);
    rt::Ref<tiles::TileAnimation> a = sourceOf(b.name);
    if (!c || !a) continue;
    keptAnimations().emplace(keptKey(tile, b.name), KeptAnimation{rt::Ref<EnemyRenderer>(this), c, a});
  }
}

void EnemyRenderer::dropKept() {
  // Moved out first: letting a sprite go may run code that keeps again.
  auto gone = std::move(keptAnimations());
  // A map that was moved from is valid but its content is unspecified, so it is emptied
  // explicitly. The old sprites are let go when `gone` leaves scope, after this.
  keptAnimations().clear();
}

// Moves the first fitting container for this name from an old sprite into this one's children and
// cache, so that the engine finds it there instead of building it. If none fits, nothing changes
// and the engine builds as usual.
void EnemyRenderer::takeKept(const rt::String& name) {
  auto& kept = keptAnimations();
  const rt::Ref<tiles::TileAnimation> a = sourceOf(name);
  if (!a) return;
  auto range = kept.equal_range(keptKey(tile, name));
  for (auto k = range.first; k != range.second; ++k) {
    KeptAnimation& offer = k->second;
    EnemyRenderer* from = offer.from.get();
    // An own reference, because the container is about to leave the old sprite's children, its
    // cache and the offer table.
    rt::Ref<lerps::LerpSpriteFL> c = offer.container;
    // Only from a sprite that is gone for good: off the stage, not its
    // enemy's sprite any more or its enemy shown nowhere this sprite is.
    if (from == this || from->tile.get() != tile.get() || from->stageRaw() || offer.anim.get() != a.get() ||
        !from->anim_cache || from->anim_cache->get(name).get() != c.get() || c->parentRaw() != from)
      continue;
    // Areas are compared as objects, so an old sprite that still belongs to its enemy qualifies
    // when that enemy lives in another instance of the area.
    if (from->enemy && from->enemy->renderer.get() == from && enemy &&
        from->enemy->get_area().get() == enemy->get_area().get())
      continue;
    if (!asBuilt(*c, *a, tile)) continue;
    // The old sprite lets it go: it no longer shows or caches it.
    from->removeChild(c);
    from->anim_cache->remove(name);
    // If the old sprite was showing this container, its animation state is cleared too, or it
    // would go on pointing at something it no longer has.
    if (from->anim_sprite.get() == c.get()) {
      from->anim_sprite = nullptr;
      from->animation = rt::String();
      from->anim = nullptr;
      from->append = nullptr;
    }
    // Erasing the offer may free the old sprite, so neither `offer` nor `from` may be used after
    // this. The loop also has to end, since k is no longer valid.
    kept.erase(k);
    // As built: at the origin, tinted as the animation says.
    c->set_y(0);
    // Wipes the tint the old enemy's colour left behind before the animation's own colour goes on;
    // _setAnimation then applies the new enemy's.
    c->setColorTransform(platform::geom::ColorTransform());
    applyColor(*c, a->color, a->colorScale);
    if (!anim_cache) anim_cache = rt::make<rt::StringMap<rt::Ref<lerps::LerpSpriteFL>>>();
    // Clamped because this sprite may have fewer children than startAnimIndex: index 3 with one
    // child present inserts at 1.
    addChildAt(c, std::clamp(startAnimIndex, 0, get_numChildren()));
    anim_cache->set(name, c);
    return;
  }
}

// ---- animations ----

rt::String EnemyRenderer::getAnim(const rt::String& state) {
  rt::Ref<EnemyInfo> def = info();
  if (!def) return rt::String();
  // animId takes no null state, so that case goes to the definition directly and is not cached.
  if (state.isNull()) return def->getAnim(state, enemy->animPrefix);
  // Remembered by the definition for every sprite of it (see EnemyInfo::animId).
  return def->animId(state, enemy->animPrefix);
}

void EnemyRenderer::_setAnimation(const rt::String& name, double ax, double ay) {
  // Tested before the base call, while `animation` still holds the old name. The event needs a
  // local player; without one the enemy wakes without it.
  if (!sleep.isNull() && animation == getAnim(sleep)) {
    if (rt::Ref<rt::Object> p = localPlayerObject()) enemy->runEvent(p, rt::String("awaken"));
  }
  // Whether the engine builds the container of this animation now, centred.
  const bool builds = name != animation && tile && ax == -0.5 && ay == -0.5 && !offsets && !colors &&
                      !(anim_cache && anim_cache->get(name));
  if (builds && !keptAnimations().empty()) takeKept(name);
  AttackRenderer::_setAnimation(name, ax, ay);
  // Recorded only if the container really ended up in the cache, since keepAnimations looks it up
  // there by name. A container taken over from another sprite is recorded as well, so it can be
  // offered again.
  if (builds && animation == name && anim_cache && anim_cache->get(name)) {
    // Built again after the cache let it go: one record per name.
    auto same = std::find_if(built_.begin(), built_.end(), [&](const Built& b) { return b.name == name; });
    if (same != built_.end())
      same->generation = tiles::TileAnimation::generation;
    else
      built_.push_back(Built{name, tiles::TileAnimation::generation});
  }
  if (anim_sprite && enemy) {
    // The enemy's colour is put on again at each change because the container shown may be another
    // one. Channels become multipliers: 0xFF8000 at scale 1 gives red 1, green 128/255 (about 0.5)
    // and blue 0. Alpha and offsets stay as they are.
    const int32_t m = enemy->color & 0xFFFFFF;
    const double s = enemy->colorScale;
    rt::Ref<platform::geom::ColorTransform> ct = anim_sprite->getColorTransform();
    ct->redMultiplier = ((m >> 16) & 255) * s / 255;
    ct->greenMultiplier = ((m >> 8) & 255) * s / 255;
    ct->blueMultiplier = (m & 255) * s / 255;
    anim_sprite->setColorTransform(*ct);
  }
}

void EnemyRenderer::__playWalk() {
  const rt::String w = getAnim(rt::String("walk"));
  // Without this, repeated calls during a walk would set it back to frame 0 each time.
  if (animation == w) return;
  setFrame(0);
  setAnimation(w, 0, 0);
  loop = true;
  onComplete = nullptr;
}

rt::String EnemyRenderer::getHitAnim() {
  rt::Ref<world::Area> area = enemy->getArea();
  if (area) {
    // Rounds to the nearest cell and goes one down, to the cell under the feet: xPos 40 gives 3
    // (2.5 rounded up) and yTile 64 gives 4 + 1 = 5.
    const int32_t tx = static_cast<int32_t>(std::floor(enemy->xPos / T + 0.5));
    const int32_t ty = static_cast<int32_t>(std::floor(enemy->yTile / T + 0.5)) + 1;
    // Read without making a chunk: an absent chunk is an empty cell.
    rt::Ref<tiles::Tile> cell = area->getTile(tx, ty, 0);
    // The hover variant is for an enemy with nothing to stand on and no back tile behind it. If
    // that animation is not registered, or there is no area, the ordinary hit is used.
    if (!enemy->canStandOn(cell, tx, ty) && !enemy->hasBackTile(tx, ty)) {
      const rt::String n = getAnim(rt::String("hover_hit"));
      if (!n.isNull() && tiles::TileAnimation::find(n)) return n;
    }
  }
  return getAnim(rt::String("hit"));
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyRenderer, "com.tamsinvoll.mining.enemy.EnemyRenderer", mining::enemy::AttackRenderer)
void mining::enemy::EnemyRenderer::__reflect(rt::ClassBuilder<EnemyRenderer>& b) {
  using R = EnemyRenderer;
  // Defaults for optional arguments have to be given here, because a pointer to a member function
  // does not carry its C++ defaults: moveIntoRange called by name without an argument gets 1.0.
  b.construct<rt::Ref<Enemy>>()
      .field("enemy", &R::enemy)
      .field("bgm", &R::bgm)
      .field("hitColor", &R::hitColor)
      .field("glow", &R::glow)
      .field("sleep", &R::sleep)
      .field("identify", &R::identify)
      .field("cooldownXml", &R::cooldownXml)
      .field("floating", &R::floating)
      .field("start_music", &R::start_music)
      .field("resetCt", &R::resetCt)
      .field("__was_owner", &R::__was_owner)
      .staticField("__rect", &R::__rect)
      .method("resetAlpha", &R::resetAlpha)
      .method("moveTo", &R::moveTo)
      .method("onBlocked", &R::onBlocked)
      .method("afterDamage", &R::afterDamage)
      .method("damage", &R::damage)
      .method("__playWalk", &R::__playWalk)
      .method("getHitAnim", &R::getHitAnim)
      .method("shouldSleep", &R::shouldSleep)
      .method("handle_frame", &R::handle_frame)
      .method("updateHidden", &R::updateHidden)
      .method("canHurt", &R::canHurt)
      .method("getClosestForAttack", &R::getClosestForAttack, rt::opt(rt::Dynamic()), rt::opt(0))
      .method("getMeleeAttack", &R::getMeleeAttack)
      .method("hasTarget", &R::hasTarget)
      .method("moveIntoRange", &R::moveIntoRange, rt::opt(1.0))
      .method("setTile", &R::setTile, rt::opt(1.0))
      .method("__setTile", &R::__setTile)
      .method("_tryAttack", &R::_tryAttack)
      .method("checkAttack", &R::checkAttack)
      .method("checkDisplayOver", &R::checkDisplayOver)
      .staticMethod("isHostile", &R::isHostile)
      .staticMethod("dualFunc", &R::dualFunc);
}
