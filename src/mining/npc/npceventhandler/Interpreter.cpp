// The interpreter: construction, the run, who acts, transitions, run
// targets, the look-ahead, NPC locks and player changes.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/event/XmlEvent.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::npc {

using handler_detail::tileOf;
using orvexfl::transition::ActionKeyScope;

namespace {

bool inSession() { return seam::Session::live().running(); }

// A view of a chosen item: a view as it is, a raw element with the path.
rt::Ref<orvexfl::XmlPath> viewOfItem(const rt::Dynamic& item, const rt::String& path) {
  if (auto v = item.as<orvexfl::XmlPath>()) return v;
  if (auto x = item.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(x, path);
  return nullptr;
}

// The child elements of an element (a raw element or a view) as the list a
// run walks, each with `path`; a view of another kind lists its own.
rt::Dynamic childList(const rt::Dynamic& element, const rt::String& path) {
  // Both forms are reduced to the raw element first, so the list is built from its children and
  // each child carries the given path. A view that has no raw element falls through to its own
  // elements(), and a value that is neither, null included, throws.
  rt::Ref<rt::Xml> x = element.as<rt::Xml>();
  if (!x)
    if (auto v = element.as<orvexfl::XmlPath>()) x = v->xml;
  if (x) return rt::Dynamic(rt::make<orvexfl::ENode>(rt::Dynamic(x->elements()), path));
  if (auto v = element.as<orvexfl::IXml>()) return v->elements();
  rt::throwNullReference();
}

// The first element named `name` of a definition's XML, or null.
rt::Ref<orvexfl::IXml> firstNamed(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  // Safe to call with a missing definition or an absent attribute: a null view or a null name
  // gives null, the same answer as a name that no element has.
  if (!xml || name.isNull()) return nullptr;
  const rt::Dynamic it = xml->elementPathsNamed(name);
  if (!Iteration::hasNext(it)) return nullptr;
  return Iteration::next(it).as<orvexfl::IXml>();
}

// A script-facing function of the handler: held weakly, so the handler's
// own locals do not keep it alive, and a call after it is gone does nothing.
template <class F>
rt::Ref<rt::Function> local(NPCEventHandler* h, F body) {
  rt::WeakRef<NPCEventHandler> weak(h);
  return rt::nativeFunction([weak, body](rt::Args a) -> rt::Dynamic {
    rt::Ref<NPCEventHandler> self = weak.lock();
    if (!self) return rt::Dynamic();
    return body(*self, a);
  });
}

// An attribute read as a whole number; nothing when absent or no number.
std::optional<int32_t> intAttr(const rt::Xml& x, const char* name) {
  const rt::String text = x.get(rt::String(name));
  if (text.isNull()) return std::nullopt;
  return rt::parseInt(text.view());
}

// A missing or null argument takes the default. A script calling setPlayer with one argument
// therefore gets first = false and second = true.
bool boolArg(rt::Args a, size_t i, bool absent) {
  return i < a.size() && !a[i].isNull() ? a[i].toBool() : absent;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

NPCEventHandler::NPCEventHandler(rt::Dynamic cur, rt::Ref<rt::Object> player, rt::Dynamic self,
                                 rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars, rt::Dynamic events)
    : EventHandler(std::move(cur), std::move(onComplete), std::move(vars)) {
  // Must come before the area lookup: the area is read back from the same variable map this call
  // works on, and trackPosition then needs both the area and the player.
  setPlayerVariables(this->vars, player);
  area = this->vars->get(rt::String("area")).as<world::Area>();
  this->player = player ? player : Main::getLocalPlayer();
  trackPosition();
  if (!self.isNull()) this->vars->set(rt::String("this"), self);
  this->events = std::move(events);
  // In a running session a new handler starts from the shared flag as it stands now. Outside one
  // it may always act at first. The value is a copy, so later changes to the shared flag do not
  // reach this handler.
  __is_action_key = inSession() ? orvexfl::TouchAdapter::__is_action_key : true;

  setLocal(rt::String("changePlayer"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args a) {
             return rt::Dynamic(h.changePlayer(rt::arg(a, 0).toStringOrNull(), boolArg(a, 1, true)));
           })));
  setLocal(rt::String("setPlayer"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args a) {
             return rt::Dynamic(h.setPlayer(rt::arg(a, 0), boolArg(a, 1, false), boolArg(a, 2, true)));
           })));
  setLocal(rt::String("updateArea"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args) {
             h.updateArea();
             return rt::Dynamic();
           })));
  setLocal(rt::String("lockNPC"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args a) {
             h.checkNPC(rt::arg(a, 0));
             return rt::Dynamic();
           })));
  setLocal(rt::String("unlockNPC"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args a) {
             h.unlockNPC(rt::arg(a, 0));
             return rt::Dynamic();
           })));
  setLocal(rt::String("setControl"), rt::Dynamic(local(this, [](NPCEventHandler& h, rt::Args a) {
             h.setControl(rt::arg(a, 0).toBool());
             return rt::Dynamic();
           })));
}

// Takes the starting point for the look-ahead, which moves these fields on without moving the
// player. Without an area the id is null, and a player that is no world object counts as tile 0,
// 0.
void NPCEventHandler::trackPosition() {
  area_id = area ? area->id : rt::String();
  auto o = rt::as<world::BaseObject>(player);
  area_x = o ? tileOf(o->xPos) : 0;
  area_y = o ? tileOf(o->yTile) : 0;
}

// ---- the run -----------------------------------------------------------------------------------

rt::Dynamic NPCEventHandler::runAll(const rt::Ref<NPCEventHandler>& handler) {
  // The qualified call skips this class's own start(), which would choose a single element. The
  // base walk over the handler's list runs instead.
  if (!handler) rt::throwNullReference();
  handler->EventHandler::start();
  return rt::Dynamic();
}

// Runs one chosen element rather than the whole list, then lets the base run go on with whatever
// that element queued. The local reference keeps the handler alive even if a callback drops the
// last outside one.
void NPCEventHandler::start() {
  rt::Ref<NPCEventHandler> hold(this);
  const rt::Dynamic chosen = cur.isNull() ? rt::Dynamic() : choose(cur);
  rt::Ref<orvexfl::XmlPath> view = viewOfItem(chosen, nodePath());
  if (!view || !view->xml || !view->xml->isElement()) {
    fireComplete();
    return;
  }
  // Emptying the list keeps the base run from going on to the elements that were not chosen.
  cur = rt::Dynamic();
  node = view;
  rt::Ref<rt::Xml> x = view->xml;
  // The chosen element's "if" has been tested; its transition and command run.
  static const rt::String kWith("with");
  // The continuation holds the handler and the element, since the transition may finish long after
  // this method has returned. When no transition takes the kind, the command runs directly below.
  if (x->exists(kWith)) {
    auto cont = rt::nativeFunction(
        [hold, x](rt::Args) {
          hold->executeNode(*x);
          return rt::Dynamic();
        },
        0);
    if (handleTransition(*x, x->get(kWith), cont)) return;
  }
  // A true answer means the command is waiting and its own callback will go on with the script.
  // Starting the base run then would overtake it.
  if (!handleNode(*x)) EventHandler::start();
}

// The scope is built from this handler's own flag and stays until the command returns, so nested
// work runs under the rights of this handler rather than those of whichever ran last.
bool NPCEventHandler::handleNode(const rt::Xml& x) {
  rt::Ref<NPCEventHandler> hold(this);
  ActionKeyScope flag(__is_action_key);
  return _handleNode(x);
}

bool NPCEventHandler::canAct() { return __is_action_key; }

// Both copies must change together. The handler's own one decides canAct and feeds the scopes
// around commands and endings; the shared one is what handlers created later in the session start
// from.
void NPCEventHandler::setControl(bool flag) {
  __is_action_key = flag;
  orvexfl::TouchAdapter::__is_action_key = flag;
}

// NPCs are released before the base class reports the end, so the completion callback already
// finds them free. The callback may drop the last reference to the handler, hence the hold.
void NPCEventHandler::fireComplete() {
  rt::Ref<NPCEventHandler> hold(this);
  ActionKeyScope flag(__is_action_key);
  fireNPCs();
  EventHandler::fireComplete();
}

void NPCEventHandler::fireStop() {
  rt::Ref<NPCEventHandler> hold(this);
  ActionKeyScope flag(__is_action_key);
  fireNPCs();
  EventHandler::fireStop();
}

void NPCEventHandler::checkContinue(const rt::Ref<rt::Object>& who) {
  if (handler_detail::isLocalInArea(who)) handleNext();
}

// Runs the children of a section in a handler of its own, with no completion callback, so the
// caller is not told when it ends. The variable map is shared, not copied: what the section sets
// stays visible to the caller. The child also takes over this handler's right to act, replacing
// the one its constructor picked.
void NPCEventHandler::invoke(const rt::Ref<orvexfl::IXml>& section, const rt::Ref<rt::Object>& who,
                             const rt::Ref<rt::DynStringMap>& sharedVars) {
  if (!section || !handler_detail::isLocalInArea(who)) return;
  rt::String path;
  if (auto p = rt::as<orvexfl::XmlPath>(section)) path = p->path;
  const rt::Dynamic it = childList(rt::Dynamic(section), path);
  const rt::Dynamic self = sharedVars ? sharedVars->get(rt::String("this")) : rt::Dynamic();
  auto h = rt::make<NPCEventHandler>(it, who, self, nullptr, sharedVars, rt::Dynamic());
  h->__is_action_key = __is_action_key;
  runAll(h);
}

// Queues the children of the first element only; further elements are ignored. The "object"
// variable is set even when there is nothing to queue, and the block runs when the handler next
// advances.
void NPCEventHandler::runEvent(const rt::Dynamic& elements, const rt::Dynamic& object) {
  vars->set(rt::String("object"), object);
  if (!Iteration::hasNext(elements)) return;
  const rt::Dynamic first = Iteration::next(elements);
  pushBlock(childList(first, nodePath()));
}

void NPCEventHandler::killEvents() {
  static const rt::Atom kKill("kill");
  // Each trigger's kill takes it off the list; one that does not would be
  // met again, so the walk stops when the list does not shrink. The list may
  // be one a script handed in, whose entries are asked by name.
  for (;;) {
    // The list is fetched again on each pass because a kill changes it. Three triggers that remove
    // themselves give lengths 3, 2, 1, 0 and end here; one that stays leaves 3 against 3 and ends
    // at the check below.
    auto list = events.as<rt::ArrayBase>();
    if (!list || list->length() == 0) return;
    const int32_t before = list->length();
    const rt::Dynamic first = list->getDyn(0);
    if (rt::Ref<event::XmlEvent> e = first.as<event::XmlEvent>())
      e->kill();
    else
      rt::ByName::callScript(first, kKill, {});
    if (list->length() >= before) return;
  }
}

void NPCEventHandler::completeScene(const rt::Ref<orvexfl::IXml>& element, const rt::Dynamic& sprite) {
  rt::String kind;
  rt::Ref<rt::Xml> x;
  if (auto p = rt::as<orvexfl::XmlPath>(element)) x = p->xml;
  if (element) {
    // "endWith" wins over "with". An element with with="fade" and endWith="ellipse" closes with
    // the ellipse, while one with only with="fade" closes the way it opened.
    kind = element->get(rt::String("endWith"));
    if (kind.isNull()) kind = element->get(rt::String("with"));
  }
  if (!kind.isNull() && x) {
    rt::Ref<NPCEventHandler> self(this);
    auto c = rt::nativeFunction(
        [self, sprite](rt::Args) {
          self->_completeScene(sprite);
          return rt::Dynamic();
        },
        0);
    if (handleTransition(*x, kind, c)) return;
  }
  // Reached when no kind is given, when the element has no raw XML to hand on, or when no
  // transition takes the kind. The scene then ends at once.
  _completeScene(sprite);
}

// The sprite goes first, so the next command does not run with the finished scene still on
// display. A value that is no display object is skipped and the script still goes on.
void NPCEventHandler::_completeScene(const rt::Dynamic& sprite) {
  if (auto d = sprite.as<platform::display::DisplayObject>()) orvexfl::OrvexFL::remove(d);
  handleNext();
}

// Moves the clock to 6 only from the night hours: 19.5 and 5.9 count as night, exactly 19 and
// exactly 6 do not. toNight tests the exact opposite range, so at a given hour just one of the two
// acts.
void NPCEventHandler::sleep() {
  const double hour = Main::_getGameTime();
  if (hour > 19 || hour < 6) Main::_setGameTime(6, 40, true, nullptr);
}

void NPCEventHandler::toNight() {
  const double hour = Main::_getGameTime();
  if (hour >= 6 && hour <= 19) Main::_setGameTime(20, 40, true, nullptr);
}

// Text that matches none of the three words, null included, gives 0.
int32_t NPCEventHandler::parseReserve(const rt::String& text) {
  if (text == rt::String("cancel")) return 3;
  if (text == rt::String("finish")) return 2;
  if (text == rt::String("prepare")) return 1;
  return 0;
}

// ---- transitions and run targets ---------------------------------------------------------------

bool NPCEventHandler::handleTransition(const rt::Xml& x, const rt::String& with, const rt::Ref<rt::Function>& cont) {
  // True means the transition has taken over and calls the continuation itself, so a caller must
  // not run it as well. A null kind becomes an empty view, matches nothing here and goes to the
  // base class.
  const std::string_view kind = with.isNull() ? std::string_view() : with.view();
  if (kind == "fade" || kind == "fade_fast") {
    rt::make<orvexfl::transition::FadeOut>(cont, kind == "fade" ? 60 : 10);
    return true;
  }
  if (kind == "ellipse" || kind == "ellipse_fast") {
    // The iris closes lower when the player's view is not centred: the
    // pickaxe slot's flag, when it has one, says whether it is.
    double offset = 0;
    // The offset stays 0 without a player, a pickaxe slot or a flag on that slot. With a flag that
    // is not set it is 72 - 16 * 1.5 = 48.
    if (auto p = rt::as<Player>(player)) {
      rt::Ref<rt::Xml> slot;
      if (p->equipment && p->equipment->slot_xml)
        if (const rt::Ref<rt::Xml>* s = p->equipment->slot_xml->find(rt::String("pickaxe"))) slot = *s;
      if (slot && slot->exists(rt::String("flag")))
        offset = p->getFlag(slot->get(rt::String("flag"))) ? 0 : 72 - 16 * 1.5;
    }
    rt::make<orvexfl::transition::EllipseFade>(cont, kind == "ellipse" ? 60 : 30, 0.0, offset);
    return true;
  }
  return EventHandler::handleTransition(x, with, cont);
}

// The first attribute present decides, in the order eval, structure, object. A target that cannot
// be found gives null and does not fall through to the next kind; the base class is asked only
// when none of the three is there.
rt::Ref<orvexfl::IXml> NPCEventHandler::getRun(const rt::Xml& x) {
  static const rt::String kEval("eval"), kStructure("structure"), kObject("object"), kEvent("event");
  if (x.exists(kEval)) {
    // Resolved in two steps: the expression gives the name of a variable, and that variable holds
    // the element. If it evaluates to "greet", the target is the value stored under "greet".
    const rt::String name = evalString(x.get(kEval), vars);
    return !name.isNull() && vars->exists(name) ? vars->get(name).as<orvexfl::IXml>() : nullptr;
  }
  if (x.exists(kStructure)) {
    const rt::String id = evalString(x.get(kStructure), vars);
    rt::Ref<structure::StructureInfo> info = structure::StructureInfo::getStructure(id);
    if (!info) {
      // Only an id that names an unknown structure raises the error flag. A null or empty id
      // counts as no target.
      if (!id.isNull() && id.length() > 0) Main::error = true;
      return nullptr;
    }
    return firstNamed(info->xml, x.get(kEvent));
  }
  if (x.exists(kObject)) {
    const rt::String id = evalString(x.get(kObject), vars);
    rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(id);
    if (!info) return nullptr;
    const rt::String event = x.exists(kEvent) ? x.get(kEvent) : rt::String("operate");
    rt::Ref<orvexfl::IXml> e = firstNamed(info->xml, event);
    // "operate" holds alternatives, so one of its children is chosen by its conditions. Other
    // events are returned whole.
    if (!e || !(event == rt::String("operate"))) return e;
    rt::String path;
    if (auto p = rt::as<orvexfl::XmlPath>(e)) path = p->path;
    const rt::Dynamic chosen = choose(childList(rt::Dynamic(e), path));
    return chosen.as<orvexfl::IXml>();
  }
  return EventHandler::getRun(x);
}

// ---- look-ahead --------------------------------------------------------------------------------

rt::Ref<rt::Xml> NPCEventHandler::getFirst(const rt::Ref<rt::Array<rt::String>>& names) {
  // The peeking counterpart of start(): it picks the element the same way but inspects it instead
  // of running it. It uses up the handler's list and position, so a handler that has looked ahead
  // is no longer at its starting point.
  const rt::Dynamic chosen = cur.isNull() ? rt::Dynamic() : choose(cur);
  rt::Ref<orvexfl::XmlPath> view = viewOfItem(chosen, nodePath());
  if (!view || !view->xml) return nullptr;
  cur = rt::Dynamic();
  node = view;
  rt::Ref<rt::Xml> x = view->xml;
  if (rt::Ref<rt::Xml> found = peekNode(*x, names)) return found;
  return EventHandler::getFirst(names);
}

// A non-null result is the element searched for. Null means keep looking, possibly in a block just
// queued here. The area id and tile are moved along as the real commands would move the player, so
// that later elements are judged from the right place.
rt::Ref<rt::Xml> NPCEventHandler::peekNode(const rt::Xml& x, const rt::Ref<rt::Array<rt::String>>& names) {
  handler_detail::requireElement(x);
  const std::string_view name = x.node().name();
  rt::String target;
  int32_t pendingX = area_x, pendingY = area_y;
  auto p = rt::as<Player>(player);
  if (name == "runAreaLoad") {
    target = area_id;
  } else if (name == "teleport") {
    // The look-ahead follows the teleport to its own position.
    target = x.get(rt::String("area"));
    // The row counts only together with a column: x="12" alone gives 12, -1, while a teleport
    // without x keeps the tracked tile.
    if (auto tx = intAttr(x, "x")) {
      pendingX = *tx;
      pendingY = intAttr(x, "y").value_or(-1);
    }
  } else if (name == "return") {
    if (p) {
      target = p->prevLocation;
      pendingX = tileOf(p->prevX);
      pendingY = tileOf(p->prevY);
    }
  } else if (name == "move" && x.get(rt::String("object")) == rt::String("player")) {
    if (auto tx = intAttr(x, "x")) {
      area_x = *tx;
      area_y = intAttr(x, "y").value_or(-1);
    }
  }
  if (target.isNull()) return EventHandler::peekNode(x, names);
  // Asks exists() rather than get(), which would create a missing area, so looking ahead does not
  // build the world. An area that already exists runs its "onLoad", one not yet made its "init".
  const bool live = p && p->areas && p->areas->exists(target);
  const rt::String event(name == "runAreaLoad" || live ? "onLoad" : "init");
  rt::Ref<orvexfl::XmlPath> action = world::Generate::getAction(target, event);
  if (!action) return nullptr;
  // Committed only once an action has been found. A target without one leaves the tracked area and
  // tile as they were.
  area_id = target;
  area_x = pendingX;
  area_y = pendingY;
  pushBlock(childList(rt::Dynamic(action), action->path));
  return nullptr;
}

// ---- NPC locks ---------------------------------------------------------------------------------

void NPCEventHandler::checkNPC(const rt::Dynamic& object) {
  if (!inSession()) return;
  auto npc = object.as<NPC>();
  if (!npc) return;
  // Each NPC is listed once, so locking it again changes nothing and a single unlock releases it.
  if (npcs && npcs->indexOf(object) >= 0) return;
  __npc_talking_idle = true;
  // The destructor lowers the flag on every way out, an exception included, so it is up only while
  // this lock is being made.
  struct Idle {
    ~Idle() { __npc_talking_idle = false; }
  } idle;
  if (npc->talking) npc->talking->set(rt::Dynamic(player));
  if (!npcs) npcs = rt::make<rt::DynArray>();
  npcs->push(object);
  // It stops walking where it is.
  if (npc->renderer && npc->renderer->tracks && npc->renderer->tracks->tracks)
    npc->renderer->tracks->tracks->remove(lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass()));
}

// Releases only an NPC that this handler locked itself. It leaves the list before endTalk, so the
// release at the end of the run does not end its talk a second time.
void NPCEventHandler::unlockNPC(const rt::Dynamic& object) {
  auto npc = object.as<NPC>();
  if (!npcs || !npc) return;
  const int32_t i = npcs->indexOf(object);
  if (i < 0) return;
  npcs->splice(i, 1);
  npc->endTalk();
}

// With clearNPCs off the list is kept and the NPCs stay locked. Otherwise the list is detached
// before the first endTalk, so a call that comes back here, or a stop after completion, finds
// nothing left to release.
void NPCEventHandler::fireNPCs() {
  if (!clearNPCs || !npcs) return;
  rt::Ref<rt::DynArray> list = std::exchange(npcs, nullptr);
  for (int32_t i = 0; i < list->length(); ++i)
    if (auto npc = list->get(i).as<NPC>()) npc->endTalk();
}

// ---- player and area changes -------------------------------------------------------------------

rt::Ref<rt::Object> NPCEventHandler::rebind(const rt::Ref<rt::Object>& newPlayer) {
  // The order matters: the variables are filled for the new player, the area is read from them,
  // and trackPosition then derives the id and tile from both. A player without an area throws
  // before the player field changes.
  setPlayerVariables(vars, newPlayer);
  area = vars->get(rt::String("area")).as<world::Area>();
  if (!area) rt::throwNullReference();
  player = newPlayer;
  trackPosition();
  return player;
}

// Main makes the switch and returns the new player; the handler then has to be bound to it, or its
// variables and area would still describe the old one.
rt::Ref<rt::Object> NPCEventHandler::changePlayer(const rt::String& type, bool keep) {
  rt::Ref<Main> main = Main::running();
  if (!main) rt::throwNullReference();
  return rebind(main->changePlayer(type, keep).as<rt::Object>());
}

rt::Ref<rt::Object> NPCEventHandler::setPlayer(const rt::Dynamic& newPlayer, bool first, bool second) {
  rt::Ref<Main> main = Main::running();
  if (!main) rt::throwNullReference();
  main->setPlayer(newPlayer, first, second);
  return rebind(newPlayer.as<rt::Object>());
}

// Follows a player who has changed area without a change of player. Unlike rebind it accepts a
// null area, and it leaves the tracked id and tile alone.
void NPCEventHandler::updateArea() {
  area = rt::as<world::Area>(handler_detail::currentAreaOf(player));
  vars->set(rt::String("area"), rt::Dynamic(area));
}

}  // namespace mining::npc
