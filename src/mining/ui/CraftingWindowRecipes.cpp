// CraftingWindow: the recipe collection of a station's definition and the
// fuel value of an item at a station.
#include <unordered_map>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Registry.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

namespace {

using item::Recipe;

const rt::String kRecipe("recipe"), kType("type"), kId("id"), kAvailable("available"),
    kIncludeObjects("includeObjects"), kFalse("false");

// Calls f(child) for each child element of that name, in order.
template <class F>
void eachChild(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, F&& f) {
  if (!xml) return;
  rt::Dynamic it = xml->elementPathsNamed(name);
  while (Iteration::hasNext(it))
    if (auto child = Iteration::next(it).as<orvexfl::IXml>()) f(child);
}

// One recipe a station may list, with the script that admits it there (the
// recipe's own type script or the listing child's "available"), or none.
struct Candidate {
  rt::Ref<Recipe> recipe;
  rt::String script;
};

// A station's fuel recipes by the id of the item they burn, in list order,
// for one state of the definitions.
struct FuelIndex {
  rt::WeakRef<orvexfl::IXml> station;
  uint64_t changes = 0;
  std::unordered_map<std::string, std::vector<Candidate>> byItem;
};

void addFuelCandidate(FuelIndex& index, const rt::Ref<Recipe>& r, const rt::String& script) {
  if (!r || r->fuel < 1 || r->requires_->size() == 0) return;
  const rt::Ref<npc::Requirement>& first = r->requires_->items().front();
  if (!Recipe::isItem(first) || first->id.isNull()) return;
  index.byItem[first->id.std()].push_back(Candidate{r, script});
}

void buildFuelIndex(FuelIndex& index, const rt::Ref<orvexfl::IXml>& xml) {
  index.byItem.clear();
  eachChild(xml, kRecipe, [&](const rt::Ref<orvexfl::IXml>& child) {
    const rt::String type = child->get(kType);
    if (!type.isNull()) {
      if (!Recipe::recipe_order) return;
      const bool includeObjects = child->get(kIncludeObjects) != kFalse;
      for (const rt::Ref<Recipe>& r : Recipe::recipe_order->items()) {
        if (!r || (!includeObjects && r->object) || !r->types) continue;
        const auto& kinds = r->types->items();
        for (size_t i = 0; i < kinds.size(); ++i)
          if (kinds[i] == type) {
            rt::String script;
            if (r->available && i < r->available->size()) script = r->available->items()[i];
            addFuelCandidate(index, r, script);
            break;
          }
      }
      return;
    }
    const rt::String id = child->get(kId);
    if (!id.isNull()) addFuelCandidate(index, Recipe::get(id), child->get(kAvailable));
  });
}

// The index of a station, made again when the definitions changed. A few
// stations are kept; their definitions are held weakly.
FuelIndex& fuelIndexOf(const rt::Ref<orvexfl::IXml>& xml) {
  static std::vector<FuelIndex> kept;
  const uint64_t now = Registry::changes();
  for (FuelIndex& index : kept)
    if (index.station.unsafeGet() == xml.get() && !index.station.expired()) {
      if (index.changes != now) {
        buildFuelIndex(index, xml);
        index.changes = now;
      }
      return index;
    }
  constexpr size_t kMaxStations = 32;
  std::erase_if(kept, [](const FuelIndex& i) { return i.station.expired(); });
  if (kept.size() >= kMaxStations) kept.erase(kept.begin());
  kept.push_back(FuelIndex{rt::WeakRef<orvexfl::IXml>(xml), now, {}});
  buildFuelIndex(kept.back(), xml);
  return kept.back();
}

}  // namespace

rt::Ref<rt::Object> CraftingWindow::getRecipes(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                               const rt::String& elementName) {
  auto out = rt::make<rt::Array<rt::Ref<Recipe>>>();
  if (xml) {
    const rt::Ref<rt::DynStringMap> vars = npc::NPCEventHandler::createVariables(player);
    eachChild(xml, elementName.isNull() ? kRecipe : elementName, [&](const rt::Ref<orvexfl::IXml>& child) {
      const rt::String type = child->get(kType);
      if (!type.isNull()) {
        const rt::Ref<item::_Recipe::RecipeTypeIterator> it =
            Recipe::getByType(type, vars, child->get(kIncludeObjects) != kFalse);
        while (it && it->hasNext()) out->push(it->next());
        return;
      }
      const rt::String id = child->get(kId);
      if (id.isNull()) return;
      if (child->exists(kAvailable) && !Recipe::evalAvailable(child->get(kAvailable), vars)) return;
      // Listed by id, a recipe still answers to its own "available" script,
      // as it does when listed by type: a flag-gated recipe stays hidden.
      rt::Ref<Recipe> r = Recipe::get(id);
      if (r && r->isAvailable(vars)) out->push(r);
    });
  }
  return out->iterator();
}

int32_t CraftingWindow::getFuelForItem(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                       const rt::Ref<item::ItemInfo>& item) {
  if (!xml || !item || item->id.isNull()) return 0;
  FuelIndex& index = fuelIndexOf(xml);
  const auto found = index.byItem.find(item->id.std());
  if (found == index.byItem.end()) return 0;
  if (found->second.front().script.isNull()) return found->second.front().recipe->fuel;
  // Copied: a script may load data and so rebuild the index.
  const std::vector<Candidate> candidates = found->second;
  rt::Ref<rt::DynStringMap> vars;
  for (const Candidate& c : candidates) {
    if (c.script.isNull()) return c.recipe->fuel;
    if (!vars) vars = npc::NPCEventHandler::createVariables(player);
    if (Recipe::evalAvailable(c.script, vars)) return c.recipe->fuel;
  }
  return 0;
}

}  // namespace mining::ui
