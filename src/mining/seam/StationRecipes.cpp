/*
 * Forwards recipe, fuel and placement questions to the function pointers in calls_. Each call
 * tests only its own pointer and throws when it is empty, so a caller can't mistake an absent
 * answer for an empty recipe list, zero fuel or a failed placement. Arguments and results pass
 * through unchanged.
 */
#include "mining/seam/StationRecipes.hpp"

#include "runtime/Throw.hpp"

namespace mining::seam {

namespace {

[[noreturn]] void missing() { throw rt::Throw(rt::Dynamic("No station recipes")); }

}  // namespace

rt::Ref<rt::Object> StationRecipes::recipes(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                            const rt::String& elementName) {
  if (!calls_.recipes) missing();
  return calls_.recipes(player, xml, elementName);
}

int32_t StationRecipes::fuelForItem(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                    const rt::Ref<item::ItemInfo>& item) {
  if (!calls_.fuelForItem) missing();
  return calls_.fuelForItem(player, xml, item);
}

bool StationRecipes::spawn(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                           const rt::Dynamic& recipe) {
  if (!calls_.spawn) missing();
  return calls_.spawn(player, xml, owner, recipe);
}

}  // namespace mining::seam
