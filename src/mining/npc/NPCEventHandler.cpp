// The game's event-script interpreter: statics, registration and the one
// binding table. Each concern has its own source (see the header).
#include "mining/npc/NPCEventHandler.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Planet.hpp"
#include "mining/Player.hpp"
#include "tiles/Tile.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

// Static, so all handlers share this one flag, and code going through the bindings reads and
// writes the same variable.
bool NPCEventHandler::__npc_talking_idle = false;

// Out of line: the area's class is complete only here.
NPCEventHandler::NPCEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}
NPCEventHandler::~NPCEventHandler() = default;

namespace {

// Fetches argument i as an XML node for the raw bindings, whose target methods take the node by
// reference. The returned reference owns the node, and as a temporary in the call expression it
// lives until that call returns. A method that needs the node for longer has to hold its own
// reference.
rt::Ref<rt::Xml> xmlArg(rt::Args a, size_t i) {
  rt::Ref<rt::Xml> x = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, i));
  // The callers dereference the result at once, so null has to stop here: it becomes an exception
  // that the runtime can report, where a dereference would be undefined behaviour.
  if (!x) rt::throwNullReference();
  return x;
}

}  // namespace

}  // namespace mining::npc

// Methods with plain parameters are bound by `method`, which works from the signature. Those
// taking an XML node by reference use `rawMethod`, whose lambda unpacks the arguments by position.
// The number closing each raw entry is one more than the highest index its lambda reads: `portal`
// reads 0 to 3 and states 4. Keep the two in step when a parameter is added. The quoted names are
// what callers look up, so renaming a C++ method must not change them.
RT_REGISTER(mining::npc::NPCEventHandler, "com.tamsinvoll.mining.npc.NPCEventHandler",
            orvexfl::events::EventHandler)
void mining::npc::NPCEventHandler::__reflect(rt::ClassBuilder<NPCEventHandler>& b) {
  using H = NPCEventHandler;
  // The overrides (start, getRun, canAct, handleNode, handleTransition,
  // fireComplete, fireStop, peekNode, getFirst) are reached through the
  // engine's bindings, which call them virtually.
  // ==== reflect handler ====
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>,
         rt::Dynamic>(rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
                      rt::opt(rt::Dynamic()))
      .field("player", &H::player)
      .field("area", &H::area)
      .field("events", &H::events)
      .field("__is_action_key", &H::__is_action_key)
      .field("npcs", &H::npcs)
      .field("clearNPCs", &H::clearNPCs)
      .field("area_id", &H::area_id)
      .field("area_x", &H::area_x)
      .field("area_y", &H::area_y)
      .staticField("__npc_talking_idle", &H::__npc_talking_idle)
      .staticMethod("runAll", &H::runAll)
      .method("invoke", &H::invoke)
      .rawMethod(
          "_handleNode", [](H& h, rt::Args a) { return rt::Dynamic(h._handleNode(*xmlArg(a, 0))); }, 1)
      .method("setControl", &H::setControl)
      .method("checkContinue", &H::checkContinue)
      .method("runEvent", &H::runEvent)
      .method("killEvents", &H::killEvents)
      .method("completeScene", &H::completeScene)
      .method("_completeScene", &H::_completeScene)
      .staticMethod("sleep", &H::sleep)
      .staticMethod("toNight", &H::toNight)
      .staticMethod("parseReserve", &H::parseReserve)
      .method("checkNPC", &H::checkNPC)
      .method("unlockNPC", &H::unlockNPC)
      .method("fireNPCs", &H::fireNPCs)
      .method("changePlayer", &H::changePlayer, rt::opt(true))
      .method("setPlayer", &H::setPlayer, rt::opt(false), rt::opt(true))
      .method("updateArea", &H::updateArea)
      .staticMethod("getReqs", &H::getReqs);
  // ==== end reflect handler ====
  // ==== reflect variables ====
  b.staticMethod("createVariables", &H::createVariables, rt::opt(rt::Dynamic()))
      .staticMethod("setPlayerVariables", &H::setPlayerVariables)
      .staticMethod("clearPlayerVariables", &H::clearPlayerVariables)
      .staticMethod("getArea", &H::getArea)
      .staticMethod("mine", &H::mine, rt::opt(rt::Dynamic()), rt::opt(rt::String()))
      .staticMethod("setTile", &H::setTile)
      .staticMethod("hasXmlElement", &H::hasXmlElement)
      .staticMethod("evalFloat", &H::evalFloat)
      .staticMethod("evalInt", &H::evalInt)
      .staticMethod("evalString", &H::evalString, rt::opt(rt::String("")), rt::opt(false))
      .staticMethod("evalString2", &H::evalString2)
      .staticMethod("getRect", &H::getRect, rt::opt(-1));
  // ==== end reflect variables ====
  // ==== reflect callbacks ====
  b.rawMethod(
       "handleChoice", [](H& h, rt::Args a) { return rt::Dynamic(h.handleChoice(*xmlArg(a, 0))); }, 1)
      .method("selectChoice", &H::selectChoice)
      .staticMethod("empty", &H::empty)
      .method("getAreaFilter", &H::getAreaFilter)
      .method("getRecipeFilter", &H::getRecipeFilter)
      .staticMethod("shopEntry", &H::shopEntry)
      .staticMethod("alphaPulse1", &H::alphaPulse1)
      .staticMethod("alphaPulse2", &H::alphaPulse2)
      .staticMethod("bob1", &H::bob1)
      .staticMethod("bob2", &H::bob2)
      .rawMethod(
          "doPan", [](H& h, rt::Args a) { return rt::Dynamic(h.doPan(*xmlArg(a, 0))); }, 1)
      .method("applyLerp", &H::applyLerp)
      .method("handleLerp", &H::handleLerp)
      .method("lerpFromTo", &H::lerpFromTo);
  // ==== end reflect callbacks ====
  // ==== reflect staging ====
  b.staticMethod("addTile", &H::addTile, rt::opt(-1.0))
      .staticMethod("handleAnimations", &H::handleAnimations)
      .staticMethod("makeTile", &H::makeTile)
      .staticMethod("advanceTrack", &H::advanceTrack)
      .staticMethod("addObject", &H::addObject)
      .staticMethod("_addObject", &H::_addObject)
      .staticMethod("buildStructure", &H::buildStructure)
      .staticMethod("_buildStructure", &H::_buildStructure, rt::opt(rt::Ref<world::Area>()))
      .staticMethod("parseFrames", &H::parseFrames)
      .staticMethod("parseBounds", &H::parseBounds)
      .method("getObject", &H::getObject)
      .method("getLayer", &H::getLayer)
      .method("getWindowLayer", &H::getWindowLayer)
      .rawMethod(
          "run",
          [](H& h, rt::Args a) {
            // A null node throws in `xmlArg` before `run` is entered, so nothing has started by
            // then.
            h.run(*xmlArg(a, 0));
            // A raw binding has to return a Dynamic, so calls made only for their effect answer
            // null.
            return rt::Dynamic();
          },
          1)
      .rawMethod(
          "showWindow", [](H& h, rt::Args a) { return rt::Dynamic(h.showWindow(*xmlArg(a, 0))); }, 1)
      .rawMethod(
          "createShow", [](H& h, rt::Args a) { return rt::Dynamic(h.createShow(*xmlArg(a, 0))); }, 1)
      .rawMethod(
          "showDialogue",
          [](H& h, rt::Args a) {
            // Kept as a Dynamic at first, because converting straight to bool would lose the
            // difference between null and false.
            const rt::Dynamic modal = rt::arg(a, 1);
            // Null counts as true here, so a dialogue is modal unless the caller says otherwise:
            // null and true both pass true, false passes false. The null test comes first, so
            // `toBool` is asked only of a real value.
            return rt::Dynamic(h.showDialogue(*xmlArg(a, 0), modal.isNull() || modal.toBool()));
          },
          2)
      .method("createChoice", &H::createChoice, rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5),
              rt::opt(0.5), rt::opt(1), rt::opt(true));
  // ==== end reflect staging ====
  // ==== reflect window command ====
  b.rawMethod(
       "acceptInput",
       [](H& h, rt::Args a) {
         // A null second argument is passed on as a null string and not as text, so `acceptInput`
         // can tell it from an empty entry.
         h.acceptInput(*xmlArg(a, 0), rt::arg(a, 1).toStringOrNull());
         return rt::Dynamic();
       },
       2)
      .rawMethod(
          "selectCount",
          [](H& h, rt::Args a) {
            // Both arguments are converted before `selectCount` is entered; a null node therefore
            // throws with no count selected.
            h.selectCount(*xmlArg(a, 0), rt::arg(a, 1).toInt());
            return rt::Dynamic();
          },
          2)
      .rawMethod(
          "selectItem",
          [](H& h, rt::Args a) {
            // The cast gives null for a value that is no ItemParent. Only the node is checked
            // here, so `selectItem` itself has to deal with a null item.
            h.selectItem(*xmlArg(a, 0), rt::arg(a, 1).as<item::ItemParent>());
            return rt::Dynamic();
          },
          2)
      .rawMethod(
          "selectRecipe",
          [](H& h, rt::Args a) {
            // As with items, a value of another class reaches `selectRecipe` as a null recipe and
            // raises no error in this wrapper.
            h.selectRecipe(*xmlArg(a, 0), rt::arg(a, 1).as<item::Recipe>());
            return rt::Dynamic();
          },
          2)
      .rawMethod(
          "selectRecipeCt",
          [](H& h, rt::Args a) {
            // The order is node, recipe, count. The recipe may arrive as null, while the count is
            // always turned into an integer first.
            h.selectRecipeCt(*xmlArg(a, 0), rt::arg(a, 1).as<item::Recipe>(), rt::arg(a, 2).toInt());
            return rt::Dynamic();
          },
          3)
      .rawMethod(
          "portal",
          [](H& h, rt::Args a) {
            // The last two arguments are both integers, so swapping their indexes would still
            // compile and go unnoticed. A call with node, area, 12 and 30 must pass 12 third and
            // 30 fourth.
            h.portal(*xmlArg(a, 0), rt::arg(a, 1).as<world::Area>(), rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt());
            return rt::Dynamic();
          },
          4)
      .rawMethod(
          "selectPlanet",
          [](H& h, rt::Args a) {
            // The third argument is handed over as it came, with no conversion, so `selectPlanet`
            // has to interpret its type and a possible null. The planet is cast and may be null as
            // well.
            h.selectPlanet(*xmlArg(a, 0), rt::arg(a, 1).as<world::Planet>(), rt::arg(a, 2));
            return rt::Dynamic();
          },
          3)
      .rawMethod(
          "getOperate", [](H& h, rt::Args a) { return rt::Dynamic(h.getOperate(*xmlArg(a, 0))); }, 1);
  // ==== end reflect window command ====
}
