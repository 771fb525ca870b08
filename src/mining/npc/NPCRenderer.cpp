// The NPC sprite: construction from the definition, stage entry and exit,
// the frame steps (unpaused and paused), animation ids and the colour tint,
// and the binding table.

#include "mining/npc/NPCRenderer.hpp"

#include <cmath>

#include "lerp/DarkenKeyframe.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/npcrenderer/Internal.hpp"
#include "mining/seam/Session.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::npc {

namespace renderer_detail {

// Null while no game is running, or when its player is not a Player; callers must test the result.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> main = Main::running();
  return main ? rt::as<Player>(main->player) : nullptr;
}

bool multiplayer() { return seam::Session::live().running(); }

// Gives null when the NPC, its definition or the xml is missing, so construct can read optional
// attributes without testing each link.
rt::String attr(const rt::Ref<NPC>& npc, const rt::String& name) {
  if (!npc || !npc->info || !npc->info->xml) return rt::String();
  return npc->info->xml->get(name);
}

}  // namespace renderer_detail

using namespace renderer_detail;

namespace {

const rt::String IDLE("idle");
const rt::String TALK("talk");
const rt::Atom UPDATED("updated");
const rt::String COINS("coins");

// The integer of an offset attribute: 0 when absent or not an integer.
int32_t offsetOf(const rt::Ref<NPC>& npc, const char* name) {
  const rt::String v = attr(npc, rt::String(name));
  if (v.isNull()) return 0;
  const std::optional<int32_t> n = rt::parseInt(v.std());
  return n ? *n : 0;
}

}  // namespace

NPCRenderer::NPCRenderer() = default;

void NPCRenderer::construct(const rt::Ref<NPC>& n) {
  __was_owner = true;
  // Set before the base construction, which asks the overridden getAnim: without an NPC that
  // method answers null.
  npc = n;
  rt::Ref<NPCInfo> def = n->npcInfo();
  rt::Ref<orvexfl::IXml> xml = n->info ? n->info->xml : nullptr;

  rt::Ref<rt::StringMap<bool>> targets;
  if (xml) targets = AttackRenderer::getTargets(xml->elementsNamed(rt::String("target")));
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> list;
  // An NPC without a job, or a job without attacks, gets an empty list, so the engine is handed a
  // real array in either case.
  if (NPCIdle* job = n->job()) list = job->getAttacks();
  if (!list) list = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  double fps = DEFAULT_FPS;
  const rt::String fpsText = attr(n, rt::String("fps"));
  if (!fpsText.isNull()) {
    // A rate that is no number keeps the default.
    const double v = rt::parseFloat(fpsText.std());
    if (std::isfinite(v)) fps = v;
  }
  using orvexfl::adv::sound::Sound;
  const rt::String walk = n->info ? Sound::resolve(rt::as<Sound::RoleMap>(n->info->sounds), rt::Dynamic(xml),
                                                   rt::String("walk"))
                                  : rt::String();
  // Bound before the base construction, so that these callbacks already exist for any overridden
  // method it runs.
  playIdleFn_ = rt::self(this, &NPCRenderer::playIdle);
  doPlayIdleFn_ = rt::self(this, &NPCRenderer::doPlayIdle);
  hideFn_ = rt::self(this, &NPCRenderer::hide);
  brightenFn_ = rt::self(this, &NPCRenderer::brighten);
  darkenFn_ = rt::self(this, &NPCRenderer::darken);
  AttackRenderer::construct(n->getTileIcon().as<rt::Object>(), targets, list, fps, walk);

  quest_indicator = rt::make<lerps::LerpSpriteFL>();
  // A missing tile is reported by the registry; the indicator stays empty.
  quest_indicator->addChild(tiles::Tile::makeIcon(rt::Dynamic(tiles::Tile::get(rt::String("npc_indicator")))));
  quest_indicator->set_scaleX(-1);
  // The attributes shift the icon from its usual place, a quarter tile to the right and one tile
  // up, since y grows downwards. With indicatorX="5" it sits a quarter tile plus 5 pixels from the
  // sprite's origin.
  quest_indicator->set_x(tiles::Tile::SIZE * 0.25 + offsetOf(n, "indicatorX"));
  quest_indicator->set_y(-tiles::Tile::SIZE + offsetOf(n, "indicatorY"));
  quest_indicator->set_visible(false);
  addChild(quest_indicator);
  static_cast<void>(def);
  // Starts the pulse while the indicator is still invisible; from here darken and brighten hand
  // over to each other.
  darken();
}

// ---- stage ----

void NPCRenderer::init(const rt::Ref<rt::Event>& e) {
  rt::Ref<NPCRenderer> hold(this);
  // Must come before the subscriptions and the job start: the base init runs destroy, which would
  // clear the one and release the other.
  AttackRenderer::init(e);
  if (rt::Ref<Player> p = localPlayer()) {
    // One function object serves all the player listeners below, since update recomputes the
    // indicator from scratch and does not read the event.
    rt::Ref<rt::Function> refresh = rt::self(this, &NPCRenderer::update);
    if (p->inventory) inventorySub_ = rt::Subscription(p->inventory, rt::Atom(item::Inventory::ITEM_ADDED), refresh);
    // Called once directly, so the indicator is right from the start and does not wait for the
    // first change.
    update(nullptr);
    if (p->state) {
      addQuestSub_ = rt::Subscription(p->state, rt::Atom(State::ADD_QUEST), refresh);
      completeQuestSub_ = rt::Subscription(p->state, rt::Atom(State::COMPLETE_QUEST), refresh);
      stateSub_ = rt::Subscription(p->state, rt::Atom(State::STATE_CHANGED), refresh);
    }
    if (rt::Ref<item::Storage> coins = p->getStorage(COINS)) coinsSub_ = rt::Subscription(coins, UPDATED, refresh);
  }
  // Every stage frame, also while the hub is paused.
  frameSub_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                               rt::self(this, &NPCRenderer::handle_frame), false,
                               orvexfl::PriorityManager::priority + 1);
  if (!npc) return;
  npc->runEvent(rt::String("init"), localPlayer());
  if (NPCIdle* job = npc->job()) {
    // Raised before the job's init, so that a destroy happening during that call still releases
    // the job.
    jobStarted_ = true;
    job->init(hold);
    // A conversation in progress resumes its talk loop. Otherwise the idle animation plays if the
    // job may not act now, or if handleIdle returns true, meaning it started nothing. A false from
    // handleIdle means the job has begun its own step, which an idle animation here would disturb.
    // Open windows are ignored for this first step.
    if (npc->talking && npc->talking->player())
      npc->playLoop(TALK);
    else if (!isIdle(true, true) || job->handleIdle(hold))
      _playIdle();
  }
  npc->onFlip();
}

void NPCRenderer::destroy(const rt::Ref<rt::Event>& e) {
  // Keeps the sprite alive to the end of the method, even if the base or the job drops the last
  // other reference to it.
  rt::Ref<NPCRenderer> hold(this);
  AttackRenderer::destroy(e);
  // The stage entry clears first (init runs destroy): only a started job is released.
  if (jobStarted_ && npc) {
    // Lowered before the call, so that a nested destroy does not release the job a second time.
    jobStarted_ = false;
    if (NPCIdle* job = npc->job()) job->destroy();
  }
  // The registrations of init, on the dispatchers of that time: nothing is
  // looked up (or made) again.
  inventorySub_.clear();
  addQuestSub_.clear();
  completeQuestSub_.clear();
  stateSub_.clear();
  coinsSub_.clear();
  frameSub_.clear();
}

// ---- frame steps ----

void NPCRenderer::advanceFrame(double delta) {
  rt::Ref<NPCRenderer> hold(this);
  // Ownership is compared with the previous frame. __was_owner starts as true, so the first frame
  // of an owned NPC does not restart the step init began; only a change from false to true does.
  const bool owner = isOwner();
  // This game has just taken the area over: the behaviour starts again here.
  if (owner && !__was_owner) playIdle();
  __was_owner = owner;
  // The job gets the frame before the engine does, so what it changes is already in place when the
  // engine advances.
  if (npc)
    if (NPCIdle* job = npc->job()) job->advanceFrame(hold, delta);
  AttackRenderer::advanceFrame(delta);
}

// Needs both the loop flag and the talk id: the talk animation played once does not count, nor
// does another animation that loops.
bool NPCRenderer::talkLooping() {
  if (!loop || animation.isNull()) return false;
  return animation == getAnim(TALK);
}

// The counterpart of advanceFrame for paused frames. With no window open, or in multiplayer, it
// leaves at once, as the talk loop and the walk would otherwise advance twice in a frame.
void NPCRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  // Only while a window pauses the single-player world.
  if (multiplayer() || orvexfl::WindowCount::window_ct <= 0) return;
  rt::Ref<NPCRenderer> hold(this);
  const double dt = orvexfl::OrvexFL::frameTime;
  if (talkLooping()) setFrame(frame + dt, true);
  if (!tracks) return;
  // Tracks are stored by keyframe class. Picking out the position track lets a walk finish behind
  // an open window while the sprite's other tracks, such as a fade, wait.
  const rt::Ref<lerps::LerpTrack>* found =
      tracks->tracks->find(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass()));
  if (!found || !*found) return;
  rt::Ref<lerps::LerpTrack> track = *found;
  if (!pausedDone_) pausedDone_ = rt::make<lerps::LerpTrack::Callbacks>();
  track->advanceFrame(rt::Ref<platform::display::DisplayObject>(this), dt, pausedDone_);
  if (pausedDone_->length() == 0) return;
  // The step that reached the end: its completions run now, once.
  std::vector<rt::Ref<rt::Function>> done(pausedDone_->items().begin(), pausedDone_->items().end());
  // Emptied before the calls: a completion may start another walk or throw, and an entry left here
  // would run again on a later paused frame. The copy in done keeps the functions alive meanwhile.
  pausedDone_->items().clear();
  for (const rt::Ref<rt::Function>& f : done)
    if (f) f->call(rt::Args());
}

// The talk loop may always advance; for other animations the engine decides.
bool NPCRenderer::canEnterFrame() {
  if (talkLooping()) return true;
  return AttackRenderer::canEnterFrame();
}

// ---- animations ----

rt::String NPCRenderer::getAnim(const rt::String& name) {
  if (!npc) return rt::String();
  // A null name goes straight to the NPC and is not remembered.
  if (name.isNull()) return npc->getAnim(name);
  // The engine asks every frame: the ids are remembered per name for the
  // tile the NPC wears. Another tile, another definition or an animation
  // registered since (which may now answer a name) starts over.
  const void* registry = tiles::TileAnimation::anims.get();
  // The registry pointer catches a replaced registry, the generation a change within the same one.
  // The definition is compared by address and not read through animInfo_, so a stale pointer there
  // is not followed.
  if (!animIds_ || animTile_ != npc->tile || animInfo_ != npc->info.get() || animRegistry_ != registry ||
      animGeneration_ != tiles::TileAnimation::generation) {
    if (animIds_)
      animIds_->clear();
    else
      animIds_ = rt::make<rt::StringMap<rt::String>>();
    animTile_ = npc->tile;
    animInfo_ = npc->info.get();
    animRegistry_ = registry;
    animGeneration_ = tiles::TileAnimation::generation;
  }
  // find returns a pointer to the stored id, so a remembered null id also counts as known and is
  // not looked up again.
  if (const rt::String* known = animIds_->find(name)) return *known;
  const rt::String id = npc->getAnim(name);
  animIds_->set(name, id);
  return id;
}

void NPCRenderer::_setAnimation(const rt::String& name, double ax, double ay) {
  // The engine goes first, because the tint is applied to the anim_sprite it leaves behind.
  AttackRenderer::_setAnimation(name, ax, ay);
  if (!anim_sprite || !npc || !npc->info) return;
  const int32_t c = npc->info->color & 0xFFFFFF;
  const double s = npc->info->colorScale;
  // Offsets and alpha stay as they are; the scratch transform is made once.
  const platform::display::Tint& now = anim_sprite->colorTint();
  if (!tint_) tint_ = rt::make<platform::geom::ColorTransform>();
  // Each channel of the colour becomes a multiplier, scaled by colorScale. Colour 0xFF8000 with
  // scale 1 gives red 1, green 128 / 255 = about 0.5 and blue 0; with scale 2 red becomes 2, which
  // brightens.
  tint_->redMultiplier = ((c >> 16) & 255) * s / 255;
  tint_->greenMultiplier = ((c >> 8) & 255) * s / 255;
  tint_->blueMultiplier = (c & 255) * s / 255;
  // The transform is set as a whole, so alpha and the offsets are copied from the current tint;
  // left out, they would carry over values from an earlier call.
  tint_->alphaMultiplier = now.am;
  tint_->redOffset = now.ro;
  tint_->greenOffset = now.go;
  tint_->blueOffset = now.bo;
  tint_->alphaOffset = now.ao;
  anim_sprite->setColorTransform(*tint_);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCRenderer, "com.tamsinvoll.mining.npc.NPCRenderer", mining::enemy::AttackRenderer)
void mining::npc::NPCRenderer::__reflect(rt::ClassBuilder<NPCRenderer>& b) {
  using R = NPCRenderer;
  // A member pointer carries no default arguments, so rt::opt repeats those of the header: isIdle
  // called by name without arguments means isIdle(true, false). Change both places together.
  b.construct<rt::Ref<NPC>>()
      .field("npc", &R::npc)
      .field("quest_indicator", &R::quest_indicator)
      .field("__was_owner", &R::__was_owner)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("hide", &R::hide)
      .method("darken", &R::darken)
      .method("brighten", &R::brighten)
      .method("isIdle", &R::isIdle, rt::opt(true), rt::opt(false))
      .method("update", &R::update, rt::opt(rt::Ref<rt::Event>()))
      .method("moveTo", &R::moveTo, rt::opt(rt::Ref<rt::Function>()))
      .method("onMiss", &R::onMiss)
      .method("isOwner", &R::isOwner)
      .method("getAnim", &R::getAnim)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("_playIdle", &R::_playIdle)
      .method("doPlayIdle", &R::doPlayIdle)
      .method("playIdlePaused", &R::playIdlePaused)
      .method("fireEvent", &R::fireEvent)
      .method("getElement", &R::getElement)
      .method("getAttacker", &R::getAttacker)
      .method("repeatAttack", &R::repeatAttack)
      .method("advanceFrame", &R::advanceFrame)
      .method("shouldAttack", &R::shouldAttack)
      .method("getRectangle", &R::getRectangle)
      .method("handle_frame", &R::handle_frame)
      .method("_setAnimation", &R::_setAnimation, rt::opt(0.0), rt::opt(0.0))
      .method("canEnterFrame", &R::canEnterFrame)
      .method("getAttackTarget", &R::getAttackTarget);
}
