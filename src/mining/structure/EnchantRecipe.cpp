/*
 * Drives a placed structure that hands out one recipe. loadXML, read and upgradeFrom bring the
 * recipe in, and all three store it through set_recipe, so a listener for the update event sees
 * each change. Operating wraps addRecipe in a callback and gives it to _addRecipe, which shows the
 * announcement and leaves the callback to the dialogue, so the list changes after the player has
 * been told. learnRecipe sends scripts through the same _addRecipe with a callback of its own,
 * without needing a placed structure.
 */
#include "mining/structure/EnchantRecipe.hpp"

#include <string>
#include <utility>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Crafting.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Event.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

namespace {

std::string enchantRecipeTextOf(const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); }

const rt::String kRecipe("recipe"), kMessage("message"), kAddTo("addTo"), kAddRecipeEvent("addRecipe");

// Players and other world objects are asked through different accessors. Null and any other kind
// of object count as outside, which makes _addRecipe do nothing.
bool inArea(const rt::Ref<rt::Object>& player) {
  if (!player) return false;
  if (auto p = rt::as<mining::Player>(player)) return static_cast<bool>(p->currentArea());
  if (auto o = rt::as<world::BaseObject>(player)) return static_cast<bool>(o->get_area());
  return false;
}

// `what` must not be empty: find would match again at every step and the loop would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    // The search resumes behind the inserted text, so a replacement holding the placeholder is not
    // expanded again. Replacing "{items}" by "xy" in "a{items}b" matches at 1 and goes on at 3 in
    // "axyb".
    at += with.size();
  }
  return text;
}

// The coloured icon and name of an item definition; empty for none.
std::string itemPart(const rt::Ref<item::ItemInfo>& info) {
  if (!info) return std::string();
  std::string name;
  // An item without a language text keeps an empty name and still shows its icon.
  if (rt::Ref<orvex::common::mutables::Mutable> text = item::Item::langText(info)) name = text->get().toString().std();
  return "[color=770000]" + item::Item::getIconDisplay(info, rt::String()).std() + " " + name + "[/color]";
}

}  // namespace

const rt::Atom EnchantRecipe::UPDATE_RECIPE("update_recipe");

EnchantRecipe::EnchantRecipe(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

rt::Ref<item::Recipe> EnchantRecipe::set_recipe(const rt::Ref<item::Recipe>& value) {
  // Recipes are compared as objects, not by id.
  const bool changed = value.get() != recipe.get();
  // Stored before the event goes out, so a listener that reads the recipe back gets the new one.
  recipe = value;
  if (changed) dispatchEvent(rt::make<rt::Event>(UPDATE_RECIPE));
  return value;
}

void EnchantRecipe::loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  Structure::loadXML(element, vars);
  if (!element) return;
  rt::String id = element->get(kRecipe);
  // Without variables the attribute is taken literally as the id. An expression that evaluates to
  // null also falls back to the attribute's own text.
  if (vars && !id.isNull()) {
    const rt::String evaluated = npc::NPCEventHandler::evalString(id, vars, rt::String(""), true);
    if (!evaluated.isNull()) id = evaluated;
  }
  set_recipe(item::Recipe::get(id));
}

void EnchantRecipe::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  // The id is written even when there is no recipe, as a null string, because read expects one
  // string after the base's payload.
  out->writeStr(recipe ? recipe->id : rt::String());
}

void EnchantRecipe::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  // A record that ends before the id keeps the recipe as it was.
  rt::String id;
  try {
    id = in->readStr();
  } catch (const rt::LimitExceeded&) {
    // Passed on by its own handler ahead of the general one, so that an exceeded limit is not
    // taken for a record that ends early.
    throw;
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the recipe stone record of " + enchantRecipeTextOf(infoId()) +
                                    " ends early (" + e.value().toString().std() + "); it keeps its recipe")));
    return;
  }
  // A null id that was really read clears the recipe, unlike a record that ends early, which
  // leaves it alone.
  set_recipe(id.isNull() ? nullptr : item::Recipe::get(id));
}

void EnchantRecipe::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  // Both structures then refer to the same recipe object. Replacing a structure of another type
  // leaves this one's recipe as it is.
  if (auto o = rt::as<EnchantRecipe>(old)) set_recipe(o->recipe);
}

void EnchantRecipe::onOperate(const rt::Ref<rt::Object>& player) {
  // The callback may run long after this call, when the dialogue closes, so it holds a counted
  // reference that keeps the structure alive until then.
  rt::Ref<EnchantRecipe> self(this);
  auto addTo = rt::fn([self](rt::Ref<rt::Object> p) { self->addRecipe(p); });
  _addRecipe(player, recipe, addTo, attr("message"));
}

void EnchantRecipe::addRecipe(const rt::Ref<rt::Object>& player) {
  if (!info || !info->xml || !info->xml->exists(kAddTo) || !recipe) return;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  // Lets the "addTo" expression refer to this structure as well as to the player's variables.
  vars->set(rt::String("this"), rt::Dynamic(rt::Ref<EnchantRecipe>(this)));
  const rt::String list = npc::NPCEventHandler::evalString(info->xml->get(kAddTo), vars, rt::String(""), true);
  if (list.isNull()) return;
  // The player's own state comes first. The running application's state stands in for a null
  // player, an object that is not a Player, or a Player without a state.
  rt::Ref<State> state;
  if (auto p = rt::as<mining::Player>(player)) state = p->state;
  if (!state) {
    rt::Ref<mining::Main> app = mining::Main::running();
    state = app ? rt::as<State>(app->state) : nullptr;
  }
  if (state && state->addRecipe(list, recipe)) runEvent(kAddRecipeEvent, player);
}

rt::String EnchantRecipe::announcement(const rt::String& message, const rt::Ref<item::Recipe>& recipe) {
  std::string text = message.isNull() ? std::string() : message.std();
  // Without a recipe the placeholders stay in the text as they are.
  if (!recipe) return rt::String(text);
  text = replaceAll(std::move(text), "{enchant}", itemPart(recipe->getFirstRequirement()));
  text = replaceAll(std::move(text), "{creates}", itemPart(recipe->creates ? recipe->creates->item : nullptr));
  std::string icons;
  // Each need contributes its icon once per unit: two of A and one of B give the icons A A B. A
  // recipe without needs leaves "{items}" replaced by nothing.
  for (const Crafting::ItemNeed& need : Crafting::itemNeeds(recipe)) {
    const std::string icon = item::Item::getIconDisplay(item::ItemInfo::_get(need.id), rt::String()).std();
    for (int32_t i = 0; i < need.count; ++i) icons += icon;
  }
  return rt::String(replaceAll(std::move(text), "{items}", icons));
}

int32_t EnchantRecipe::_addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe,
                                  const rt::Ref<rt::Function>& addTo, const rt::String& message) {
  if (!inArea(player) || !recipe) return NOTHING;
  // Captures by value, since the dialogue calls it after this function has returned.
  auto complete = [addTo, player]() {
    if (addTo) addTo->call(rt::Args(std::initializer_list<rt::Dynamic>{rt::Dynamic(player)}));
  };
  rt::Ref<orvex::common::mutables::Mutable> resolved =
      message.isNull() ? nullptr : orvex::common::Lang::getTextFromTitle(message);
  if (!resolved) {
    // No dialogue will close later to trigger the callback, so it runs here, before the function
    // returns.
    complete();
    return SHOWN;
  }
  const rt::String text = announcement(resolved->get().toString(), recipe);
  // With a dialogue, SHOWN is returned while the callback is still pending, so the result does not
  // tell whether the recipe has been recorded.
  mining::seam::WindowOpener::open("dialogue.show", {text, rt::Dynamic(), rt::fn(complete)});
  return SHOWN;
}

rt::Dynamic EnchantRecipe::learnRecipe(const rt::Dynamic& recipeArg, const rt::String& source, const rt::String& text,
                                       const rt::Dynamic& onDone) {
  // Scripts may pass the recipe object itself or its id as a string.
  rt::Ref<item::Recipe> recipe = recipeArg.as<item::Recipe>();
  if (!recipe && recipeArg.isString()) recipe = item::Recipe::get(recipeArg.toString());
  const rt::Ref<rt::Function> done = onDone.as<rt::Function>();
  auto addTo = rt::fn([recipe, source, done](rt::Ref<rt::Object> p) {
    rt::Ref<State> state;
    if (auto pl = rt::as<mining::Player>(p)) state = pl->state;
    // Objects that are not a Player are asked for a "state" field by name. Unlike addRecipe, this
    // path does not turn to the application's state and runs no "addRecipe" event.
    if (!state) state = rt::ByName::scriptField(rt::Dynamic(p), rt::Atom("state")).as<State>();
    if (state) state->addRecipe(source, recipe);
    if (done) done->call(rt::Args());
  });
  // A null recipe or a local player outside any area gives NOTHING, and onDone is then not called.
  return rt::Dynamic(_addRecipe(mining::Main::getLocalPlayer(), recipe, addTo, text));
}

rt::Ref<rt::Function> EnchantRecipe::learnRecipeFunction() {
  // Arguments a script leaves out become null. With only a recipe and a source there is no text to
  // show, so the recipe is recorded at once without a dialogue.
  return rt::nativeFunction([](rt::Args a) {
    return learnRecipe(a.size() > 0 ? a[0] : rt::Dynamic(), a.size() > 1 ? a[1].toStringOrNull() : rt::String(),
                       a.size() > 2 ? a[2].toStringOrNull() : rt::String(), a.size() > 3 ? a[3] : rt::Dynamic());
  });
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::EnchantRecipe, "com.tamsinvoll.mining.structure.EnchantRecipe",
            mining::structure::Structure)
void mining::structure::EnchantRecipe::__reflect(rt::ClassBuilder<mining::structure::EnchantRecipe>& b) {
  using S = mining::structure::EnchantRecipe;
  // The event name is repeated here as a literal and must stay equal to the UPDATE_RECIPE atom.
  // addRecipe may be called without a player, which selects the application's state.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .property("recipe", &S::recipe, &S::get_recipe, &S::set_recipe)
      .method("get_recipe", &S::get_recipe)
      .method("set_recipe", &S::set_recipe)
      .method("loadXML", &S::loadXML)
      .method("write", &S::write)
      .method("read", &S::read, rt::opt(rt::Dynamic()))
      .method("upgradeFrom", &S::upgradeFrom)
      .method("onOperate", &S::onOperate)
      .method("addRecipe", &S::addRecipe, rt::opt(rt::Ref<rt::Object>()))
      .staticMethod("_addRecipe", &S::_addRecipe)
      .staticMethod("learnRecipe", &S::learnRecipe, rt::opt(rt::Dynamic()))
      .staticValue("UPDATE_RECIPE", rt::Dynamic(rt::String("update_recipe")));
}
