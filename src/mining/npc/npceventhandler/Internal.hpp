#pragma once
// Helpers the sources of NPCEventHandler share; included by them only.

#include "ember/Interp.hpp"
#include "mining/ElementValue.hpp"
#include "runtime/Array.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Function.hpp"
#include "runtime/Math.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

#include <cmath>
#include <functional>
#include <utility>

namespace mining::npc {
class NPCEventHandler;
}

namespace mining::npc::handler_detail {

// An attribute of an element given as a raw element or a view.
inline rt::String attrOf(const rt::Dynamic& node, const char* name) {
  return ElementValue::attr(node, rt::String(name));
}

// Throws "Bad node type, expected Element but found " and the node's type
// for a node that is no element.
void requireElement(const rt::Xml& x);

// A command that is not built yet: logged as not available, and the script
// goes on (false).
bool notAvailable(const rt::Xml& x);

// The tile of a pixel coordinate: floor(v / 16 + 0.5).
int32_t tileOf(double pixel);

// The area a player (or any world object) stands in: the ridden vehicle's
// for a game player, else the object's own; null for anything else.
rt::Ref<rt::Object> currentAreaOf(const rt::Ref<rt::Object>& player);

// Whether the player is the game's local player and stands in an area.
bool isLocalInArea(const rt::Ref<rt::Object>& player);

// The shared interpreter of evalString2 and the filters (the engine's
// EventHandler.interp), made on first use.
rt::Ref<ember::Interp> sharedInterpreter();

// A callback that keeps what it captured (the handler, the element, a
// function to call on) as traced references (see rt::CapturedFunction).
using CapturedFunction = rt::CapturedFunction;

inline rt::Ref<rt::Function> captured(std::initializer_list<rt::Dynamic> values, CapturedFunction::Body body) {
  return rt::make<CapturedFunction>(values, std::move(body));
}

// The nearest whole number of a frame count, halves up; not-a-number and
// counts past 32 bits go through the runtime's one conversion (0 for NaN).
inline int32_t nearestFrames(double frames) { return rt::floatToInt(std::floor(frames + 0.5)); }

// An element's duration in frames (`NPCEventHandler::parseFrames`).
double framesOf(const rt::Xml& x);

// The handler's continuation as a traced callback: calls its handleNext,
// whatever the caller passes.
rt::Ref<rt::Function> nextOf(const rt::Ref<NPCEventHandler>& handler);

}  // namespace mining::npc::handler_detail
