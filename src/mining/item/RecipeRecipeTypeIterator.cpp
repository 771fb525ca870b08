/*
 * Filters a walk over recipes down to those offered for one type, holding the next match ready.
 * Both the constructor and next() run the search, so the availability script of a later recipe is
 * evaluated while an earlier one is being handed out, with `vars` as they stand then.
 */
#include "mining/item/RecipeRecipeTypeIterator.hpp"

#include "mining/Iteration.hpp"
#include "mining/item/Recipe.hpp"

namespace mining::item::_Recipe {

RecipeTypeIterator::RecipeTypeIterator(rt::Ref<rt::Object> iterator, rt::String type, rt::Ref<rt::DynStringMap> vars,
                                       bool includeObjects)
    : iterator(std::move(iterator)), type(std::move(type)), vars(std::move(vars)), includeObjects(includeObjects) {
  current = findNext();
}

rt::Ref<Recipe> RecipeTypeIterator::next() {
  rt::Ref<Recipe> out = current;
  current = findNext();
  return out;
}

rt::Ref<Recipe> RecipeTypeIterator::findNext() {
  const rt::Dynamic it(iterator);
  while (Iteration::hasNext(it)) {
    rt::Ref<Recipe> r = Iteration::next(it).as<Recipe>();
    if (!r) continue;
    if (!includeObjects && r->object) continue;
    // The position of the type matters, not just its presence, because `available` is matched to
    // `types` by index. The first occurrence counts if a type is listed twice.
    int32_t index = -1;
    if (r->types) {
      const auto& kinds = r->types->items();
      for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == type) {
          index = static_cast<int32_t>(i);
          break;
        }
    }
    if (index < 0) continue;
    const rt::Ref<rt::Array<rt::String>>& scripts = r->available;
    // The script list may be shorter than the type list: with two types and one script, the second
    // type has index 1, and 1 <= 1 accepts the recipe without a script.
    if (!scripts || static_cast<int32_t>(scripts->size()) <= index) return r;
    const rt::String& script = scripts->items()[static_cast<size_t>(index)];
    if (script.isNull()) return r;
    if (Recipe::evalAvailable(script, vars)) return r;
  }
  return nullptr;
}

}  // namespace mining::item::_Recipe

RT_REGISTER(mining::item::_Recipe::RecipeTypeIterator, "com.tamsinvoll.mining.item._Recipe.RecipeTypeIterator",
            rt::Object)
void mining::item::_Recipe::RecipeTypeIterator::__reflect(rt::ClassBuilder<RecipeTypeIterator>& b) {
  using I = RecipeTypeIterator;
  b.field("iterator", &I::iterator)
      .field("type", &I::type)
      .field("current", &I::current)
      .field("vars", &I::vars)
      .field("includeObjects", &I::includeObjects)
      .method("hasNext", &I::hasNext)
      .method("next", &I::next);
}
