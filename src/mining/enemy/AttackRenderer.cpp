/*
 * Drives a fighter's sprite from choosing an attack to returning to idle. doAttack picks a fitting
 * attack and calls attackWith, which charges the cooldown, records the pair and shows the phase or
 * strikes at once. afterAttack then starts a further "cont" hit, or runs the "post" script, or
 * goes to attackComplete. advanceFrame counts down cooldowns and the repeat timer before it moves
 * the animation. Cooldowns are keyed by position in attacks, so that list must keep its order once
 * construct has run. Sprites that never ran construct are play-only, and their owner ends
 * animations through finish.
 */
#include "mining/enemy/AttackRenderer.hpp"

#include <cmath>
#include <cstring>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackCall.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

const rt::String AttackRenderer::ATTACK("attack");
const rt::String AttackRenderer::END_ATTACK("end_attack");
const rt::String AttackRenderer::IDLE("idle");
const rt::String AttackRenderer::HIT("hit");
const rt::String AttackRenderer::WALK("walk");

namespace {

using ActionKey = orvexfl::transition::ActionKeyScope;

// A missing attribute is neither false here nor true in isTrue, so each caller decides what
// absence means.
bool isFalse(const rt::Ref<rt::Xml>& x, const char* name) {
  if (!x) return false;
  const pugi::xml_attribute a = x->node().attribute(name);
  return a && std::strcmp(a.value(), "false") == 0;
}

bool isTrue(const rt::Ref<rt::Xml>& x, const char* name) {
  if (!x) return false;
  const pugi::xml_attribute a = x->node().attribute(name);
  return a && std::strcmp(a.value(), "true") == 0;
}

// How many (target, attack) records `started` keeps.
constexpr int32_t kStartedKept = 16;

}  // namespace

AttackRenderer::AttackRenderer() : PlayAnimation(nullptr, rt::String(), 0, true, nullptr) {}

// The play-only form: engine_ is not set here, so there are no cooldowns, repeats or walk sounds.
AttackRenderer::AttackRenderer(const rt::Ref<rt::Object>& t, double speed, bool allowAppend)
    : PlayAnimation(nullptr, rt::String(), speed, false, nullptr) {
  tile = t;
  this->allowAppend = allowAppend;
}

// Turns the sprite into a fighter. It calls the virtual getAnim and getSelf, so a subclass must
// have set whatever its versions read before it calls this. engine_ comes first because
// setAnimation and isWalk behave differently without it.
void AttackRenderer::construct(const rt::Ref<rt::Object>& t, const rt::Ref<rt::StringMap<bool>>& ids,
                               const rt::Ref<rt::Array<rt::Ref<Attack>>>& list, double fps, const rt::String& walk,
                               bool cancel) {
  engine_ = true;
  currentAttack = nullptr;
  hit_count = 0;
  lastDX = lastDY = -1;
  lootHandler = nullptr;
  __own_attack = nullptr;
  tile = t;
  // Animation frames per step at 60 steps a second: an fps of 30 gives 0.5. repeatAttack divides
  // by this to turn an animation's length into steps.
  deltaFrame = fps / 60;
  allowAppend = true;
  const rt::String first = getAnim(rt::String("idle"));
  if (tile)
    playAnimation(first, true, nullptr);
  else
    loop = true;
  // After this the list is never null, only empty, so the loop below needs no check.
  attacks = list ? list : rt::make<rt::Array<rt::Ref<Attack>>>();
  walk_sound = walk;
  cooldownCancelAttack = cancel;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    const rt::Ref<Attack>& a = attacks->get(i);
    // Only attacks with a cooldown get a timer, under their list index, and it starts at 0, which
    // means ready. If attacks 0 and 2 have one, the keys are 0 and 2. Keys below 0 are left for
    // timers of subclasses.
    if (a && a->cooldown != 0) {
      if (!cooldowns) cooldowns = rt::make<rt::IntMap<double>>();
      cooldowns->set(i, 0);
    }
  }
  attack_ids = ids;
  onFrame = rt::Dynamic();
  if (auto self = rt::as<world::AttackableObject>(getSelf())) {
    if (rt::Ref<world::AttackableInfo> info = self->getAttackInfo()) {
      if (info->onFrame) onFrame = rt::Dynamic(info->onFrame);
    }
  }
}

// ---- replaced sprite operations ----

bool AttackRenderer::canAdvanceModal() { return canEnterFrame() ? PlayAnimation::canAdvanceModal() : true; }

// Steps refused while a window is open are dropped, not made up later.
void AttackRenderer::enter_frame(double delta) {
  if (canEnterFrame()) PlayAnimation::enter_frame(delta);
}

void AttackRenderer::setAnimation(const rt::String& name, double anchorX, double anchorY) {
  // The engine centres what it shows; play-only sprites keep their owner's anchors.
  if (engine_)
    _setAnimation(name, -0.5, -0.5);
  else
    _setAnimation(name, anchorX, anchorY);
}

void AttackRenderer::advanceFrame(double delta) {
  if (!engine_) {
    // A play-only sprite has no frame clock: its owner ends animations (`finish`).
    TileAnimationRenderer::advanceFrame(delta);
    return;
  }
  // Hit callbacks, cooldown handlers and scripts run below and may drop the last outside reference
  // to this sprite.
  rt::Ref<AttackRenderer> hold(this);
  const bool walking = isWalk();
  if (!walk_sound.isNull()) updateWalkSound(walking);
  if (cooldowns) {
    // The animation names are asked for only when a paused timer needs them.
    int state = -1;  // -1 unknown, 0 timers of subclasses paused, 1 running
    for (auto& e : *cooldowns) {
      const int32_t k = e.key;
      double c = e.value;
      if (!(c > 0)) continue;
      // Attack timers (keys from 0) run in every state. Timers below 0 run while the fighter
      // walks, idles or shows its hit animation, and stand still during other animations unless
      // cooldownCancelAttack is set.
      if (k < 0 && !cooldownCancelAttack && !walking) {
        if (state < 0) state = (animation == getAnim(IDLE) || animation == getAnim(HIT)) ? 1 : 0;
        if (state == 0) continue;
      }
      c -= delta;
      // Stored before the handler is called, so a new time set by handleCooldown is not
      // overwritten. An expired timer fails the check above on later frames, so the handler runs
      // once per expiry.
      e.value = c;
      if (c <= 0 && k < 0) handleCooldown(k);
    }
  }
  // Repeating attack without tracks: strikes again each time attackRepeat runs out, at most once a
  // frame.
  if (!tracks && currentAttack) {
    attackRepeat -= delta;
    if (attackRepeat < 0) {
      // Adding instead of resetting keeps the rhythm: at -0.2 with a period of 30 the next wait is
      // 29.8.
      attackRepeat += attackMaxRepeat;
      // A copy is needed because afterAttack clears currentAttack while still reading its
      // argument, which is a reference.
      rt::Ref<Attack> a = currentAttack;
      if (!repeatAttack(getAttackTarget(a))) afterAttack(a, rt::Dynamic(hold));
    }
  }
  PlayAnimation::advanceFrame(delta);
  if (!onFrame.isNull()) runOnFrame(delta);
}

void AttackRenderer::updateWalkSound(bool walking) {
  using orvexfl::adv::sound::LocationSound;
  // Called every frame with a walk sound; a loop that still runs is left alone, so beginWalk is
  // called only when the sound starts or has to be started again.
  if (walking) {
    auto* running = dynamic_cast<LocationSound*>(walk_sfx.get());
    // A loop that has played and lost its channel has stopped.
    if (running && !(running->played && !running->channel)) return;
    beginWalk();
    walk_sfx = orvexfl::adv::sound::Sound::playLoc(walk_sound, rt::Ref<platform::display::DisplayObject>(this),
                                                   nullptr, true, 1);
  } else if (walk_sfx) {
    // The field is emptied before kill, so anything that kill sets off already finds no walk sound
    // here.
    rt::Ref<rt::Object> s = std::move(walk_sfx);
    walk_sfx = nullptr;
    if (auto loc = rt::as<LocationSound>(s)) loc->kill(nullptr);
  }
}

// Runs the fighter's onFrame script after the animation has moved. It is skipped when the fighter
// is in no area, is not owned here, or has no variables.
void AttackRenderer::runOnFrame(double delta) {
  rt::Ref<ember::Expr> script = onFrame.as<ember::Expr>();
  if (!script || !getArea() || !isOwner()) return;
  rt::Ref<rt::DynStringMap> v = getVars();
  if (!v) return;
  ActionKey key(true);
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  // The interpreter is shared by all scripts. The local reference makes sure the variables are put
  // back on the same one, even if the static field is changed during the run.
  rt::Ref<ember::Interp> in = EventHandler::interp;
  static const rt::String kFrames("frames");
  v->set(kFrames, rt::Dynamic(delta));
  // The previous variables are put back afterwards, so a script that was already running on this
  // interpreter goes on with its own. The catch below swallows every exception, so the restore is
  // always reached.
  rt::Ref<rt::DynStringMap> previous = in->variables;
  in->variables = v;
  // In play one that spends its budget is reported (once, by its fighter's
  // definition) and, stopped a few times in a row, switched off.
  auto where = [this] {
    rt::Ref<world::Object> self = getSelf();
    return EventHandler::scriptPlace(self && self->info ? self->info->xml : nullptr, rt::String("onFrame"));
  };
  try {
    ember::PlayBudget::guard(where, [&] { in->execute(script); });
  } catch (...) {
    // A failing onFrame script costs its fighter nothing else.
  }
  in->variables = previous;
}

// ---- virtual operations ----

rt::Ref<rt::DynStringMap> AttackRenderer::getVars() { return vars; }

// Ends the attack's display in one of three ways. An "afterAnimation" plays once and then leads to
// idle; otherwise a given sprite goes straight to idle; with a null sprite the current animation
// is left as it is.
void AttackRenderer::attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  static const rt::String kAfter("afterAnimation");
  if (attack && attack->xml && attack->xml->exists(kAfter)) {
    const rt::String name = getAnim(attack->xml->get(kAfter));
    setFrame(0);
    loop = false;
    setAnimation(name, 0, 0);
    if (!idleCallback_) idleCallback_ = rt::self(this, &AttackRenderer::playIdle);
    onComplete = idleCallback_;
  } else if (!sprite.isNull()) {
    playIdle(sprite);
  }
  __own_attack = nullptr;
}

// Returns false when a further hit was started, true when the attack is over or its "post" script
// has taken over the ending.
bool AttackRenderer::afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  setFrame(0);
  currentAttack = nullptr;
  if (attack && attack->xml) {
    static const rt::String kHits("hits");
    const rt::Ref<rt::Xml>& x = attack->xml;
    bool more = isTrue(x, "continuous");
    if (!more && x->exists(kHits)) {
      const rt::Dynamic n = rt::Std::parseInt(x->get(kHits));
      // With hits="3" the first strike leaves hit_count at 0. 0 + 1 < 3 starts a second and 1 + 1
      // < 3 a third, then 2 + 1 < 3 fails, so three strikes in all. Text that is not a number
      // counts as 0 and adds no hits.
      more = hit_count + 1 < (n.isNull() ? 0 : n.toInt());
    }
    if (more) {
      rt::Ref<world::Object> t = getAttackTarget(attack);
      // Further hits normally need a target that is still there; projectiles and attacks that opt
      // out by either attribute go on without one.
      if (t || attack->type == rt::String("projectile") || isFalse(x, "requireTarget") ||
          isFalse(x, "continuousTarget")) {
        // Each further hit goes through attackWith and adds the cooldown again: three hits at 60
        // charge 180, less what ran off in between. The index passed counts from 0 for the first
        // "cont".
        attackWith(t, attack, rt::String("cont"), true, hit_count);
        ++hit_count;
        return false;
      }
    }
  }
  hit_count = 0;
  // When the script has taken over, its completion ends the attack, so attackComplete must not be
  // called here as well.
  if (runPost(attack, sprite)) return true;
  attackComplete(attack, sprite);
  return true;
}

// Starts the "post" script and returns true, or returns false when there is nothing to run and the
// caller has to finish the attack itself.
bool AttackRenderer::runPost(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  if (!attack || !attack->xml) return false;
  pugi::xml_node post = attack->xml->node().child("post");
  // A "post" that holds only text or comments counts as empty.
  if (!post || !post.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; })) return false;
  rt::Ref<Main> app = Main::running();
  rt::Ref<rt::Object> player = app ? app->player : nullptr;
  // The interpreter binds a player; without a game the attack just ends.
  if (!player) return false;
  // Has to stay in scope until runScript returns, so that the script starts under this key.
  ActionKey key(attack.get() == __own_attack.get() || isOwner());
  auto call = rt::make<AttackCall>();
  call->sprite = rt::Ref<AttackRenderer>(this);
  call->attack = attack;
  call->arg = sprite;
  rt::Ref<rt::Xml> element = attack->xml->wrap(post);
  auto node = rt::make<orvexfl::ENode>(rt::Dynamic(element->elements()), scriptPath(attack));
  auto handler = rt::make<npc::NPCEventHandler>(rt::Dynamic(node), player, rt::Dynamic(getSelf()),
                                                rt::bind(call, &AttackCall::complete), getVars(), rt::Dynamic());
  // A "stop" ends the script, and with it the attack: the fighter goes on.
  handler->onStop = rt::bind(call, &AttackCall::complete);
  runScript(handler, call, &AttackCall::complete);
  return true;
}

// Runs a script and, if it throws, traces the error and calls the given end step, so a broken
// script cannot leave the fighter stuck in its attack.
void AttackRenderer::runScript(const rt::Ref<rt::Object>& handler, const rt::Ref<AttackCall>& call,
                               void (AttackCall::*end)()) {
  try {
    npc::NPCEventHandler::runAll(rt::as<npc::NPCEventHandler>(handler));
  } catch (...) {
    rt::Ref<world::Object> self = getSelf();
    const rt::String id = self && self->info ? self->info->id : rt::String();
    // Must be read inside the catch block, where the exception is still current.
    const rt::Dynamic why = rt::currentExceptionValue();
    RT_TRACE(rt::Dynamic(rt::String("Attack script of " + (id.isNull() ? std::string("?") : id.std()) +
                                    " failed: " + (why.isNull() ? std::string("null") : why.toString().std()))));
    ((*call).*end)();
  }
}

rt::String AttackRenderer::scriptPath(const rt::Ref<Attack>& attack) {
  // An empty path is treated like a missing one. If the fighter has no definition either, the
  // result is an empty String.
  if (attack && !attack->path.isNull() && !attack->path.view().empty()) return attack->path;
  // Attacks made in code or received: the fighter's own definition.
  rt::Ref<world::Object> self = getSelf();
  if (self && self->info && self->info->xml) return self->info->xml->getPathForAttr(rt::String());
  return rt::String();
}

// Only listed ids are attacked. A null attack_ids, which getTargets returns for no elements, means
// that nothing is.
bool AttackRenderer::shouldAttack(const rt::Ref<world::Object>& obj) {
  if (!attack_ids || !obj || !obj->info) return false;
  return attack_ids->exists(obj->info->id) && obj->canAttack();
}

bool AttackRenderer::hasAttack() { return attacks && attacks->length() > 0; }

bool AttackRenderer::canAttack(const rt::Ref<world::Object>& obj) { return hasAttack() && shouldAttack(obj); }

// An attack can be used when its "available" expression allows it and its timer has run out. An
// attack without a timer, or one that is not in the list, is never held back by cooldown.
bool AttackRenderer::canUseAttack(const rt::Ref<Attack>& attack) {
  if (!attack) return false;
  if (attack->xml) {
    static const rt::String kAvailable("available");
    if (attack->xml->exists(kAvailable)) {
      rt::Dynamic ok;
      try {
        rt::Ref<rt::DynStringMap> v = getVars();
        if (!v) v = orvexfl::events::EventHandler::createVariables();
        ok = orvexfl::events::EventHandler::_execute(attack->xml->get(kAvailable), v);
      } catch (...) {
        return false;
      }
      // Only a real boolean true passes; a number such as 1, a null or an expression that throws
      // makes the attack unavailable.
      if (!ok.isBool() || !ok.toBool()) return false;
    }
  }
  if (attack->cooldown != 0 && cooldowns) {
    const int32_t i = indexOf(attack);
    if (i >= 0) {
      if (const double* c = cooldowns->find(i)) return *c <= 0;
    }
  }
  return true;
}

// The longest range among the attacks usable right now, or -1 if there is none. With ranges 3, 5
// and 4, where the 5 is still resting, the result is 4.
int32_t AttackRenderer::getAttackRange(const rt::String& type) {
  int32_t best = -1;
  if (!attacks) return best;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    rt::Ref<Attack> a = attacks->get(i);
    if (!a) continue;
    if (type.isNull() ? a->type == rt::String("bomb") : a->type != type) continue;  // bombs only by name
    // Tested before canUseAttack because that may run a script, which is wasted on an attack too
    // short to matter.
    if (a->range < best) continue;
    if (canUseAttack(a)) best = a->range;
  }
  return best;
}

// Decides which types doAttack may pick when no type is asked for. getAttackRange has its own test
// for bombs, so an override here does not change the range it reports.
bool AttackRenderer::incType(const rt::String& type) { return type != rt::String("bomb"); }

bool AttackRenderer::allowAttack() { return true; }

// List order is priority: the first attack that fits, reaches and is ready is used, even if a
// later one has a longer range. Returns false when none was started.
bool AttackRenderer::doAttack(const rt::Ref<world::Object>& target, double dist, const rt::String& type) {
  if (!allowAttack() || !attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    rt::Ref<Attack> a = attacks->get(i);
    if (!a) continue;
    // Three ways to fit: no type asked and incType agrees, the same type, or "notarget" for
    // attacks marked requireTarget="false".
    const bool fits = (type.isNull() && incType(a->type)) || (!type.isNull() && a->type == type) ||
                      (type == rt::String("notarget") && a->xml &&
                       a->xml->get(rt::String("requireTarget")) == rt::String("false"));
    if (!fits) continue;
    if (attackInRange(target, a, dist) && canUseAttack(a)) {
      // Clears what an interrupted series may have left, so that afterAttack counts this attack's
      // hits from the start.
      hit_count = 0;
      attackWith(target, a);
      return true;
    }
  }
  return false;
}

void AttackRenderer::handleCooldown(int32_t) {}

// Common entry for first, further and repeated strikes. The hit is built before the display
// because showAttack is handed it as a callback; without a display it is called on the spot.
void AttackRenderer::attackWith(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                const rt::String& phase, bool show, int32_t hitIndex) {
  if (!attack) return;
  __own_attack = attack;
  // The charge goes on before the strike, so canUseAttack already refuses the attack during its
  // own hit. A timer left at -0.6 with a cooldown of 60 becomes 59.4.
  if (attack->cooldown != 0 && cooldowns) {
    const int32_t i = indexOf(attack);
    // Added to what is left: an overshoot below 0 shortens the next rest.
    if (double* c = i >= 0 ? cooldowns->find(i) : nullptr) *c += attack->cooldown;
  }
  if (!started) started = rt::make<rt::DynArray>();
  // Makes room first, so the list never grows past the limit; the seventeenth record pushes out
  // the oldest.
  if (started->length() >= kStartedKept) started->shift();
  auto entry = rt::make<rt::DynArray>();
  entry->push(rt::Dynamic(target));
  entry->push(rt::Dynamic(attack));
  started->push(rt::Dynamic(entry));
  rt::Ref<rt::Function> h = makeHit(target, attack);
  if (show) {
    ActionKey key(attack.get() == __own_attack.get() || isOwner());
    showAttack(attack, h, phase, hitIndex);
  } else if (h) {
    rt::callFunction(rt::Dynamic(h), {rt::Dynamic()});
  }
}

// Packs sprite, attack and target into a callback for later. The pack holds a reference to the
// sprite, so the sprite lives at least as long as the callback. The target may be null, as
// repeatAttack can pass none.
rt::Ref<rt::Function> AttackRenderer::makeHit(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack) {
  if (attack->type == rt::String("breath")) return makeBreath(target, attack);
  auto call = rt::make<AttackCall>();
  call->sprite = rt::Ref<AttackRenderer>(this);
  call->attack = attack;
  call->target = target;
  return rt::bind(call, &AttackCall::strike);
}

void AttackRenderer::onHit(const rt::Ref<Attack>&, const rt::Ref<world::Object>&, int32_t, int32_t) {}

bool AttackRenderer::allowUnderwater() { return false; }

void AttackRenderer::updateProjectile(const rt::Ref<rt::Object>&) {}

void AttackRenderer::fireEvent(const rt::Ref<rt::Event>&) {}

rt::Ref<world::Object> AttackRenderer::getAttackTarget(const rt::Ref<Attack>&) { abstractMethod(); }

// Strikes again without restarting the animation. False tells advanceFrame to end the attack.
bool AttackRenderer::repeatAttack(const rt::Ref<world::Object>& target) {
  if (!currentAttack) return false;
  if (!target) {
    // Length in steps: 12 frames at a deltaFrame of 0.5 last 24, so frame 12 is progress 0.5. A
    // deltaFrame of 0 makes the length infinite or undefined, and then the bare frame is compared
    // instead.
    double total = anim ? anim->totalLength() / deltaFrame : 1;
    const double progress = total > 0 && std::isfinite(total) ? frame / total : frame;
    const bool requireTarget = !(currentAttack->xml &&
                                 currentAttack->xml->get(rt::String("requireTarget")) == rt::String("false"));
    // A lost target ends the attack only from the halfway point on; before that the strike goes
    // ahead with no target.
    if (progress >= 0.5 && requireTarget) return false;
  }
  attackWith(target, currentAttack, rt::String("pre"), false);
  return true;
}

bool AttackRenderer::isWalk() {
  // Returns early because getAnim throws in this class and a play-only sprite need not override
  // it.
  if (!engine_) return false;
  return animation == getAnim(WALK);
}

void AttackRenderer::beginWalk() {}

// Plays an animation by name. Fighters translate the name through getAnim and loop only when no
// callback waits for the end; play-only sprites use the name as given.
void AttackRenderer::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) {
  const rt::String shown = engine_ ? getAnim(name) : name;
  loop = !callback && engine_;
  onComplete = callback;
  setAnimation(shown, 0, 0);
  // Set once more so that a play-only sprite ends up not looping, whatever setAnimation did to the
  // flag.
  if (!engine_) loop = false;
}

void AttackRenderer::_setAnimation(const rt::String& name, double ax, double ay) {
  // Names the base class explicitly, since the override of setAnimation in this class calls back
  // into this method and would recurse without end.
  TileAnimationRenderer::setAnimation(name, ax, ay);
}

void AttackRenderer::onFlip() {}

rt::Ref<rt::Object> AttackRenderer::getElement() { abstractMethod(); }
rt::Ref<world::Object> AttackRenderer::getAttacker() { abstractMethod(); }
rt::Ref<world::Object> AttackRenderer::getSelf() { return getAttacker(); }

rt::Ref<world::Area> AttackRenderer::getArea() {
  rt::Ref<world::Object> a = getAttacker();
  return a ? a->getArea() : nullptr;
}

void AttackRenderer::onMiss(const rt::Ref<world::Object>&) { abstractMethod(); }
rt::Ref<platform::geom::Rectangle> AttackRenderer::getRectangle() { abstractMethod(); }

// Gives a caller a rectangle it can keep or change: when the subclass hands out one shared object,
// a copy is returned instead.
rt::Ref<platform::geom::Rectangle> AttackRenderer::bodyRectangle() {
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  if (!sharedRectangle_ || !r) return r;
  return rt::make<platform::geom::Rectangle>(r->x, r->y, r->width, r->height);
}
rt::String AttackRenderer::getAnim(const rt::String&) { abstractMethod(); }
bool AttackRenderer::isOwner() { abstractMethod(); }

// There are two idle modes. Play-only sprites and those with a named idle loop it; other fighters
// play it once and come back here when it ends, so getAnim is asked again each round and may give
// a different animation.
void AttackRenderer::playIdle(const rt::Dynamic&) {
  ++idlePlays;
  if (!engine_ || !idle.isNull()) {
    // Owners that name their idle animation keep it looping.
    loop = true;
    // Without a named idle, a play-only sprite just loops the animation it already shows.
    if (!idle.isNull()) setAnimation(idle, 0, 0);
    return;
  }
  setFrame(0);
  setAnimation(getAnim(IDLE), 0, 0);
  loop = false;
  if (!idleCallback_) idleCallback_ = rt::self(this, &AttackRenderer::playIdle);
  onComplete = idleCallback_;
}

// An open window freezes only fighters in an area whose __id is negative. Play-only sprites and
// fighters without an area keep moving.
bool AttackRenderer::canEnterFrame() {
  if (orvexfl::WindowCount::window_ct == 0) return true;
  rt::Ref<world::Area> a = engine_ ? getArea() : nullptr;
  return !a || a->__id >= 0;
}

// ---- other operations ----

double AttackRenderer::getCooldown(int32_t index) {
  if (!cooldowns) return 0;
  const double* c = cooldowns->find(index);
  // An index without a timer reads as 0, which is ready; an expired timer can read below 0.
  return c ? *c : 0;
}

bool AttackRenderer::hasAttackType(const rt::String& type) {
  if (!attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i) && attacks->get(i)->type == type) return true;
  return false;
}

bool AttackRenderer::hasNonProjectile() {
  if (!attacks) return false;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i) && attacks->get(i)->type != rt::String("projectile")) return true;
  return false;
}

// A null name sets no condition; otherwise that animation must be the one now showing.
bool AttackRenderer::canFire(const rt::String& name) { return name.isNull() || animation == getAnim(name); }

rt::Ref<lerps::LerpSpriteBase> AttackRenderer::getSprite() { return rt::Ref<lerps::LerpSpriteBase>(this); }

// Moves the animation alone, without touching cooldowns, the repeat timer or the onFrame script.
void AttackRenderer::__advanceFrame(double delta) { PlayAnimation::advanceFrame(delta); }

void AttackRenderer::finish() {
  rt::Ref<rt::Function> done = onComplete;
  // Cleared before the call, because the completion may set a new one, as playIdle does; clearing
  // afterwards would lose it. It also keeps a second finish from calling the same completion
  // twice.
  onComplete = nullptr;
  // As the clock does: the completion receives the sprite.
  if (done) rt::callFunction(rt::Dynamic(done), {rt::Dynamic(rt::Ref<AttackRenderer>(this))});
}

// Builds the id set that shouldAttack looks in.
rt::Ref<rt::StringMap<bool>> AttackRenderer::getTargets(const std::vector<rt::Ref<rt::Xml>>& elements) {
  if (elements.empty()) return nullptr;
  auto ids = rt::make<rt::StringMap<bool>>();
  for (const auto& e : elements)
    if (e) ids->set(e->get(rt::String("id")), true);
  return ids;
}

// Same for an iterator whose items may be other objects with a "get" method, called by name. The
// map is made at the first item that is not null, so an iterator of nulls gives null.
rt::Ref<rt::StringMap<bool>> AttackRenderer::getTargets(const rt::Dynamic& elements) {
  rt::Ref<rt::StringMap<bool>> ids;
  static const rt::Atom kGet("get");
  rt::Dynamic it = elements;
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    const rt::Dynamic e = orvex::common::iteratorNext(it);
    if (e.isNull()) continue;
    if (!ids) ids = rt::make<rt::StringMap<bool>>();
    rt::String id;
    if (auto x = e.as<rt::Xml>())
      id = x->get(rt::String("id"));
    else
      id = rt::Reflect::callField(e, kGet, {rt::Dynamic(rt::String("id"))}).toStringOrNull();
    ids->set(id, true);
  }
  return ids;
}

// Finds the attack sprite behind an object: its renderer itself or, failing that, the renderer's
// "attack" field; null if neither is one.
rt::Ref<AttackRenderer> AttackRenderer::of(const rt::Ref<world::Object>& object) {
  if (!object || !object->renderer) return nullptr;
  if (auto direct = rt::as<AttackRenderer>(object->renderer)) return direct;
  static const rt::Atom kAttack("attack");
  if (!rt::Reflect::hasField(rt::Dynamic(object->renderer), kAttack)) return nullptr;
  return rt::Reflect::field(rt::Dynamic(object->renderer), kAttack).as<AttackRenderer>();
}

// The phase element overrides the attack: its own attribute wins and the attack's is the fallback.
// getInt and getFloat look values up in the same order.
rt::String AttackRenderer::get(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name) {
  if (xml && xml->exists(name)) return xml->get(name);
  if (attack && attack->xml && attack->xml->exists(name)) return attack->xml->get(name);
  return rt::String();
}

// def stands in only for a missing attribute. With def 5, absence gives 5, but text that is not a
// number gives 0.
int32_t AttackRenderer::getInt(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name,
                               int32_t def) {
  const bool here = xml && xml->exists(name);
  if (!here && !(attack && attack->xml && attack->xml->exists(name))) return def;
  const rt::Dynamic n = rt::Std::parseInt(get(attack, xml, name));
  return n.isNull() ? 0 : n.toInt();
}

// Unlike getInt, a value that is present is returned just as parseFloat reads it, with no
// replacement for bad text.
double AttackRenderer::getFloat(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name,
                                double def) {
  const bool here = xml && xml->exists(name);
  if (!here && !(attack && attack->xml && attack->xml->exists(name))) return def;
  return rt::Std::parseFloat(get(attack, xml, name));
}

rt::String AttackRenderer::getAnimation(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kAnimation("animation");
  if (xml && xml->exists(kAnimation)) return xml->get(kAnimation);
  return attack ? attack->animation : rt::String();
}

// Takes all elements from one source and never mixes them: a single match in the phase element
// hides every match in the attack.
std::vector<rt::Ref<rt::Xml>> AttackRenderer::getElements(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                                          const rt::String& name) {
  std::vector<rt::Ref<rt::Xml>> out;
  const std::string n = name.isNull() ? std::string() : name.std();
  auto collect = [&](const rt::Ref<rt::Xml>& from) {
    for (pugi::xml_node c = from->node().child(n.c_str()); c; c = c.next_sibling(n.c_str()))
      out.push_back(from->wrap(c));
  };
  if (xml && xml->node().child(n.c_str())) collect(xml);
  else if (attack && attack->xml && attack->xml->node().child(n.c_str())) collect(attack->xml);
  return out;
}

// Reads "fps" from an Xml or from an object with "exists" and "get" methods; 0 means that none was
// given.
double AttackRenderer::getFPS(const rt::Dynamic& attributes) {
  static const rt::String kFps("fps");
  if (attributes.isNull()) return 0;
  rt::String v;
  if (auto x = attributes.as<rt::Xml>()) {
    if (!x->exists(kFps)) return 0;
    v = x->get(kFps);
  } else if (auto o = attributes.as<rt::Object>()) {
    static const rt::Atom kExists("exists"), kGet("get");
    if (!rt::Reflect::callField(attributes, kExists, {rt::Dynamic(kFps)}).toBool()) return 0;
    v = rt::Reflect::callField(attributes, kGet, {rt::Dynamic(kFps)}).toStringOrNull();
  }
  return v.isNull() ? 0 : rt::Std::parseFloat(v);
}

// Compares identity, not content, so a copy of a listed attack gives -1 and neither starts nor
// waits for a cooldown.
int32_t AttackRenderer::indexOf(const rt::Ref<Attack>& attack) const {
  if (!attacks) return -1;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (attacks->get(i).get() == attack.get()) return i;
  return -1;
}

// Throws, which is why methods with a result can consist of this call alone; a subclass must
// override each of them that it lets run.
void AttackRenderer::abstractMethod() { rt::throwString(rt::kAbstractMethod); }

RT_REGISTER(AttackRenderer, "com.tamsinvoll.mining.enemy.AttackRenderer", tiles::render::PlayAnimation)
void AttackRenderer::__reflect(rt::ClassBuilder<AttackRenderer>& b) {
  using R = AttackRenderer;
  // Calls by name take their default arguments from this table, while C++ calls take them from the
  // declarations, so change both together.
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("attack_ids", &R::attack_ids)
      .field("attacks", &R::attacks)
      .field("walk_sound", &R::walk_sound)
      .field("cooldowns", &R::cooldowns)
      .field("cooldownCancelAttack", &R::cooldownCancelAttack)
      .field("onFrame", &R::onFrame)
      .field("currentAttack", &R::currentAttack)
      .field("attackRepeat", &R::attackRepeat)
      .field("attackMaxRepeat", &R::attackMaxRepeat)
      .field("hit_count", &R::hit_count)
      .field("lastDX", &R::lastDX)
      .field("lastDY", &R::lastDY)
      .field("lootHandler", &R::lootHandler)
      .field("walk_sfx", &R::walk_sfx)
      .field("__own_attack", &R::__own_attack)
      .field("idle", &R::idle)
      .field("idlePlays", &R::idlePlays)
      .field("started", &R::started)
      .field("vars", &R::vars)
      .staticField("ATTACK", &R::ATTACK)
      .staticField("END_ATTACK", &R::END_ATTACK)
      .staticField("handled", &R::handled)
      .staticField("hitRandom", &R::hitRandom)
      .method("getVars", &R::getVars)
      .method("attackComplete", &R::attackComplete)
      .method("afterAttack", &R::afterAttack)
      .method("shouldAttack", &R::shouldAttack)
      .method("canAttack", &R::canAttack)
      .method("canUseAttack", &R::canUseAttack)
      .method("incType", &R::incType)
      .method("allowAttack", &R::allowAttack)
      .method("doAttack", &R::doAttack, rt::opt(rt::String()))
      .method("handleCooldown", &R::handleCooldown)
      .method("attackWith", &R::attackWith, rt::opt(rt::String("pre")), rt::opt(true), rt::opt(0))
      .method("showAttack", &R::showAttack, rt::opt(rt::String("pre")), rt::opt(0), rt::opt(true))
      .method("replayAttack", &R::replayAttack)
      .method("repeatAttack", &R::repeatAttack)
      .method("isWalk", &R::isWalk)
      .method("getSelf", &R::getSelf)
      .method("getArea", &R::getArea)
      .method("hasAttackType", &R::hasAttackType)
      .method("hasNonProjectile", &R::hasNonProjectile)
      .method("canFire", &R::canFire)
      .method("playSFX", &R::playSFX)
      .method("showEffect", &R::showEffect)
      .method("__advanceFrame", &R::__advanceFrame)
      .method("hasAttack", &R::hasAttack)
      .method("getAttackRange", &R::getAttackRange, rt::opt(rt::String()))
      .method("getCooldown", &R::getCooldown)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("finish", &R::finish)
      .method("runAnimation", &R::runAnimation)
      .method("getSprite", &R::getSprite)
      .method("getAnim", &R::getAnim)
      .method("isOwner", &R::isOwner)
      .method("canEnterFrame", &R::canEnterFrame)
      .staticMethod("handleAttack", &R::handleAttack)
      .staticMethod("get", &R::get)
      .staticMethod("getInt", &R::getInt)
      .staticMethod("getFloat", &R::getFloat)
      .staticMethod("getAnimation", &R::getAnimation)
      .staticMethod("getFPS", &R::getFPS)
      .implements(world::RunAnimation::__staticClass());
}

}  // namespace mining::enemy
