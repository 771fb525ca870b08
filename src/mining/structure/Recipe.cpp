#include "mining/structure/Recipe.hpp"

#include "mining/Registry.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<Recipe>>> Recipe::recipes;

Recipe::Recipe(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (xml) id = xml->get("id");
}

rt::Ref<Recipe> Recipe::get(const rt::String& id) {
  return Registry::find(recipes, id, "No Recipe found: ");
}

void Recipe::add(const rt::Ref<Recipe>& recipe) {
  Registry::store(recipes, recipe->id, recipe, "Overwrite Recipe: ");
}

rt::Ref<Recipe> Recipe::addRecipe(const rt::Ref<rt::Xml>& xml) {
  auto r = rt::make<Recipe>(xml);
  add(r);
  return r;
}

void Recipe::reset() { recipes = nullptr; }

}  // namespace mining::structure

RT_REGISTER(mining::structure::Recipe, "com.tamsinvoll.mining.structure.Recipe", rt::Object)
void mining::structure::Recipe::__reflect(rt::ClassBuilder<Recipe>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &Recipe::id)
      .field("xml", &Recipe::xml)
      .staticField("recipes", &Recipe::recipes)
      .staticMethod("get", &Recipe::get)
      .staticMethod("addRecipe", &Recipe::addRecipe)
      .staticMethod("reset", &Recipe::reset);
}
