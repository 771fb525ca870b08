/*
 * Moves an NPC back and forth between two tile columns and, if it is set to flee, turns it away
 * from enemies. The constructor reads the span, facing and flight settings from the job element.
 * Idle steps go through _playIdle to the base's wander, while advanceFrame looks for an enemy each
 * frame and hands it to __runFrom, which turns the sprite and takes a step through playIdle.
 * runFrom reaches the same flight on request, or dispatches an event when the area is not active
 * here. The scared indicator is one kept object that passes from fade in to hold to fade out
 * through lerp callbacks.
 */
#include "mining/npc/Wander.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

RT_REGISTER(mining::npc::Wander, "com.tamsinvoll.mining.npc.Wander", mining::npc::DefaultNPCIdle)

void mining::npc::Wander::__reflect(rt::ClassBuilder<Wander>& b) {
  DefaultNPCIdle::reflectJob(b);
  // The field is a weak reference, so access by name goes through the accessors, which lock it and
  // give null once the sprite is gone.
  b.property("renderer", &Wander::get_renderer, &Wander::set_renderer)
      .field("left", &Wander::left)
      .field("right", &Wander::right)
      .field("flee", &Wander::flee)
      .field("range", &Wander::range)
      .field("facing", &Wander::facing)
      .field("run_indicator", &Wander::run_indicator)
      .method("init", &Wander::init)
      .method("destroy", &Wander::destroy)
      .method("_playIdle", &Wander::_playIdle)
      .method("advanceFrame", &Wander::advanceFrame)
      .method("runFrom", &Wander::runFrom)
      .method("__runFrom", &Wander::__runFrom)
      .method("holdIndicator", &Wander::holdIndicator)
      .method("hideIndicator", &Wander::hideIndicator)
      .staticMethod("isEnemy", &Wander::isEnemy);
}

namespace mining::npc {

namespace {

constexpr int32_t kWanderTile = 16;
constexpr double kIndicatorRate = 5;

const rt::Atom& runFromAtom() {
  static const rt::Atom a("run_from");
  return a;
}

// Text that is null or not a number gives 0, so a "fromX" that is present but unreadable puts the
// bound at column 0 instead of leaving it open.
int32_t wanderIntAttr(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }

// Whether a position animation runs on the sprite (a slide of its own, as
// when it steps up to a player). Walks are world-object moves and do not
// count: a wandering NPC walks from one step into the next, and must see
// an enemy while it does.
bool sliding(const NPCRenderer& r) {
  if (!r.tracks || !r.tracks->tracks) return false;
  // The track key is worked out once and kept, since this test can run every frame.
  static const rt::String kPosition = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  return static_cast<bool>(r.tracks->tracks->get(kPosition));
}

double centreX(const platform::geom::Rectangle& r) { return r.x + r.width / 2; }

}  // namespace

Wander::Wander(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  if (!xml) return;
  static const rt::String kFromX("fromX"), kToX("toX"), kFacing("facing"), kFlee("flee"), kRange("range");
  if (xml->exists(kFromX)) left = wanderIntAttr(xml->get(kFromX));
  if (xml->exists(kToX)) right = wanderIntAttr(xml->get(kToX));
  // A scaleX of 1 faces left and -1 faces right; any value other than "right" gives 1.
  facing = xml->get(kFacing) == rt::String("right") ? -1 : 1;
  flee = xml->get(kFlee) == rt::String("true");
  if (xml->exists(kRange)) {
    const rt::String text = xml->get(kRange);
    double tiles = text.isNull() ? NAN : rt::parseFloat(text.view());
    if (std::isnan(tiles)) tiles = 0;
    // Tiles become pixels rounded to the nearest whole one: "2.5" gives floor(40 + 0.5) = 40. Text
    // that is not a number has become 0 above.
    range = rt::floatToInt(std::floor(tiles * kWanderTile + 0.5));
  }
  // A span holds at least one column.
  if (left == right) right = left + 1;
}

rt::Ref<NPCRenderer> Wander::get_renderer() const { return renderer.lock(); }
void Wander::set_renderer(const rt::Ref<NPCRenderer>& r) { renderer = r; }

// The sprite is remembered here because __runFrom is not handed one; before init and after destroy
// it finds null and does nothing.
void Wander::init(const rt::Ref<NPCRenderer>& r) {
  DefaultNPCIdle::init(r);
  renderer = r;
}

void Wander::destroy() {
  DefaultNPCIdle::destroy();
  renderer = nullptr;
}

bool Wander::_playIdle(const rt::Ref<NPCRenderer>& r) { return wander(r, left, right, facing); }

void Wander::advanceFrame(const rt::Ref<NPCRenderer>& r, double) {
  if (!flee || !r) return;
  rt::Ref<NPC> n = getNPC();
  if (!n) return;
  static const rt::String kNight("night"), kTrue("true"), kIdle("idle"), kWalk("walk");
  // At night the check goes on only for a definition whose "night" is "true"; a missing info or
  // xml counts as not having it.
  if (Main::isNight() && !(n->info && n->info->xml && n->info->xml->get(kNight) == kTrue)) return;
  if (sliding(*r)) return;
  // Any animation other than idle or walk is left to finish, so a flight does not cut into other
  // work.
  if (r->animation != r->getAnim(kIdle) && r->animation != r->getAnim(kWalk)) return;
  rt::Ref<world::Blocker> found = n->getClosest(range, 1, true, enemyFilter());
  if (!found) return;
  rt::Ref<world::Object> enemy = found->object.as<world::Object>();
  // The search result must hold a world object and have bounds, as both are used below.
  if (!enemy || !found->bounds) return;
  // An enemy 16 pixels away or nearer starts no flight; one at 17 does.
  if (r->getXDistance(found->bounds) > kWanderTile) __runFrom(enemy);
}

void Wander::__runFrom(const rt::Ref<world::Object>& o) {
  rt::Ref<NPCRenderer> r = renderer.lock();
  rt::Ref<NPC> n = getNPC();
  if (!r || !n || !o) return;
  // Turn the back on o, the short way round a looping area.
  double d = centreX(*o->getBounds()) - centreX(*n->getBounds());
  // On a looping area the distance is wrapped to at most half the width. With a loop of 100 tiles,
  // w is 1600: an enemy at 1590 and an NPC at 10 give 1580, which becomes -20, so the enemy counts
  // as being on the left.
  if (rt::Ref<world::Area> a = n->getArea()) {
    const int32_t loop = a->getLoop();
    if (loop > 0) {
      const double w = 16.0 * loop;
      if (d > w / 2) d -= w;
      else if (d < -w / 2) d += w;
    }
  }
  // An enemy on the right gives 1, which faces the NPC left, and the reverse. With equal centres s
  // is 0 and the NPC keeps its present facing.
  const int32_t s = d > 0 ? 1 : (d < 0 ? -1 : 0);
  if (s != 0) r->set_scaleX(s);
  if (playIdle(r)) {
    // Blocked that way: the other way rather than stand still.
    if (s != 0) r->set_scaleX(-s);
    playIdle(r);
  }
  // The scared indicator, made once and kept.
  if (!run_indicator) {
    static const rt::String kScared("expressions.scared");
    run_indicator = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(tiles::Tile::get(kScared)), kScared,
                                                           kIndicatorRate, true, nullptr);
    run_indicator->set_scaleX(-1);
    run_indicator->set_x(kWanderTile * 0.25);
    run_indicator->set_y(-kWanderTile);
  }
  // While the indicator is still on this sprite its running fade or hold is left alone. Both sides
  // are compared as container pointers.
  if (run_indicator->get_parent().get() == static_cast<platform::display::DisplayObjectContainer*>(r.get())) return;
  // Made invisible before it is added, so that the fade in starts from nothing, also when the kept
  // indicator is used again.
  run_indicator->set_alpha(0);
  r->addChild(run_indicator);
  run_indicator->lerp(rt::make<lerps::AlphaKeyframe>(1), INDICATOR_FADE, rt::self(this, &Wander::holdIndicator));
}

void Wander::holdIndicator() {
  if (!run_indicator) return;
  // The lerp from 1 to 1 changes nothing visible; it serves as a timer whose end calls
  // hideIndicator.
  run_indicator->lerp(rt::make<lerps::AlphaKeyframe>(1), INDICATOR_HOLD, rt::self(this, &Wander::hideIndicator));
}

void Wander::hideIndicator() {
  if (!run_indicator) return;
  // The callback holds the indicator weakly, so a pending fade does not keep it alive.
  // run_indicator still refers to it after the removal, ready for the next flight.
  rt::WeakRef<tiles::render::PlayAnimation> weak(run_indicator);
  run_indicator->lerp(rt::make<lerps::AlphaKeyframe>(0), INDICATOR_FADE, rt::fn([weak]() {
                        if (rt::Ref<tiles::render::PlayAnimation> i = weak.lock()) orvexfl::OrvexFL::remove(i);
                      }));
}

void Wander::runFrom(const rt::Ref<world::Object>& o) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return;
  {
    // Leaving a talk is no change of its own for the other players.
    orvexfl::transition::ActionKeyScope local(false);
    if (n->talking) n->talking->set(rt::Dynamic());
  }
  rt::Ref<world::Area> a = n->getArea();
  // Without an area, or in one that is not active here, the NPC does not move and only the event
  // goes out. The block above has ended its scope by now, so it covers the end of the talk but
  // neither the flight nor the event.
  if (a && a->isActivePlayer()) {
    __runFrom(o);
    return;
  }
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(runFromAtom(), rt::Dynamic(o)));
}

// An object of another type casts to null and is refused.
bool Wander::isEnemy(const rt::Dynamic& o) { return static_cast<bool>(o.as<enemy::Enemy>()); }

const rt::Dynamic& Wander::enemyFilter() {
  static const rt::Dynamic f(rt::fn([](const rt::Dynamic& o) { return isEnemy(o); }));
  return f;
}

}  // namespace mining::npc
