/*
 * Draws a ridden vehicle and turns the local rider's held keys into movement, falling, attacks and
 * oxygen changes. `construct` reads the definition's attributes and builds the sprites, `init`
 * subscribes to input and vehicle events once staged, `advanceFrame` runs the frame step, and
 * `destroy` undoes the subscriptions. A driven step goes from `handleControl` through `move` (fuel
 * and weight checks), `onMove` (contact search and clipping) and `doMove` (fuel charge, position);
 * a fall enters at `onMove` and so skips the checks and the charge. The vehicle holds position,
 * health and the blocking flag, while this object keeps the fractions and countdowns carried
 * between frames. Callbacks can kill the vehicle or take it out of its area, so area and health
 * are tested again after such calls.
 */
#include "mining/world/vehicle/VehicleRenderer.hpp"

#include <cmath>
#include <limits>

#include "controls/Controller.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Shield.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvex/common/Lang.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

using orvexfl::TouchAdapter;
using orvexfl::transition::ActionKeyScope;

// The controller's hold list: each action owns two key slots (the action,
// then its "_alt" binding), in this order.
constexpr const char* kActions[] = {"up", "down", "left", "right", "select", "attack", "defend"};

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3. Cells and pixels left of or above zero therefore round the same way as the others.
double roundHalf(double v) { return std::floor(v + 0.5); }

// An integer attribute: the parsed number, 0 when it holds none.
int32_t vehicleRendererIntAttr(const rt::String& text) {
  // A null text has no characters to parse, so it is answered before `std()` is called on it.
  if (text.isNull()) return 0;
  const double v = rt::parseFloat(text.std());
  // The fraction is cut towards zero, so "-3.7" gives -3. NaN and infinity have no integer value
  // and become 0 before the conversion.
  return std::isfinite(v) ? rt::floatToInt(std::trunc(v)) : 0;
}

// A speed that may be used to move: finite and above 0, else 0 (standing).
double usable(double speed) { return std::isfinite(speed) && speed > 0 ? speed : 0.0; }

rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const rt::String& id) {
  return orvex::common::Lang::getText(rt::String(section), id);
}
rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const char* id) {
  return text(section, rt::String(id));
}

// Fades a tooltip to alpha 0 over 10 frames and takes it off its parent at
// the end (held weakly: the display keeps a fading tooltip).
void fadeAway(const rt::Ref<orvexfl::ui::Tooltip>& t) {
  rt::WeakRef<orvexfl::ui::Tooltip> weak(t);
  t->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::nativeFunction([weak](rt::Args) {
            if (rt::Ref<orvexfl::ui::Tooltip> gone = weak.lock()) orvexfl::OrvexFL::remove(gone);
            return rt::Dynamic();
          }, 0));
}

}  // namespace

// Dispatched on the vehicle, not on this renderer, when the vehicle's blocking flag at the end of
// a frame step differs from its value at the start.
const rt::String VehicleRenderer::BLOCKING("blocking");
const rt::String VehicleRenderer::USE_TOOL("use_tool");
const rt::String VehicleRenderer::END_TOOL("end_tool");

VehicleRenderer::VehicleRenderer() = default;
VehicleRenderer::~VehicleRenderer() = default;

rt::Ref<Vehicle> VehicleRenderer::get_vehicle() const { return vehicle; }

// Answers a null string when the vehicle, its definition, the element or the attribute is absent,
// so callers can tell an absent attribute from an empty one.
rt::String VehicleRenderer::attr(const char* name) const {
  if (!vehicle || !vehicle->info || !vehicle->info->xml) return rt::String();
  const rt::String key(name);
  return vehicle->info->xml->exists(key) ? vehicle->info->xml->get(key) : rt::String();
}

// An absent attribute equals no value, so the literal a caller compares with decides the default:
// `autoAlign` stays on unless the text is "false", while `hoverWalk` stays off unless it is
// "true".
bool VehicleRenderer::attrIs(const char* name, const char* value) const {
  const rt::String v = attr(name);
  return !v.isNull() && v == rt::String(value);
}

// Null without a vehicle, without a rider, and also when the vehicle's `player` is not a Player
// object.
rt::Ref<Player> VehicleRenderer::rider() const { return vehicle ? rt::as<Player>(vehicle->player) : nullptr; }

bool VehicleRenderer::isLocalRider() {
  rt::Ref<Player> p = rider();
  if (!p) return false;
  rt::Ref<Main> app = Main::running();
  return app && app->player.get() == p.get();
}

bool VehicleRenderer::held(const rt::String& action) {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  if (!c || !c->handler || !c->handler->keys) return false;
  int32_t index = -1;
  // Turns the action name into its place in kActions. A name that is not in the list leaves -1 and
  // counts as not held.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kActions)); ++i)
    if (action == rt::String(kActions[i])) index = i;
  if (index < 0) return false;
  const rt::Ref<rt::Array<bool>>& keys = c->handler->keys;
  // "left" has index 2, so its keys are slots 4 and 5.
  const int32_t k = 2 * index;
  // Both slots are checked against the length, so a shorter key list reads as not held instead of
  // being read past its end.
  return (k < keys->length() && keys->get(k)) || (k + 1 < keys->length() && keys->get(k + 1));
}

// ---- construction ----

void VehicleRenderer::construct(const rt::Ref<Vehicle>& v) {
  // Must come first: `attr` and `attrIs` read through `vehicle` and would answer null and false
  // for everything below.
  vehicle = v;
  if (v) __dispatcher = rt::Ref<rt::EventDispatcher>(v);
  finishWalkFn_ = rt::self(this, &VehicleRenderer::finishWalk);
  attackIdleFn_ = rt::self(this, &VehicleRenderer::_attackIdle);
  returnShieldFn_ = rt::self(this, &VehicleRenderer::returnShield);
  rt::Ref<VehicleInfo> def = v ? rt::as<VehicleInfo>(v->info) : nullptr;
  rt::Ref<orvexfl::IXml> xml = v && v->info ? v->info->xml : nullptr;

  // 1. Camera offsets and the movement switches.
  camX = -vehicleRendererIntAttr(attr("cameraX"));
  // The sign is turned here, so cameraY="30" is stored as -30.
  camY = -vehicleRendererIntAttr(attr("cameraY"));
  autoAlign = !attrIs("autoAlign", "false");
  hoverWalk = attrIs("hoverWalk", "true");
  // 2. Blocking and re-entry.
  blockFuel = attrIs("blockFuel", "true");
  // Stored negated like the camera offsets: "60" becomes -60, and a missing attribute gives 0.
  reentry = -vehicleRendererIntAttr(attr("reentry"));
  // 4. The frame rate: a rate that is no positive number keeps the default.
  fps = DEFAULT_FPS;
  const rt::String fpsText = attr("fps");
  if (!fpsText.isNull()) {
    const double f = rt::parseFloat(fpsText.std());
    if (std::isfinite(f) && f > 0) fps = f;
  }
  rt::Ref<rt::Object> tile;
  if (def && !def->tile.isNull()) {
    tile = tiles::Tile::get(def->tile);  // a missing tile is traced by the registry
  }
  using orvexfl::adv::sound::Sound;
  const rt::String walk =
      v && v->info ? Sound::resolve(rt::as<Sound::RoleMap>(v->info->sounds), rt::Dynamic(xml), rt::String("walk"))
                   : rt::String();
  // 3. The attacks: the definition's, changed by the modifier in the name
  // (updateModifier below).
  AttackRenderer::construct(tile, nullptr, def ? def->attacks : nullptr, fps, walk);
  updateModifier();
  // 5. The health bar.
  if (v && v->getMaxHealth() > 0) {
    // Made only for vehicles that can have health, so `bar` may be null and every use tests it.
    bar = rt::make<renderer::ObjectHealthBar>(v, 0x66FF);
    addChild(bar);
  }
  // 6.
  glow = attrIs("glow", "true");
  // 7. Rider seat and decorations, in document order.
  const bool behind = attrIs("tilesBehind", "true");
  // Child elements can only be walked on an XmlPath; any other kind of definition element yields
  // no seat and no decorations from this step.
  rt::Ref<orvexfl::XmlPath> path = rt::as<orvexfl::XmlPath>(xml);
  rt::Ref<rt::DynStringMap> vars;
  if (path && path->xml) {
    for (pugi::xml_node n : path->xml->node().children()) {
      if (n.type() != pugi::node_element) continue;
      rt::Ref<rt::Xml> e = path->xml->wrap(n);
      const rt::String name = e->get_nodeName();
      if (name != rt::String("player") && name != rt::String("tile")) continue;
      if (!vars) {
        // Built at the first player or tile element and then shared by the conditions of all later
        // ones; a definition with neither never builds it.
        vars = npc::NPCEventHandler::createVariables();
        if (rt::Ref<Main> app = Main::running(); app && app->player)
          npc::NPCEventHandler::setPlayerVariables(vars, app->player);
        vars->set(rt::String("this"), rt::Dynamic(rt::Ref<VehicleRenderer>(this)));
      }
      // A failed condition drops the whole element, so its seat position or decoration never takes
      // effect.
      if (e->exists(rt::String("if")) && !orvexfl::events::EventHandler::test(e->get(rt::String("if")), vars)) continue;
      if (name == rt::String("player")) {
        // Several player elements share one sprite. The last one that passes its condition becomes
        // `playerXml`, but an x or y it leaves out keeps the value set by an earlier element.
        if (!player) player = rt::make<platform::display::Sprite>();
        playerXml = e;
        if (e->exists(rt::String("x"))) player->set_x(vehicleRendererIntAttr(e->get(rt::String("x"))));
        if (e->exists(rt::String("y"))) player->set_y(vehicleRendererIntAttr(e->get(rt::String("y"))));
        if (!inner) inner = rt::make<platform::display::Sprite>();
        inner->addChild(player);
      } else {
        rt::Ref<platform::display::DisplayObject> deco =
            npc::NPCEventHandler::addTile(v ? v->getArea() : nullptr, e, vars);
        // A tile that yields no display object is skipped before `inner` is made, so it does not
        // cause an empty container.
        if (!deco) continue;
        if (!inner) inner = rt::make<platform::display::Sprite>();
        inner->addChild(deco);
        // The name attribute wins over the id. With neither, the decoration is shown but cannot be
        // found through `tileMap`.
        const rt::String key = e->exists(rt::String("name")) ? e->get(rt::String("name"))
                               : e->exists(rt::String("id")) ? e->get(rt::String("id"))
                                                              : rt::String();
        if (!key.isNull() && v) {
          if (!v->tileMap) v->tileMap = rt::make<rt::StringMap<rt::Ref<rt::Object>>>();
          // A second decoration with the same key takes over the map entry, while the first one
          // stays in the display.
          v->tileMap->set(key, deco);
        }
      }
    }
  }
  // 8. A drone's rider stands apart, half transparent.
  if (attrIs("drone", "true")) {
    if (!player)
      player = rt::make<platform::display::Sprite>();
    else if (player->get_parent())
      player->get_parent()->removeChild(player);
    // The seat coordinates read from the definition are dropped, since the sprite has just been
    // taken out of `inner` and they were relative to it.
    player->set_x(0);
    player->set_y(0);
    playerXml = nullptr;
    player->set_alpha(0.5);
  }
  // 9. The inner container is centred on the vehicle.
  if (inner && v) {
    // A width of 32 gives -16, and an odd width of 25 gives -12 because -12.5 rounds up. The
    // children keep coordinates counted from the vehicle's top left corner.
    inner->set_x(roundHalf(-v->_width / 2.0));
    inner->set_y(roundHalf(-v->_height / 2.0));
    if (behind)
      addChildAt(inner, 0);
    else
      addChild(inner);
  }
  // 11. Equipment sprites.
  equipmentSprite = rt::make<platform::display::Sprite>();
  // Order of adding is drawing order: equipment covers the sprites added before it, the shield
  // covers the equipment, and the name tag comes on top.
  addChild(equipmentSprite);
  // 12. The shield, hidden until a block.
  if (def && def->shield) {
    // Stays null when the shield names no tile; the animation sprite is still made, so
    // `shieldSprite` exists for any definition with a shield.
    rt::Ref<rt::Object> shieldTile;
    if (!def->shield->tile.isNull()) {
      shieldTile = tiles::Tile::get(def->shield->tile);
    }
    shieldSprite = rt::make<tiles::render::PlayAnimation>(shieldTile, def->shield->animation, fps, true,
                                                          nullptr, -0.5, -0.5);
    shieldSprite->set_visible(false);
    addChild(shieldSprite);
  }
  // 13. The rider's name.
  if (v) {
    nameTag = rt::make<renderer::NameTag>(v, rider());
    addChild(nameTag);
  }
}

// ---- stage ----

void VehicleRenderer::init(const rt::Ref<rt::Event>& e) {
  // Holds a reference for the length of the call, because the handlers run below could drop the
  // last other one.
  rt::Ref<VehicleRenderer> hold(this);
  AttackRenderer::init(e);
  if (controls::Controller::instance)
    tapSub_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                               rt::self(this, &VehicleRenderer::onKey), false, 1);
  if (!vehicle) return;
  rt::Ref<Vehicle> v = vehicle;
  v->onFlip();
  playIdle();
  const bool local = isLocalRider();
  // The local rider does not see the bar over the own vehicle; `advanceFrame` keeps this up to
  // date when the rider changes.
  if (bar) bar->set_alpha(local ? 0 : 1);
  mountSub_ = rt::Subscription(v, rt::Atom("update_mount"), rt::self(this, &VehicleRenderer::updateMountEvent));
  updateMount(false);
  if (local) lightTiles();
  if (v->equipment) {
    rt::Ref<rt::Array<rt::String>> slots = v->equipment->slot_ids;
    // Equipment may already be fitted before the renderer reaches the stage, so each slot is
    // brought up to date once here. A null slot list ends the loop at once.
    for (int32_t i = 0; slots && i < slots->length(); ++i) updateEquipment(slots->get(i));
  }
  // The index is used negated as the listener priority, so index 3 listens with priority -3 and a
  // greater index gets a lower priority. A vehicle without an area uses 0.
  const int32_t index = v->getArea() ? v->getIndex() : 0;
  if (platform::Lib::stage())
    orderSub_ = rt::Subscription(platform::Lib::stage(), rt::Atom("enterFrame"),
                                 rt::self(this, &VehicleRenderer::setOrder), false, -index);
  if (attrIs("hitAnim", "true"))
    healthSub_ = rt::Subscription(v, rt::Atom("change_health"), rt::self(this, &VehicleRenderer::damage));
  if (local) updateScroll(true);
}

// A null event makes this a partial teardown: subscriptions and lights go, but the vehicle keeps
// its gui, its tooltip and its link to this renderer. A real event lets go of those too.
void VehicleRenderer::destroy(const rt::Ref<rt::Event>& e) {
  rt::Ref<VehicleRenderer> hold(this);
  const bool full = e != nullptr;
  AttackRenderer::destroy(e);
  rt::Ref<Vehicle> v = vehicle;
  if (full && v && v->gui) {
    if (auto gui = rt::as<mining::seam::Hud>(v->gui)) gui->destroy();
    if (rt::Ref<orvexfl::ui::Tooltip> tip = v->tooltip) {
      // The field is cleared before the fade starts, so for those 10 frames the vehicle already
      // counts as having no tooltip.
      v->tooltip = nullptr;
      fadeAway(tip);
    }
  }
  tapSub_.clear();
  mountSub_.clear();
  orderSub_.clear();
  frameSub_.clear();
  // The lights are taken off whatever parent they have, since they may hang in a container other
  // than this sprite and would otherwise outlive it there.
  if (plight && plight->get_parent()) plight->get_parent()->removeChild(plight);
  if (vlight && vlight->get_parent()) vlight->get_parent()->removeChild(vlight);
  // The link is cleared only while it still points here; a renderer that has already replaced this
  // one keeps its place.
  if (full && v && v->renderer.get() == this) v->renderer = nullptr;
  healthSub_.clear();
}

void VehicleRenderer::listenFrame(const rt::Ref<rt::Function>& f) {
  // One subscription is kept, so a new listener takes the place of the last. With a null function
  // or no stage the existing one is left as it is.
  if (f && platform::Lib::stage()) frameSub_ = rt::Subscription(platform::Lib::stage(), rt::Atom("enterFrame"), f, false, -1);
}

// Agrees for every vehicle; holding still under open windows is decided in `enter_frame`, and
// there only for the local rider's vehicle.
bool VehicleRenderer::canAdvanceModal() { return true; }

void VehicleRenderer::enter_frame(double delta) {
  // While a window is open the local rider's vehicle gets no step at all, so its animation,
  // seconds and steering wait. Vehicles that are empty or ridden by others go on.
  if (isLocalRider() && orvexfl::WindowCount::window_ct > 0) return;
  AttackRenderer::enter_frame(delta);
}

// ---- frame step ----

void VehicleRenderer::advanceFrame(double delta) {
  // Overlaps, moves and area changes below can remove this sprite from the display, and the rest
  // of the step still reads its fields.
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  // 1. A resumed game or a stale sprite only animates.
  if (!(delta <= 999) || !v || v->renderer.get() != this) {
    // The test is written as a negation so that NaN lands here too. A step of 1500 animates by
    // 1500, while NaN or infinity animates by 0.
    __advanceFrame(std::isfinite(delta) ? delta : 0);
    return;
  }
  // 2. (A negative step counts as none.)
  if (delta < 0) delta = 0;
  AttackRenderer::advanceFrame(delta);
  rt::Ref<Player> owner = rider();
  // Kept for the comparison at the end. A block held over several frames is cleared and set again
  // inside each step, and this way it raises no event.
  const bool wasBlocking = v->blocking;
  // 3. The rider light follows the seat.
  if (player && player->get_parent() && plight && player->get_numChildren() > 0) {
    // The light offset is the sum of the seat sprite, the inner container when the seat lies in
    // it, and the rider's picture. With 8, -16 and 2 the light sits at -6.
    double x = player->get_x(), y = player->get_y();
    if (inner && player->get_parent().get() == inner.get()) {
      x += inner->get_x();
      y += inner->get_y();
    }
    rt::Ref<platform::display::DisplayObject> seat = player->getChildAt(0);
    x += seat->get_x();
    y += seat->get_y();
    plight->offX = x;
    plight->offY = y;
    // The light layer places unlinked lights by their own position.
    if (!plight->linked) {
      plight->set_x(get_x() + x);
      plight->set_y(get_y() + y);
    }
  }
  // 4. A vehicle that someone else drives only animates.
  const bool local = isLocalRider();
  // Only vehicles with another rider stop here. An empty vehicle has no owner and goes on, so it
  // still falls, counts its seconds and can be crushed.
  if (owner && !local) {
    if (bar) bar->set_alpha(1);
    return;
  }
  // 5.
  if (shieldSprite) shieldSprite->set_visible(false);
  if (tracks && tracks->tracks) {
    // The lookup key is the same for all vehicles, so it is worked out once. With a step of 3 and
    // a glide that has 2 frames left, 1 is left for the vehicle; with 5 left, nothing is.
    static const rt::String posKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
    const rt::Ref<lerps::LerpTrack>* t = tracks->tracks->find(posKey);
    // A glide still running eats into this frame; a glide longer than the
    // frame leaves nothing (never a negative step that would run the
    // vehicle's second backwards).
    if (t && *t && (*t)->to) delta = std::max(0.0, delta - ((*t)->to->frame - (*t)->frame));
  }
  // 6.
  if (turn_ct > 0) turn_ct -= delta;
  if (bar) bar->set_alpha(local ? 0 : 1);
  // 7. The rider's oxygen.
  bool breathing = true;
  // A false answer means the vehicle has no area any more, and the remaining steps all need one.
  if (owner && !riderOxygen(owner, delta, breathing)) return;
  // 8. Overlaps of the local rider's vehicle.
  rt::Ref<Area> area = v->getArea();
  if (area && local) {
    ActionKeyScope scope(true);
    // `yTile` is the top of the vehicle's bottom tile row, so this is the top of its box: with
    // yTile 160 and height 32 the box runs from 144 to 176.
    v->_objectOverlapCheck(v->xPos, v->yTile - v->_height + 16);
    TouchAdapter::__is_action_key = false;
  }
  // The overlap check can run object code that takes the vehicle out of its area, so the area is
  // asked for again.
  if (!v->getArea()) return;
  // 9. Standing still: the vehicle's second, the depth and the steering.
  if (checkFrame(delta)) {
    // Counts down frames, and only while the vehicle is not falling. `depthCheck` has to run
    // before the counter is refilled, because a value below 0 is its sign that a vehicle second
    // has passed.
    second -= delta;
    depthCheck();
    if (second < 0) {
      // Adding 60 keeps the overshoot: -0.5 becomes 59.5. A long step from 10 by 130 gives -120,
      // then -60, then 0, so one frame handles one vehicle second at most.
      second += 60;
      if (second < 0) second = 0;
      v->handleSecond();
      if (!breathing && owner) owner->loseOxygen(1);
    }
    // The area is asked for again because `handleSecond` may have changed it. A step used up by a
    // glide, an open window or a running mount animation also gives no steering.
    const bool steer = v->getArea() && delta > 0 && local && orvexfl::WindowCount::window_ct == 0 &&
                       animation != getAnim(rt::String("mount"));
    if (steer) {
      // Marks the calls below as coming from an action key. Every way out of this branch must set
      // it back to false, including the early return.
      TouchAdapter::__is_action_key = true;
      // Blocking has to be earned anew each frame: it is cleared here, and input handled below can
      // set it again.
      v->blocking = false;
      bool skipTail = false;
      // During an attack the controls are passed over, unless the definition says
      // attack_move="true".
      if (!(attacking && !attrIs("attack_move", "true"))) {
        if (canControl())
          handleControl(delta);
        else
          playIdle();
        // Tested after the controls, so an attack begun in this very frame keeps its aim and goes
        // on to the tail. Without an attack the aim is forgotten and the tail is skipped.
        if (!attacking) {
          aimX = rt::Dynamic();
          aimY = rt::Dynamic();
          skipTail = true;
        }
      }
      if (!skipTail) {
        // Aiming a breath attack up or down.
        if (currentAttack && currentAttack->type == rt::String("breath")) {
          const bool up = held(rt::String("up")), down = held(rt::String("down"));
          // Both keys or neither leave the aim alone. An aim not yet set starts from the last
          // movement direction, then shifts by 50 up (negative y) or down for each frame the key
          // is held.
          if (up != down) {
            if (aimX.isNull()) {
              aimX = rt::Dynamic(lastDX);
              aimY = rt::Dynamic(lastDY);
            }
            normalizeAim();
            aimY = rt::Dynamic(aimY.toFloat() + (up ? -50.0 : 50.0));
          }
        }
        if (eqAttackRepeat > 0 && !equipmentRepeat(delta)) {
          // The repeating tool lost its item or sprite: the frame ends here,
          // but a change of blocking is still announced.
          TouchAdapter::__is_action_key = false;
          if (v->blocking != wasBlocking) v->dispatchEvent(rt::make<rt::Event>(rt::Atom(BLOCKING)));
          return;
        }
      }
      TouchAdapter::__is_action_key = false;
      // Input handled above may just have opened a window, so the count is read again instead of
      // relying on the earlier test.
      if (orvexfl::WindowCount::window_ct == 0) updateScroll(false);
    } else {
      // Losing control, for example through an opened window or the rider leaving, also ends a
      // block, and the comparison below announces it.
      v->blocking = false;
    }
    if (v->blocking != wasBlocking) v->dispatchEvent(rt::make<rt::Event>(rt::Atom(BLOCKING)));
  } else {
    // 10. Falling.
    if (local && orvexfl::WindowCount::window_ct == 0) updateScroll(false);
    v->blocking = false;
    if (v->blocking != wasBlocking) v->dispatchEvent(rt::make<rt::Event>(rt::Atom(BLOCKING)));
  }
}

// False is returned only when the tool's item or sprite is gone. Letting go of the key also ends
// the repeat but returns true, so the frame is finished normally.
bool VehicleRenderer::equipmentRepeat(double delta) {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<tiles::render::PlayAnimation> sprite = equipment ? equipment->get(rt::String("attack")) : nullptr;
  rt::Ref<item::Item> it = v->equipment ? v->equipment->getItem(rt::String("attack")) : nullptr;
  if (!sprite || !it) {
    eqAttackRepeat = 0;
    attacking = false;
    return false;
  }
  if (!held(rt::String("attack"))) {
    endAttackRepeat(it, rt::Dynamic(sprite));
    return true;
  }
  eqAttackRepeat -= delta;
  if (eqAttackRepeat <= 0) {
    // The frame is saved before the next use and put back after it, so a repeated use carries the
    // tool's animation on from where it was.
    const double frame = sprite->frame;
    if (useEquipment(it))
      sprite->setFrame(frame);
    else
      endAttackRepeat(it, rt::Dynamic(sprite));
  }
  return true;
}

// Returns false only when the vehicle has no area. Whether the rider can breathe comes back
// through `breathing`, which `advanceFrame` uses to take 1 oxygen per vehicle second.
bool VehicleRenderer::riderOxygen(const rt::Ref<Player>& owner, double delta, bool& breathing) {
  rt::Ref<Vehicle> v = vehicle;
  breathing = true;
  // 1. Full, with air of its own: nothing to do.
  if (owner->oxygen >= owner->getMaxOxygen() && v->hasO2) return true;
  // 2. A drone's rider is elsewhere.
  if (attrIs("drone", "true")) return true;
  // 3. The rider's head.
  rt::Ref<Area> area = v->getArea();
  if (!area) return false;
  // Without a seat sprite the head is taken to be at the vehicle's own position.
  double x = v->xPos, y = v->yTile;
  if (player) {
    x = v->xPos + roundHalf(player->get_x() - 8);
    // The seat is measured from the top of the vehicle's box, less half a tile. With yTile 160,
    // height 32 and seat y 8 the head is at 144, the top of the box.
    y = v->yTile + 16 + roundHalf(player->get_y() - 8) - v->_height;
  }
  const int32_t col = rt::floatToInt(roundHalf(x / 16)), row = rt::floatToInt(roundHalf(y / 16));
  // 4.
  if (!v->hasO2) {
    // A vehicle without its own air asks about the head's cell: at or below the water level with
    // an empty back layer, or with bit 4 in its flags, there is none. Otherwise the area decides.
    if (row >= area->waterLevel && area->getTileId(col, row, 3) == -1)
      breathing = false;
    else if ((area->getFlags(col, row) & 4) != 0)
      breathing = false;
    else
      breathing = area->hasOxygen();
  }
  // 5. Whole frames of air, the fraction carried.
  if (breathing && delta > 0 && std::isfinite(delta)) {
    // Oxygen is added in whole units. Two steps of 1.5 add 1 and carry 0.5, then add 2 and carry
    // 0.
    double whole = std::floor(delta);
    o2partial += delta - whole;
    if (o2partial >= 1) {
      o2partial -= 1;
      whole += 1;
    }
    owner->addOxygen(rt::floatToInt(whole));
  }
  return true;
}

void VehicleRenderer::depthCheck() {
  rt::Ref<Vehicle> v = vehicle;
  if (!v->getArea() || !v->isUnderwater()) {
    // Dropping the warning resets the sequence, so the next time too deep starts with a fresh
    // popup before any damage.
    crushWarning = nullptr;
    return;
  }
  // The depth rounds to the nearest tile and the limit rounds down. At yTile 1352 the depth is
  // 84.5, taken as 85; against a limit of 80 that is 5 tiles, or 25 health per vehicle second.
  const int32_t excess = rt::floatToInt(roundHalf(v->yTile / 16.0) - std::floor(limitOf(v->max_depth, 0)));
  if (excess < 1) {
    crushWarning = nullptr;
    return;
  }
  if (!crushWarning) {
    // The first frame too deep only puts up the warning and returns, so a rider has the time it
    // stays on the stage to climb.
    crushWarning = rt::make<orvexfl::ui::Popup>(128, 52, 0, text("warning", "crush"), 0xFF2222,
                                                static_cast<int32_t>(0xFF000000), 20, 60, 20);
    // With no rider to warn, the popup is taken off at once. The object is kept, so damage begins
    // with the next vehicle second.
    if (!rider() && crushWarning->get_parent()) crushWarning->get_parent()->removeChild(crushWarning);
    return;
  }
  // Once the warning has gone, the hull takes 5 health per tile too deep
  // every vehicle second.
  if (second < 0 && !crushWarning->get_stage()) v->loseHealth(5 * excess);
}

// ---- input ----

bool VehicleRenderer::handleControl(double delta) {
  // Attack comes before defend, and both before movement. A key that starts one of them uses up
  // the frame's input and returns true; a refused one lets movement go on.
  if (!attacking && held(rt::String("attack")) && tryAttack(true)) return true;
  if (!attacking && held(rt::String("defend")) && tryDefend()) return true;
  const bool left = held(rt::String("left")), right = held(rt::String("right"));
  const bool up = held(rt::String("up")), down = held(rt::String("down"));
  rt::Ref<Vehicle> v = vehicle;
  // Horizontal keys win: with left and up both held, a vehicle that can do both moves sideways.
  // Left and right together cancel out and let the vertical keys through.
  if (v->horizontal && left != right) {
    const double sx = get_scaleX(), sy = get_scaleY();
    // The facing is kept in the sign of the horizontal scale against the vertical one: equal
    // scales face left, opposite ones face right.
    const bool facesLeft = sx == sy, facesRight = sx == -sy;
    if (!attrIs("canFlip", "false") && ((left && facesRight) || (right && facesLeft))) {
      set_scaleX(-sx);
      v->onFlip();
      // Holds back the move just below until `advanceFrame` has counted the turn down. A vehicle
      // with canFlip="false" never waits, as it never turns.
      turn_ct = TURN_FRAMES;
    }
    if (turn_ct <= 0) move(left ? -1 : 1, 0, delta);
  } else if (v->vertical && up != down) {
    move(0, up ? -1 : 1, delta);
  } else {
    playIdle();
  }
  return false;
}

// ---- movement ----

double VehicleRenderer::moveSpeed(int32_t dx) {
  rt::Ref<VehicleInfo> def = vehicle ? rt::as<VehicleInfo>(vehicle->info) : nullptr;
  if (!def) return 0;
  const double sx = usable(def->speedX), sy = usable(def->speedY);
  // With an empty tank both axes use the slower speed: 3 and 1 give 1. `move` already refuses to
  // drive at fuel 0, but a fall reaches this through `onMove`.
  if (limitOf(vehicle->efficiency, 1) > 0 && def->fuel >= 1 && vehicle->fuel <= 0) return std::min(sx, sy);
  return dx != 0 ? sx : sy;
}

void VehicleRenderer::move(int32_t dx, int32_t dy, double delta) {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<VehicleInfo> def = rt::as<VehicleInfo>(v->info);
  rt::Ref<Player> owner = rider();
  // 1. An empty tank.
  if (limitOf(v->efficiency, 1) > 0 && def && def->fuel >= 1 && v->fuel == 0) {
    // The definition's event runs only for the game's own player, whereas the warning goes to
    // whoever rides.
    if (isLocalRider())
      Main::runEvent(rt::String("onEmpty"), owner, def->xml, rt::Dynamic(rt::Ref<VehicleRenderer>(this)), nullptr,
                     nullptr, nullptr);
    if (owner) owner->showWarning(rt::Dynamic(text("warning", v->fuelName)));
    playIdle();
    return;
  }
  // 2. Too heavy.
  const int32_t limit = def && def->max_weight ? def->max_weight->get().toInt() : 0;
  // A limit of 0 means none, and reaching the limit exactly is allowed: with 100, a weight of 100
  // drives and 101 does not.
  if (limit >= 1 && limit < rt::Dynamic(v->getWeight()).toFloat()) {
    if (owner) owner->showWarning(rt::Dynamic(text("vehicle", "overweight")));
    playIdle();
    return;
  }
  onMove(dx, dy, delta, true);
}

// Tells a contact with a tile from one with an object: it asks for a blocking tile between the
// vehicle's cell and the contact's cell, and -1 means there is none.
bool VehicleRenderer::blockingTile(const rt::Ref<platform::geom::Rectangle>& r) {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<Area> area = v->getArea();
  if (!area || !r) return false;
  const int32_t col = rt::floatToInt(roundHalf(v->xPos / 16.0)), row = rt::floatToInt(roundHalf(v->yTile / 16.0));
  const int32_t tc = rt::floatToInt(roundHalf(r->x / 16)), tr = rt::floatToInt(roundHalf(r->y / 16));
  return Player::_getTileBlockId(area, col, row, tc, tr) != -1;
}

// Shortens the step to the time the leading edge needs to reach the contact: an edge at 100, a
// contact at 106 and speed 2 cut a step of 5 to 3. Touching gives 0 and overlapping gives a
// negative value; `onMove` moves in neither case.
double VehicleRenderer::clip(int32_t dx, int32_t dy, double delta, double speed,
                             const rt::Ref<platform::geom::Rectangle>& r) {
  // The speed is a divisor below, so a vehicle that stands still is answered first.
  if (!(speed > 0)) return 0;
  rt::Ref<Vehicle> v = vehicle;
  const double left = v->xPos, right = v->xPos + v->_width;
  const double bottom = v->yTile + 16, top = v->yTile - v->_height + 16;
  const double cl = r->x, cr = r->x + r->width, ct = r->y;
  double cb = r->y + r->height;
  if (dx > 0) delta = std::min(delta, (cl - right) / speed);
  if (dx < 0) delta = std::min(delta, (left - cr) / speed);
  if (dy > 0) delta = std::min(delta, (ct - bottom) / speed);
  if (dy < 0) {
    if (!blockingTile(r)) {
      const int32_t tc = rt::floatToInt(roundHalf(r->x / 16)), tr = rt::floatToInt(roundHalf(r->y / 16));
      // For an object above and no back tile to count, this moves the limit from the vehicle's top
      // to the top of its bottom tile row, `yTile`. A vehicle 32 high can thus rise 16 pixels
      // further than its top alone would allow.
      if (!(v->aboveGround && v->hasBackTile(tc, tr))) cb -= v->_height - 16;
    }
    delta = std::min(delta, (top - cb) / speed);
  }
  return delta;
}

void VehicleRenderer::onMove(int32_t dx, int32_t dy, double delta, bool animate) {
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  // 1-2. The step never covers more than a tile.
  double speed = moveSpeed(dx);
  // Ends before any contact search, since a zero speed would be a divisor and an endless step has
  // no length.
  if (!(speed > 0) || !std::isfinite(delta)) {
    noMove(dx, dy, 0);
    return;
  }
  // Rounded up so that the search covers any pixel the step may touch: 2.5 pixels search 3.
  double dist = std::ceil(delta * speed);
  if (dist > 16) {
    // At speed 10 a step of 3 would cover 30 pixels, so it is cut to 1.6, which is 16 pixels. The
    // remaining time is dropped, not carried to the next frame.
    delta = 16 / speed;
    dist = std::ceil(delta * speed);
  }
  // The slide below needs the length from before clipping, because by then `delta` is 0.
  const double stepDelta = delta;
  // 3. The nearest contact; its bounds are copied before the next search.
  rt::Ref<platform::geom::Rectangle> hit;
  if (rt::Ref<world::Blocker> b = getClosest(dx * rt::floatToInt(dist), dy * rt::floatToInt(dist), delta)) {
    hit = rt::make<platform::geom::Rectangle>();
    hit->copyFrom(*b->bounds);
  }
  // 4.
  if (!v->getArea() || v->health <= 0) return;
  // 5.
  if (hit) delta = clip(dx, dy, delta, speed, hit);
  // 6. Sliding into line with a tunnel.
  if (delta == 0 && autoAlign && hit && blockingTile(hit)) {
    // Reached only when the vehicle exactly touches a blocking tile. If it is out of line with the
    // grid, the step is turned by a quarter to bring it level with the gap beside that tile.
    const double top = v->yTile - v->_height + 16;
    const double cTop = hit->y, cBottom = hit->y + hit->height, cLeft = hit->x, cRight = hit->x + hit->width;
    bool slide = false;
    if (dx != 0) {
      dx = 0;
      // Vehicle top 100 against a tile from 96 to 112 slides down by up to 12 pixels, until its
      // top is level with the tile's lower edge. At yTile 90 the other branch slides it up by up
      // to 10, until its bottom is at 96.
      if (v->yTile % 16 != 0 && top > cTop) {
        dy = 1;
        delta = std::min(stepDelta, (cBottom - top) / speed);
        slide = true;
      } else if (rt::floatToInt(top) % 16 != 0 && cBottom > v->yTile + 16) {
        dy = -1;
        delta = std::min(stepDelta, (v->yTile + 16 - cTop) / speed);
        slide = true;
      }
    } else if (dy != 0) {
      dy = 0;
      // The same for vertical movement: right until the vehicle's left side clears the contact,
      // else left until its right side does.
      if ((v->xPos + v->_width) % 16 != 0 && v->xPos > cLeft) {
        dx = 1;
        delta = std::min(stepDelta, (cRight - v->xPos) / speed);
        slide = true;
      } else if (v->xPos % 16 != 0 && cRight > v->xPos + v->_width) {
        dx = -1;
        delta = std::min(stepDelta, (v->xPos + v->_width - cLeft) / speed);
        slide = true;
      }
    }
    if (slide) {
      speed = moveSpeed(dx);
      // A vehicle with no speed along the new axis cannot slide and is treated as blocked.
      if (!(speed > 0)) {
        noMove(dx, dy, 0);
        return;
      }
      dist = std::ceil(delta * speed);
      rt::Ref<platform::geom::Rectangle> again;
      // The turned step goes to places the first search did not cover, so it is searched and
      // clipped again.
      if (rt::Ref<world::Blocker> b = getClosest(dx * rt::floatToInt(dist), dy * rt::floatToInt(dist), delta)) {
        again = rt::make<platform::geom::Rectangle>();
        again->copyFrom(*b->bounds);
      }
      if (v->getArea() && v->health > 0 && again) delta = clip(dx, dy, delta, speed, again);
    }
  }
  // 7.
  if (!(delta > 0))
    noMove(dx, dy, delta);
  else
    doMove(dx, dy, delta, animate);
}

void VehicleRenderer::doMove(int32_t dx, int32_t dy, double delta, bool animate) {
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  // 1. Whole pixels; the fraction is carried.
  const double speed = moveSpeed(dx);
  double dist = speed * delta;
  if (!std::isfinite(dist) || dist < 0) dist = 0;
  double whole = std::floor(dist);
  // One fraction serves all directions. At speed 2.5 a step of 1 moves 2 pixels and carries 0.5,
  // and the next one moves 3.
  partial += dist - whole;
  if (partial >= 1) {
    partial -= 1;
    whole += 1;
  }
  const int32_t n = rt::floatToInt(whole);
  // 2. Fuel, then the walk.
  if (animate) {
    // Fuel is charged for the exact distance, not the whole pixels, and before the position
    // changes, so a refused charge leaves the vehicle where it is. Falls come without `animate`
    // and cost nothing.
    if (!useFuel(limitOf(v->efficiency, 1) * dist)) return;
    playMove(dx, dy);
  } else {
    playIdle();
  }
  // 3.
  int32_t tx = v->xPos + n * dx, ty = v->yTile + n * dy;
  // 4. Taking off from a drawing offset.
  if (dy != 0 && v->_offsetY != 0 && !v->isFlying(v->xPos, v->yTile) && v->isFlying(tx, ty)) {
    // The offset moves from the drawing into the position: with 4, the sprite goes 4 up and the
    // target 4 down.
    set_y(get_y() - v->_offsetY);
    ty += v->_offsetY;
  }
  // 5. Area edges with a connection take the rider over.
  rt::Ref<Player> owner = rider();
  rt::Ref<Area> area = v->getArea();
  // Only a ridden vehicle changes areas; an empty one is simply placed. `fromX` is in tiles and is
  // compared with y for the up and down edges, so 50 means pixel 800 on any side.
  if (owner && area) {
    rt::Ref<Connection> through;
    if (dx >= 1 && area->right && tx >= area->right->fromX * 16) through = area->right;
    else if (dx < 0 && area->left && area->left->fromX * 16 >= tx) through = area->left;
    else if (dy >= 1 && area->down && ty >= area->down->fromX * 16) through = area->down;
    else if (dy < 0 && area->up && area->up->fromX * 16 >= ty) through = area->up;
    if (through) {
      // Takes the place of `setPosition`, so the old area never gets a position beyond its edge.
      through->enter(owner, tx, ty);
    } else {
      ActionKeyScope scope(false);
      v->setPosition(tx, ty, true);
    }
  } else {
    v->setPosition(tx, ty, true);
  }
  // 6.
  lightTiles();
}

void VehicleRenderer::noMove(int32_t dx, int32_t dy, double) {
  rt::Ref<Vehicle> v = vehicle;
  // Pushing against something shows digging only for mining vehicles or those with
  // showMine="true"; all others stand idle.
  if (!attrIs("type", "mining") && !attrIs("showMine", "true")) {
    playIdle();
    return;
  }
  rt::Ref<AttackableInfo> def = v ? v->getAttackInfo() : nullptr;
  const rt::String mine = def ? def->getAnim(rt::String("mine"), v->animPrefix) : rt::String("mine");
  if (tiles::TileAnimation::find(mine)) {
    // Called on every blocked frame, so the animation is started only when it is not already the
    // current one; otherwise it would stay at frame 0.
    if (animation != mine) {
      setFrame(0);
      setAnimation(mine);
      loop = false;
      // Removes a handler left by the animation before, which must not run when this one ends.
      onComplete = nullptr;
    }
  } else {
    playMove(dx, dy);
  }
}

// True means the vehicle rests and may be steered. If it cannot be in its cell it is pushed down
// one step, and an unchanged height then counts as resting, even if the step slid it sideways. The
// column rounds and the row is cut: x 24 gives 2 and y 40 gives 2.
bool VehicleRenderer::checkFrame(double delta) {
  rt::Ref<Vehicle> v = vehicle;
  if (v->canEnterTile(rt::floatToInt(roundHalf(v->xPos / 16.0)), rt::floatToInt(std::floor(v->yTile / 16.0))))
    return true;
  const int32_t y = v->yTile;
  // Goes straight to `onMove`, so a fall needs no fuel and ignores the weight limit.
  onMove(0, 1, delta, false);
  return v->yTile == y;
}

bool VehicleRenderer::checkState(const rt::String& state) {
  if (state == rt::String("flying")) return vehicle && vehicle->isFlying(vehicle->xPos, vehicle->yTile);
  if (state == rt::String("standing")) return !(vehicle && vehicle->isFlying(vehicle->xPos, vehicle->yTile));
  // Any state not named above counts as met. Without a vehicle, "flying" is false and "standing"
  // is true.
  return true;
}

bool VehicleRenderer::canControl() {
  if (!player || player->get_numChildren() == 0) return true;
  auto seat = rt::as<renderer::PlayerRendererBase>(player->getChildAt(0));
  // Control is withheld only while the rider's picture has `equipComplete` set; an empty seat or
  // another kind of picture does not stop it.
  return !seat || !seat->equipComplete;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::VehicleRenderer, "com.tamsinvoll.mining.world.vehicle.VehicleRenderer",
            mining::enemy::AttackRenderer)
void mining::world::vehicle::VehicleRenderer::__reflect(rt::ClassBuilder<VehicleRenderer>& b) {
  using C = VehicleRenderer;
  // The strings are the names used for lookup at run time and are separate from the C++ members,
  // so renaming a member must leave its string alone. The `rt::opt` values stand in for trailing
  // arguments a caller leaves out.
  b.construct<rt::Ref<Vehicle>>()
      .staticField("BLOCKING", &C::BLOCKING)
      .staticField("USE_TOOL", &C::USE_TOOL)
      .staticField("END_TOOL", &C::END_TOOL)
      .field("vehicle", &C::vehicle)
      .field("glow", &C::glow)
      .field("bar", &C::bar)
      .field("fps", &C::fps)
      .field("player", &C::player)
      .field("playerXml", &C::playerXml)
      .field("inner", &C::inner)
      .field("reentry", &C::reentry)
      .field("blockFuel", &C::blockFuel)
      .field("attacking", &C::attacking)
      .field("max_attack", &C::max_attack)
      .field("equipmentSprite", &C::equipmentSprite)
      .field("shieldSprite", &C::shieldSprite)
      .field("camX", &C::camX)
      .field("camY", &C::camY)
      .field("autoAlign", &C::autoAlign)
      .field("hoverWalk", &C::hoverWalk)
      .field("nameTag", &C::nameTag)
      .field("aimX", &C::aimX)
      .field("aimY", &C::aimY)
      .field("vlight", &C::vlight)
      .field("plight", &C::plight)
      .field("playerMovement", &C::playerMovement)
      .field("oldScaleX", &C::oldScaleX)
      .field("turn_ct", &C::turn_ct)
      .field("partial", &C::partial)
      .field("moveCost", &C::moveCost)
      .field("equipment", &C::equipment)
      .field("eqAttackRepeat", &C::eqAttackRepeat)
      .field("_showEquip", &C::_showEquip)
      .field("second", &C::second)
      .field("o2partial", &C::o2partial)
      .field("crushWarning", &C::crushWarning)
      .field("nextScale", &C::nextScale)
      .method("operateObject", &C::operateObject)
      .method("onKey", &C::onKey)
      .method("noMove", &C::noMove)
      .method("onMove", &C::onMove)
      .method("flyAnim", &C::flyAnim)
      .method("handleControl", &C::handleControl)
      .method("checkFrame", &C::checkFrame)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("canAdvanceModal", &C::canAdvanceModal)
      .method("advanceFrame", &C::advanceFrame)
      .method("enter_frame", &C::enter_frame)
      .method("setAnimation", &C::setAnimation, rt::opt(0.0), rt::opt(0.0))
      .method("move", &C::move)
      .method("doMove", &C::doMove)
      .method("checkState", &C::checkState)
      .method("canControl", &C::canControl)
      .method("isLocalRider", &C::isLocalRider)
      .method("localRides", &C::localRides)
      .staticMethod("held", &C::held)
      .method("updateScroll", &C::updateScroll, rt::opt(false))
      .method("playMove", &C::playMove)
      .method("finishWalk", &C::finishWalk)
      .method("getIdleAnim", &C::getIdleAnim)
      .method("setOrder", &C::setOrder)
      .staticMethod("getAppend", &C::getAppend)
      .method("lightTiles", &C::lightTiles)
      .method("updateLight", &C::updateLight)
      .method("addLight", &C::addLight)
      .method("useFuel", &C::useFuel, rt::opt(false))
      .method("getVars", &C::getVars)
      .method("attackComplete", &C::attackComplete)
      .method("shouldAttack", &C::shouldAttack)
      .method("hasAttack", &C::hasAttack)
      .method("canUseAttack", &C::canUseAttack)
      .method("makeBreath", &C::makeBreath)
      .method("attackWith", &C::attackWith, rt::opt(rt::String("pre")), rt::opt(true), rt::opt(0))
      .method("onHit", &C::onHit)
      .method("allowUnderwater", &C::allowUnderwater)
      .method("updateProjectile", &C::updateProjectile)
      .method("fireEvent", &C::fireEvent)
      .method("showAttack", &C::showAttack, rt::opt(rt::String("pre")), rt::opt(0), rt::opt(true))
      .method("getAttackTarget", &C::getAttackTarget)
      .method("repeatAttack", &C::repeatAttack)
      .method("isWalk", &C::isWalk)
      .method("beginWalk", &C::beginWalk)
      .method("_handleAttack", &C::_handleAttack)
      .method("getElement", &C::getElement)
      .method("getAttacker", &C::getAttacker)
      .method("getSelf", &C::getSelf)
      .method("getArea", &C::getArea)
      .method("onMiss", &C::onMiss)
      .method("getRectangle", &C::getRectangle)
      .method("getAnim", &C::getAnim)
      .method("isOwner", &C::isOwner)
      .method("playIdle", &C::playIdle, rt::opt(rt::Dynamic()))
      .method("tryAttack", &C::tryAttack)
      .method("tryDefend", &C::tryDefend)
      .method("canBlock", &C::canBlock)
      .method("__playBlock", &C::__playBlock)
      .method("onBlocked", &C::onBlocked)
      .method("returnShield", &C::returnShield)
      .method("damage", &C::damage)
      .method("_attackIdle", &C::_attackIdle)
      .method("normalizeAim", &C::normalizeAim)
      .method("updateModifier", &C::updateModifier)
      .method("getClosest", &C::getClosest)
      .staticMethod("_getClosest", &C::_getClosest)
      .method("updateEquipment", &C::updateEquipment)
      .method("useEquipment", &C::useEquipment)
      .method("_useEquipment", &C::_useEquipment)
      .method("swing", &C::swing)
      .method("onUseEquipment", &C::onUseEquipment)
      .method("__useTool", &C::__useTool)
      .method("__endTool", &C::__endTool)
      .method("endAttack", &C::endAttack, rt::opt(rt::Dynamic()))
      .method("showEquip", &C::showEquip)
      .method("endShowEquip", &C::endShowEquip, rt::opt(rt::Dynamic()))
      .method("endAttackRepeat", &C::endAttackRepeat, rt::opt(rt::Dynamic()))
      .method("equipmentChanged", &C::equipmentChanged)
      .method("update_equipment", &C::update_equipment)
      .method("setPos", &C::setPos)
      .method("updateMount", &C::updateMount)
      .method("updateMovement", &C::updateMovement)
      .method("checkObjectStructure", &C::checkObjectStructure)
      .method("checkDismount", &C::checkDismount)
      .method("operateStructure", &C::operateStructure)
      .method("onDismount", &C::onDismount)
      .staticMethod("removeSelf", &C::removeSelf);
}
