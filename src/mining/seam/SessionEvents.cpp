/*
 * Passes each session event to the matching function pointer in the shared table calls_, checking
 * that pointer first, so a call is valid before install has run. install replaces the whole table
 * at once. The event makers fall back to a null Dynamic, the two queries to false.
 */
#include "mining/seam/SessionEvents.hpp"

#include <utility>

namespace mining::seam {

rt::Dynamic SessionEvents::receiveArea(const rt::String& id, const rt::Ref<rt::Object>& area) {
  return calls_.receiveArea ? calls_.receiveArea(id, area) : rt::Dynamic();
}

rt::Dynamic SessionEvents::removeArea(const rt::String& id) {
  return calls_.removeArea ? calls_.removeArea(id) : rt::Dynamic();
}

rt::Dynamic SessionEvents::requestArea(const rt::String& id) {
  return calls_.requestArea ? calls_.requestArea(id) : rt::Dynamic();
}

rt::Dynamic SessionEvents::receiveInterior(const rt::Ref<rt::Object>& vehicle, const rt::Ref<rt::Object>& interior) {
  return calls_.receiveInterior ? calls_.receiveInterior(vehicle, interior) : rt::Dynamic();
}

rt::Dynamic SessionEvents::requestInterior(const rt::Ref<rt::Object>& vehicle) {
  return calls_.requestInterior ? calls_.requestInterior(vehicle) : rt::Dynamic();
}

void SessionEvents::noteCost(const rt::Ref<rt::Object>& structure, const rt::Ref<rt::Function>& giveBack) {
  if (calls_.noteCost) calls_.noteCost(structure, giveBack);
}

bool SessionEvents::handlingReceived() { return calls_.handlingReceived && calls_.handlingReceived(); }

bool SessionEvents::holdReaction(std::function<void()> reaction) {
  // The reaction arrives by value, so a caller that must run it itself on false needs to have kept
  // a copy.
  return calls_.holdReaction && calls_.holdReaction(std::move(reaction));
}

}  // namespace mining::seam
