#pragma once
// The recipes of one type, in offer order (`Recipe::getByType`). The next
// match is computed ahead, so the first availability script runs when the
// iterator is made and a caller that stops early evaluates no further ones.
// A recipe matches when `type` is among its types, it builds no object or
// objects are included, and it has no script for that type or the script
// gives exactly true with `vars` (a failing script is logged as
// "Script Error: " + the error, a line break and the escaped script).

#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {
class Recipe;
namespace _Recipe {

class RecipeTypeIterator : public rt::Object {
 public:
  RT_CLASS(RecipeTypeIterator)

  RecipeTypeIterator() = default;
  RecipeTypeIterator(rt::Ref<rt::Object> iterator, rt::String type, rt::Ref<rt::DynStringMap> vars,
                     bool includeObjects);

  // An iterator (hasNext/next) over the recipes walked.
  rt::Ref<rt::Object> iterator;
  rt::String type;
  // The next match, or null at the end.
  rt::Ref<Recipe> current;
  rt::Ref<rt::DynStringMap> vars;
  bool includeObjects = true;

  bool hasNext() const { return !current.isNull(); }
  rt::Ref<Recipe> next();

 private:
  rt::Ref<Recipe> findNext();
};

}  // namespace _Recipe
}  // namespace mining::item
