// CraftingWindow: the crafting service (checking, counting, paying, making,
// the owner hooks and placing what a recipe builds).
#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ByName.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

namespace {

using item::Recipe;

const rt::String kCraft("craft"), kImmediate("immediate"), kTrue("true"), kSpawnX("spawnX"), kSpawnY("spawnY"),
    kSpawnArea("spawnArea"), kCraftObject("craftObject"), kInventory("inventory"), kRecipeVar("recipe"),
    kThis("this"), kInfo("info"), kWidth("width"), kHeight("height"), kObject("object");

constexpr int32_t kPromptLevel = 2;

rt::Ref<mining::Player> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? rt::as<mining::Player>(app->player) : nullptr;
}

// The first child element of that name, or null.
rt::Ref<orvexfl::IXml> firstChild(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(name);
  while (mining::Iteration::hasNext(it))
    if (auto child = mining::Iteration::next(it).as<orvexfl::IXml>()) return child;
  return nullptr;
}

// Script variables for an owner hook: the standard ones and the player's.
rt::Ref<rt::DynStringMap> hookVariables(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  return vars;
}

// A coordinate script: floor(v + 0.5) of its number, 0 for null, a
// non-number or a failing script (printed as a script error).
int32_t coordinate(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // Whether this script already runs inside an outer budget. A limit hit then belongs to that
  // outer run and is rethrown so that it stops too; with no outer budget it is reported here and
  // the coordinate stays 0.
  const bool nested = rt::RunBudget::current() != nullptr;
  double v = 0;
  try {
    const rt::Dynamic got = orvexfl::events::EventHandler::_execute(script, vars);
    if (got.isNumber()) v = got.toFloat();
  } catch (const rt::LimitExceeded&) {
    if (nested) throw;
    orvexfl::events::EventHandler::reportFailure(script);
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                          rt::currentExceptionValue().toString() + rt::String("\n") +
                                                          orvex::common::Lang::escape(script)));
  }
  if (!std::isfinite(v)) return 0;
  // Halves go towards positive infinity: 2.5 gives floor(3.0) = 3, and -2.5 gives floor(-2.0) =
  // -2.
  return static_cast<int32_t>(std::floor(v + 0.5));
}

// Whether the player's registry holds this very area under its id.
bool isLive(const rt::Ref<mining::Player>& p, const rt::Ref<world::Area>& area) {
  if (!area) return false;
  // Without a player or a registry there is nothing to compare with, so any non-null area passes.
  if (!p || !p->areas) return true;
  // Compares identity, not ids: a different area object stored under the same id makes the old one
  // not live.
  return p->areas->__get(area->id).get() == area.get();
}

// Whether the recipe can make anything: an item, or an object where the
// window can place one.
bool makesSomething(const rt::Ref<Recipe>& recipe, const rt::Ref<rt::Function>& spawnVehicleFunc) {
  return recipe && (recipe->creates || (recipe->object && spawnVehicleFunc));
}

// The placement hook `make` gives a window: `_spawnVehicle` for the owner,
// its player and definition (held weakly), which `doCraft` can ask for the
// place before anything is paid.
class SpawnHook : public rt::Function {
 public:
  SpawnHook(const rt::Ref<rt::Object>& player, const rt::Dynamic& xml, const rt::Ref<rt::Object>& owner)
      : player_(player), xml_(xml), owner_(owner) {}
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args args) override {
    return rt::Dynamic(CraftingWindow::_spawnVehicle(rt::Dynamic(player_.lock()), xml_, rt::Dynamic(owner_.lock()),
                                                     args.size() > 0 ? args[0] : rt::Dynamic()));
  }
  // Asks the same spawnArea that _spawnVehicle calls later, so both follow one rule. One craft can
  // therefore evaluate the owner's spawnArea script twice, and the second answer decides where the
  // object goes.
  bool hasPlace() const {
    return CraftingWindow::spawnArea(rt::Dynamic(player_.lock()), xml_, rt::Dynamic(owner_.lock())) != nullptr;
  }

 private:
  // Weak, so a window keeping the hook does not keep the player alive. Once the player is gone
  // lock() gives null, spawnArea finds no area, and doCraft refuses before taking ingredients.
  rt::WeakRef<rt::Object> player_;
  rt::Dynamic xml_;
  rt::WeakRef<rt::Object> owner_;
};

}  // namespace

// doCraft recognises a hook made here by its type and asks hasPlace first. Any other function
// given as spawnVehicleFunc is simply called after payment and judged by its result.
rt::Ref<rt::Function> CraftingWindow::spawnHook(const rt::Dynamic& player, const rt::Dynamic& xml,
                                                const rt::Dynamic& owner) {
  return rt::make<SpawnHook>(rt::Ref<rt::Object>(player.object()), xml, rt::Ref<rt::Object>(owner.object()));
}

void CraftingWindow::showRefusal() {
  orvexfl::adv::sound::Sound::play(rt::String("warning"));
  rt::make<orvexfl::ui::Popup>(128, 52, 0,
                               orvex::common::Lang::getText(rt::String("warning"), rt::String("ingredients")),
                               0xff2222);
}

// Decides how a craft starts; doCraft does the paying and making. After the refusal check there
// are three routes: a craft element in the recipe's xml runs its script and crafts once when done,
// the count prompt crafts the chosen number, and otherwise one is crafted at once. A null
// inventory or recipe returns silently, without the refusal popup.
void CraftingWindow::craft(const rt::Ref<rt::Function>& onCraft, const rt::Ref<item::BaseInventory>& inventory,
                           const rt::Ref<Recipe>& recipe, const rt::Ref<rt::Function>& spawnVehicleFunc) {
  if (!inventory || !recipe) return;
  // A recipe that makes nothing here asks nothing and takes nothing.
  const int32_t n = makesSomething(recipe, spawnVehicleFunc) ? inventory->maxCraft(localPlayer(), recipe) : 0;
  if (n <= 0) {
    showRefusal();
    return;
  }
  if (rt::Ref<orvexfl::IXml> script = firstChild(recipe->xml, kCraft)) {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    vars->set(kInventory, rt::Dynamic(inventory));
    // The element's children as script nodes carrying the element's path.
    const rt::Dynamic node = script->elements();
    // Nothing is reserved while the script runs: maxCraft above only counted. The ingredients may
    // have changed by the time this callback runs, so it relies on doCraft's useIngredients to
    // fail then.
    auto done = rt::nativeFunction([onCraft, inventory, recipe, spawnVehicleFunc](rt::Args) {
      doCraft(onCraft, inventory, recipe, spawnVehicleFunc, 1);
      return rt::Dynamic();
    });
    npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(node, localPlayer(),
                                                                 rt::Dynamic(recipe), done, vars, rt::Dynamic()));
    return;
  }
  // Shift or NO_COUNT skips the question and crafts one. Recipes with an object skip it too, since
  // doCraft places a single object whatever the count.
  if (!mining::Main::NO_COUNT && !orvexfl::adv::AdvApp::shiftDown && !recipe->object) {
    rt::Ref<orvexfl::ContainerSprite> container =
        orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
    auto chosen = rt::nativeFunction([onCraft, inventory, recipe, spawnVehicleFunc](rt::Args a) {
      const int32_t count = a.size() > 0 ? a[0].toInt() : 0;
      doCraft(onCraft, inventory, recipe, spawnVehicleFunc, count);
      return rt::Dynamic();
    });
    rt::Ref<ItemCountPrompt> prompt =
        rt::create<ItemCountPrompt>(rt::Ref<rt::Object>(container), rt::Dynamic(recipe->creates), n,
                                    orvex::common::Lang::getText(rt::String("common"), kCraft), 1, chosen);
    if (container) container->addDisplay(prompt, kPromptLevel);
    return;
  }
  doCraft(onCraft, inventory, recipe, spawnVehicleFunc, 1);
}

// Takes the ingredients first, then makes, and gives the same number of them back if making is
// refused. True means that something was made or placed, false that the call ended without it.
bool CraftingWindow::doCraft(const rt::Ref<rt::Function>& onCraft, const rt::Ref<item::BaseInventory>& inventory,
                             const rt::Ref<Recipe>& recipe, const rt::Ref<rt::Function>& spawnVehicleFunc,
                             int32_t count) {
  if (count < 1 || !inventory || !recipe) return false;
  if (recipe->object && spawnVehicleFunc) {
    // The place is settled before paying: without one nothing is taken.
    if (auto* hook = dynamic_cast<SpawnHook*>(spawnVehicleFunc.get()); hook && !hook->hasPlace()) {
      showRefusal();
      return false;
    }
    // One object, whatever the count.
    if (!inventory->useIngredients(recipe, 1)) return false;
    // Whoever places it reports a place it cannot use with false: the
    // ingredients come back.
    mining::Main::closeWindows(nullptr);
    // Only a real boolean false is a refusal. A hook that returns null or any other value counts
    // as having placed the object, and the ingredients stay spent.
    const rt::Dynamic placed = rt::callFunction(rt::Dynamic(spawnVehicleFunc), {rt::Dynamic(recipe)});
    if (placed.isBool() && !placed.rawBool()) {
      inventory->addIngredients(recipe, 1);
      showRefusal();
      return false;
    }
    // The object route ends here: onCraft, the popup and the experience further down are for items
    // only.
    recipe->gainAchievement();
    return true;
  }
  rt::Ref<item::ItemValueCt> creates = recipe->creates;
  if (!creates || !creates->item) return false;
  if (!inventory->useIngredients(recipe, count)) return false;
  // Multiplied in 64 bits, because 100000 items per craft times 30000 crafts is 3000000000, beyond
  // INT32_MAX; the amount is then capped at 2147483647.
  const int64_t made = static_cast<int64_t>(creates->count) * count;
  const int32_t amount = made > INT32_MAX ? INT32_MAX : static_cast<int32_t>(made);
  if (!inventory->addItems(creates->item, amount, creates->value, creates->name)) {
    // The inventory would not take them: nothing is made, nothing is paid.
    inventory->addIngredients(recipe, count);
    showRefusal();
    return false;
  }
  recipe->gainAchievement();
  rt::Ref<mining::Player> p = localPlayer();
  if (p) p->checkSeenItem(creates->item);
  // Runs once the items are in the inventory, and gets the number of crafts rather than of items.
  // With count 3 and creates->count 5, onCraft gets 3, the popup 15 and the player 6 experience.
  if (onCraft) rt::callFunction(rt::Dynamic(onCraft), {rt::Dynamic(inventory), rt::Dynamic(recipe), rt::Dynamic(count)});
  rt::make<ItemPopup>(rt::Dynamic(creates->asItem()), amount);
  if (p) p->addExp(count * 2);
  return true;
}

// Serves two purposes, told apart by recipe. With a null recipe it only answers whether the first
// craft element of the owner's xml has immediate set to true. With a recipe it runs the owner's
// craft event with that recipe among the variables, and the result is then a fixed false.
bool CraftingWindow::_onCraft(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                              const rt::Dynamic& recipe) {
  rt::Ref<orvexfl::IXml> x = xml.as<orvexfl::IXml>();
  if (recipe.isNull()) {
    rt::Ref<orvexfl::IXml> first = firstChild(x, kCraft);
    return first && first->get(kImmediate) == kTrue;
  }
  rt::Ref<rt::Object> who(player.object());
  rt::Ref<rt::DynStringMap> vars = hookVariables(who);
  vars->set(kRecipeVar, recipe);
  mining::Main::runEvent(kCraft, who, x, owner, nullptr, vars, nullptr);
  return false;
}

// Finds the area for a placed object, or null when there is no live one. A spawnArea script on the
// owner decides first, given a player with an area registry; otherwise it is the area of the
// player's vehicle, and then the player's own.
rt::Ref<world::Area> CraftingWindow::spawnArea(const rt::Dynamic& player, const rt::Dynamic& xml,
                                               const rt::Dynamic& owner) {
  rt::Ref<mining::Player> p = player.as<mining::Player>();
  rt::Ref<orvexfl::IXml> x = xml.as<orvexfl::IXml>();
  rt::Ref<world::Area> own;
  if (p) own = p->vehicle && p->vehicle->getArea() ? p->vehicle->getArea() : p->getArea();
  if (x && x->exists(kSpawnArea) && p && p->areas) {
    rt::Ref<rt::DynStringMap> vars = hookVariables(p);
    vars->set(kThis, owner);
    const rt::String id = npc::NPCEventHandler::evalString(x->get(kSpawnArea), vars);
    rt::Ref<world::Area> named = id.isNull() ? nullptr : p->areas->get(id);
    if (isLive(p, named)) return named;
    // A named area that is not live places beside the player instead.
    own = p->getArea();
  }
  return isLive(p, own) ? own : nullptr;
}

// Builds the recipe's object and hands it to the owner's craftObject event. A false result makes
// doCraft return the ingredients, so each refusal must come before the event is started.
bool CraftingWindow::_spawnVehicle(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                                   const rt::Dynamic& recipeValue) {
  rt::Ref<Recipe> recipe = recipeValue.as<Recipe>();
  if (!recipe || !recipe->object) return false;
  rt::Ref<rt::Object> who(player.object());
  rt::Ref<orvexfl::IXml> x = xml.as<orvexfl::IXml>();
  // The place is settled first: without an area nothing is made.
  rt::Ref<world::Area> area = spawnArea(player, xml, owner);
  if (!area) {
    RT_TRACE(rt::Dynamic(rt::String("No area to place what recipe ") + recipe->id + " builds"));
    return false;
  }
  rt::Ref<rt::DynStringMap> vars = hookVariables(who);
  vars->set(kThis, owner);
  vars->set(kInfo, rt::Dynamic(recipe->object));
  const rt::Dynamic icon = recipe->object->createIcon();
  double w = 0, h = 0;
  if (!icon.isNull()) {
    w = rt::ByName::callReflected(icon, rt::Atom("getTileWidth"), {rt::Dynamic(0), rt::Dynamic(0)}).toFloat();
    h = rt::ByName::callReflected(icon, rt::Atom("getTileHeight"), {rt::Dynamic(0), rt::Dynamic(0)}).toFloat();
  }
  vars->set(kWidth, rt::Dynamic(w));
  vars->set(kHeight, rt::Dynamic(h));
  vars->set(kRecipeVar, rt::Dynamic(recipe));
  // The variables set above must be ready here, because both scripts may read them. By default the
  // object goes one tile further in x than the owner: tile_x 10 and tile_y 4 give 11 and 4.
  const int32_t y = coordinate(x && x->exists(kSpawnY) ? x->get(kSpawnY) : rt::String("this.tile_y"), vars);
  const int32_t xPos = coordinate(x && x->exists(kSpawnX) ? x->get(kSpawnX) : rt::String("this.tile_x+1"), vars);
  rt::Ref<world::Object> object = recipe->object->create(rt::Dynamic(xPos), rt::Dynamic(y));
  if (!object) return false;
  // Added only after the position scripts ran, so just the event sees the object.
  vars->set(kObject, rt::Dynamic(object));
  // The callback holds the object strongly but the area weakly: if the area is gone by the time it
  // runs, the object is not added.
  rt::WeakRef<world::Area> weakArea(area);
  auto place = rt::nativeFunction([weakArea, object](rt::Args) {
    if (rt::Ref<world::Area> a = weakArea.lock()) a->addObject(object);
    return rt::Dynamic();
  });
  mining::Main::runEvent(kCraftObject, who, x, owner, place, vars, nullptr);
  return true;
}

// Either function may be null; a throw from the first keeps the second from running.
void CraftingWindow::closeFunc(const rt::Ref<rt::Function>& first, const rt::Ref<rt::Function>& second) {
  if (first) rt::callFunction(rt::Dynamic(first), {});
  if (second) rt::callFunction(rt::Dynamic(second), {});
}

}  // namespace mining::ui
