// The game's script vocabulary: the names every event script and the
// developer console see on top of the event-script layer's and the data
// loader's (definition lookups, classes, constants, Main's statics and the
// small functions below), and the binding of the local player into a map.
#include "mining/Main.hpp"
#include "orvex/common/Json.hpp"

#include "controls/Controller.hpp"
#include "mining/main/Internal.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/EnchantRecipe.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/RemotePlayerLocator.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/SolarSystem.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/MapBoundFunction.hpp"
#include "orvexfl/media/SoundChannel.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;
using main_detail::fn;

namespace {

// A name that is not registered gives null instead of a throw, so the tables in additionalVars can
// be filled even if a class is absent; the script then sees null under that name.
Dynamic classNamed(const char* name) {
  const rt::ClassInfo* c = rt::ClassInfo::byName(name);
  return c ? Dynamic(c->value()) : Dynamic();
}

// The static member of a registered class as a value (a bound function).
Dynamic staticOf(const char* cls, const char* member) {
  // The null test comes first so that no field is looked up on a missing class.
  const Dynamic c = classNamed(cls);
  return c.isNull() ? Dynamic() : rt::Reflect::field(c, rt::Atom(member));
}

constexpr const char* MAIN = "com.tamsinvoll.mining.Main";

// ---- JSON ----------------------------------------------------------------------------------

// Values nested deeper than this are not written: a script's value must not exhaust the stack.
// (Reading is orvex::common::Json's, with its own limit.)
constexpr int kJsonDepth = 256;
// Longer text than this is refused: shared parts are written once per use.
constexpr size_t kJsonMaxText = 16u << 20;

// Appends the text as a JSON string. Characters with a short escape use it, and bytes from 0x80 up
// pass through unchanged, so UTF-8 text stays UTF-8.
void quote(std::string& out, std::string_view t) {
  out += '"';
  for (char c : t) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, count as less than 0x20 and be escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Holds the state of one stringify call. write handles a single value and passes lists, maps and
// anonymous objects to container, which calls write again for each child with depth + 1. Both
// append to the same `out`, so a throw leaves half a text there, and the writer has to be dropped
// with it.
struct JsonWriter {
  rt::Ref<rt::Function> replacer;
  std::string indent;
  std::string out;

  // An empty indent means compact text, so nothing is added. Otherwise a line break and `depth`
  // copies of the indent are written: with two spaces and depth 2, a line starts four columns in.
  void newline(int depth) {
    if (indent.empty()) return;
    out += '\n';
    for (int k = 0; k < depth; ++k) out += indent;
  }
  // The containers being written, outermost first: one met again is a cycle.
  std::vector<const rt::Object*> path;

  void write(const Dynamic& key, Dynamic v, int depth) {
    // The outermost value has depth 0, so depth 256 is still written and 257 throws. This also
    // ends a replacer that keeps returning new containers, which the search for cycles cannot
    // notice because it compares identities.
    if (depth > kJsonDepth) rt::throwString("Cannot stringify: nested too deeply");
    // Tested as each value begins. A small structure whose parts are shared at many levels can
    // expand enormously without being deep or cyclic, and this test is what ends it: 16u << 20 is
    // 16,777,216 bytes.
    if (out.size() > kJsonMaxText) rt::throwString("Cannot stringify: the text grows too long");
    if (replacer) {
      // The replacer sees the key and the value before the kind of the value is decided, so its
      // result is what gets written, and if that is a container its children go through the
      // replacer in turn. The outermost value comes with an empty key, list elements with their
      // index as text.
      Dynamic args[2] = {key, v};
      v = replacer->call(rt::Args(args, 2));
    }
    // Functions have no JSON form and become null. The key has been written by then, so an object
    // with a function in field f gives "f":null and does not lose the entry.
    if (v.isNull() || v.isFunction()) {
      out += "null";
    } else if (v.isBool()) {
      out += v.toBool() ? "true" : "false";
    } else if (v.isInt()) {
      out += std::to_string(v.toInt());
    } else if (v.isFloat()) {
      const double d = v.toFloat();
      // JSON has no notation for NaN or the infinities.
      if (!std::isfinite(d)) {
        out += "null";
      } else {
        char buf[32];
        // Seventeen significant digits are enough to bring back any double, so this is the
        // fallback if the loop finds nothing shorter. For 0.1 it would give 0.10000000000000001,
        // but the loop stops at p = 1 with 0.1. The %g form may use an exponent: 100.0 ends at p =
        // 1 as 1e+02, which is valid JSON.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        // The shortest text that reads back to the same number.
        for (int p = 1; p <= 17; ++p) {
          char b2[32];
          std::snprintf(b2, sizeof b2, "%.*g", p, d);
          if (std::strtod(b2, nullptr) == d) {
            std::snprintf(buf, sizeof buf, "%s", b2);
            break;
          }
        }
        out += buf;
      }
    } else if (v.isString()) {
      quote(out, v.toString().view());
    } else if (v.as<rt::ArrayBase>() || v.as<rt::MapBase>() || v.as<rt::Anon>()) {
      // The pointer is compared by identity and stays valid because `v` holds the object for the
      // length of this call. Since it is popped after its contents, the same list may appear twice
      // side by side; only a container inside itself is refused.
      const rt::Object* self = v.as<rt::Object>().get();
      if (std::find(path.begin(), path.end(), self) != path.end()) rt::throwString("Cannot stringify: a cycle");
      path.push_back(self);
      container(v, depth);
      path.pop_back();
    } else {
      // Any other object (a display object, a definition) is written as
      // its text: walking its fields could run through the whole game.
      quote(out, v.toString().view());
    }
  }

  // With an indent of two spaces the list [1, 2] gives a bracket, a line for each number two
  // columns in, and the closing bracket on its own line at the outer depth. The comma is written
  // before each element but the first, so none trails.
  void container(const Dynamic& v, int depth) {
    if (auto a = v.as<rt::ArrayBase>()) {
      out += '[';
      // The length is read again on each round, since the replacer runs script code in between and
      // may change the list.
      for (int32_t k = 0; k < a->length(); ++k) {
        if (k) out += ',';
        newline(depth + 1);
        write(Dynamic(String(std::to_string(k))), a->getDyn(k), depth + 1);
      }
      // An empty list skips this break and stays [] on one line; the maps and objects below do the
      // same through `first`.
      if (a->length()) newline(depth);
      out += ']';
    } else if (auto m = v.as<rt::MapBase>()) {
      out += '{';
      bool first = true;
      for (const auto& [k, val] : m->entriesDyn()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        // JSON keys are text, so a key of another type is written as its text: the integer 5
        // becomes "5". The replacer is given the same text.
        quote(out, k.toString().view());
        out += indent.empty() ? ":" : ": ";
        write(Dynamic(k.toString()), val, depth + 1);
      }
      if (!first) newline(depth);
      out += '}';
    } else if (auto o = v.as<rt::Anon>()) {
      out += '{';
      bool first = true;
      for (const auto& [name, val] : o->entries()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        quote(out, name.view());
        out += indent.empty() ? ":" : ": ";
        write(Dynamic(name.str()), val, depth + 1);
      }
      if (!first) newline(depth);
      out += '}';
    }
  }
};

// ---- helpers of the functions -------------------------------------------------------------

int32_t listenersOf(const rt::Ref<rt::EventDispatcher>& d, const Dynamic& type) {
  // A missing dispatcher counts as having no listeners. Without a type the count covers the whole
  // dispatcher, otherwise just the listeners of that type.
  if (!d) return 0;
  return type.isNull() ? d->listenerCount() : d->listenerCount(rt::Atom(type.toString()));
}

// Looked up at each call, so a script function that uses it follows the current instance and not
// the one present when the map was filled.
rt::Ref<rt::EventDispatcher> controller() { return controls::Controller::instance; }

Dynamic listen(const rt::Ref<rt::EventDispatcher>& d, const char* type, const Dynamic& listener, bool add) {
  rt::Ref<rt::Function> f = listener.as<rt::Function>();
  // A missing dispatcher, or an argument that is no function, makes the call do nothing; the
  // script gets null in either case.
  if (!d || !f) return Dynamic();
  if (add) d->addEventListener(rt::Atom(type), f);
  else d->removeEventListener(rt::Atom(type), f);
  return Dynamic();
}

}  // namespace

// ---- the script vocabulary ------------------------------------------------------------------

void Main::additionalVars(const rt::Ref<rt::DynStringMap>& vars) {
  // The base class fills the map first, so a name set below replaces one of the same name from
  // there. With a null map the base call is still made, and nothing else.
  orvexfl::adv::AdvApp::additionalVars(vars);
  if (!vars) return;
  auto set = [&](const char* name, const Dynamic& v) { vars->set(String(name), v); };

  // Definition lookups.
  set("getObject", staticOf("com.tamsinvoll.mining.world.ObjectInfo", "get"));
  set("getQuest", staticOf("com.tamsinvoll.mining.npc.Quest", "get"));
  set("getRecipe", staticOf("com.tamsinvoll.mining.item.Recipe", "get"));
  set("getElement", staticOf("com.tamsinvoll.mining.world.Element", "get"));
  set("getStructure", staticOf("com.tamsinvoll.mining.structure.StructureInfo", "get"));
  set("getAreaXML", staticOf("com.tamsinvoll.mining.world.Generate", "get"));
  // No "No Item found" line for a script's question.
  set("getItem", Dynamic(fn([](rt::Args a) { return Dynamic(item::ItemInfo::_get(rt::arg(a, 0).toStringOrNull())); }, 1)));
  set("getPlanet", staticOf("com.tamsinvoll.mining.world.Planet", "get"));
  set("getFamiliar", staticOf("com.tamsinvoll.mining.familiar.FamiliarType", "getType"));
  set("getScene", staticOf("com.tamsinvoll.mining.effects.Scene", "get"));
  set("getCrop", staticOf("com.tamsinvoll.mining.item.CropInfo", "get"));
  set("getSkill", staticOf("com.tamsinvoll.mining.Skill", "get"));
  set("getSystem", staticOf("com.tamsinvoll.mining.world.SolarSystem", "get"));
  // Looked up once and set under two names, so getColors and getColor are the same function.
  const Dynamic colors = staticOf("com.tamsinvoll.mining.ColorInfo", "get");
  set("getColors", colors);
  set("getColor", colors);
  set("getOffsets", staticOf("com.tamsinvoll.mining.OffsetInfo", "get"));
  set("getParallaxLayer", staticOf("com.tamsinvoll.mining.renderer.Parallax", "getLayer"));

  // Classes ("Item" is the item-definition class).
  static const std::pair<const char*, const char*> classes[] = {
      {"DifficultyMode", "com.tamsinvoll.mining.DifficultyMode"},
      {"Area", "com.tamsinvoll.mining.world.Area"},
      {"Action", "com.tamsinvoll.mining.item.Action"},
      {"PlayerInfo", "com.tamsinvoll.mining.PlayerInfo"},
      {"EnemyInfo", "com.tamsinvoll.mining.enemy.EnemyInfo"},
      {"VehicleInfo", "com.tamsinvoll.mining.world.vehicle.VehicleInfo"},
      {"NPCInfo", "com.tamsinvoll.mining.npc.NPCInfo"},
      {"TreeInfo", "com.tamsinvoll.mining.world.TreeInfo"},
      {"BushInfo", "com.tamsinvoll.mining.world.BushInfo"},
      {"Event", "platform.events.Event"},
      {"Quest", "com.tamsinvoll.mining.npc.Quest"},
      {"Item", "com.tamsinvoll.mining.item.ItemInfo"},
      {"Recipe", "com.tamsinvoll.mining.item.Recipe"},
      {"Tile", "com.tamsinvoll.tiles.Tile"},
      {"ObjectInfo", "com.tamsinvoll.mining.world.ObjectInfo"},
      {"FarmInfo", "com.tamsinvoll.mining.item.FarmInfo"},
      {"StructureInfo", "com.tamsinvoll.mining.structure.StructureInfo"},
      {"Movement", "com.tamsinvoll.mining.world.Movement"},
      {"ObjectLayer", "com.tamsinvoll.mining.world.ObjectLayer"},
      {"Object", "com.tamsinvoll.mining.world.Object"},
      {"ObjectEvent", "com.tamsinvoll.orvexfl.events.ObjectEvent"},
      {"Utils", "com.tamsinvoll.orvex.common.Utils"},
      {"ItemCt", "com.tamsinvoll.mining.item.ItemCt"},
      {"Structure", "com.tamsinvoll.mining.structure.Structure"},
      {"AlphaKeyframe", "com.tamsinvoll.lerp.AlphaKeyframe"},
      {"Projectile", "com.tamsinvoll.mining.world.Projectile"},
      {"StringMap", "StringMap"},
      {"IntMap", "IntMap"},
      {"Xml", "Xml"},
      {"EReg", "EReg"},
      {"Date", "Date"},
      {"TileOffset", "com.tamsinvoll.orvexfl.TileOffset"},
      {"Generate", "com.tamsinvoll.mining.world.Generate"},
      {"KeyboardKey", "com.tamsinvoll.orvexfl.controls.KeyboardKey"},
      {"MouseKey", "com.tamsinvoll.orvexfl.controls.MouseKey"},
      {"ControllerKey", "com.tamsinvoll.orvexfl.controls.ControllerKey"},
      {"AxisKey", "com.tamsinvoll.orvexfl.controls.AxisKey"},
      // Reached by the game's own scripts as well: the solar systems, the
      // cutscenes and the storm statics.
      {"SolarSystem", "com.tamsinvoll.mining.world.SolarSystem"},
      {"Scene", "com.tamsinvoll.mining.effects.Scene"},
      {"Storm", "com.tamsinvoll.mining.effects.Storm"},
  };
  for (const auto& [name, cls] : classes) set(name, classNamed(cls));

  // Integer constants.
  static const std::pair<const char*, int32_t> constants[] = {
      {"BASE_LAYER", 0}, {"ORE_LAYER", 1},          {"BACK_LAYER", 3},        {"BUSH_LAYER", 1},
      {"ITEM_LAYER", 2}, {"NPC_LAYER", 3},          {"ENEMY_LAYER", 4},       {"TRAP_LAYER", 5},
      {"PLAYER_LAYER", 6}, {"FLAG_CRITICAL", 1},    {"FLAG_IGNORE_DEFENSE", 2}, {"FLAG_HIDE_ATTACKER", 4},
      {"FLAG_NO_KILL", 8}, {"NO_ATTACK", 1},        {"WIDTH", 256},           {"HEIGHT", 144},
  };
  // The FLAG_ values are separate bits and can be combined: FLAG_CRITICAL with FLAG_NO_KILL is 1 |
  // 8 = 9. The layer numbers are not unique across names (BACK_LAYER and NPC_LAYER are both 3), so
  // a number alone does not tell which name was meant.
  for (const auto& [name, value] : constants) set(name, Dynamic(value));

  // Main's statics under their own names ("setGameTime" is the script setter).
  static const char* const statics[] = {"isDate",       "getSunlight",        "isNight",         "setColorMatrix",
                                        "showLight",    "getResource",        "resetAll",        "setGameSpeed",
                                        "setGameScale", "getGameScale",       "showUI",          "getContainer",
                                        "allowFlash",   "getLocalPlayer",     "getLocalName",    "getRemotePlayer",
                                        "getRemotePlayers", "getRemotePlayerNames", "getPlayerNames", "shuffle",
                                        "shuffleN",     "randInt",            "itemName",        "onSailBoat"};
  // The lookup goes by text through reflection, so a static renamed in Main without a change here
  // is not caught by the compiler; staticOf then has nothing to find under the old name.
  for (const char* name : statics) set(name, staticOf(MAIN, name));
  set("setGameTime", staticOf(MAIN, "_setGameTime"));
  // The clock questions of the running application, bound weakly: the maps
  // these go into are held by windows and handlers inside this application's
  // display tree, and a strong binding would be a back-pointer to it that
  // keeps the whole tree alive once dropped.
  set("getGameTime", Dynamic(rt::self(this, &Main::getGameTime)));
  set("getTargetTime", Dynamic(rt::self(this, &Main::getTargetTime)));

  // Library functions.
  set("toHex", Dynamic(fn([](rt::Args a) {
        // The unsigned cast prints negative numbers as 32-bit two's complement: -1 gives FFFFFFFF.
        const uint32_t v = static_cast<uint32_t>(rt::arg(a, 0).toInt());
        // The count is a minimum width and cuts nothing off: 255 with 4 digits gives 00FF, while
        // 4096 with 2 gives 1000. Holding it to 8 keeps the text within `buf`.
        const int32_t digits = std::max(0, std::min(8, rt::arg(a, 1).toInt()));
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*X", digits, v);
        return Dynamic(String(buf));
      }, 2)));
  set("random", Dynamic(fn([](rt::Args) { return Dynamic(rt::Math::random()); }, 0)));
  set("parseJson", Dynamic(fn([](rt::Args a) {
        const String text = rt::arg(a, 0).toStringOrNull();
        if (text.isNull()) rt::throwString("Invalid JSON: no text");
        return orvex::common::Json::parse(text);
      }, 1)));
  set("stringifyJson", Dynamic(fn([](rt::Args a) {
        // A new writer for each call, so a replacer that itself calls stringifyJson does not
        // disturb the text, indent or path of the outer call.
        JsonWriter w;
        // An argument that is no function leaves the replacer null, and the values are then
        // written as they are.
        w.replacer = rt::arg(a, 1).as<rt::Function>();
        const Dynamic space = rt::arg(a, 2);
        // A number gives that many spaces, held between 0 and 10: 4 gives four, 25 gives ten, and
        // -3 gives none and so compact text. A string is used as the indent itself, cut to its
        // first 10 bytes. With anything else the text stays compact.
        if (space.isNumber()) w.indent.assign(std::max(0, std::min(10, space.toInt())), ' ');
        else if (space.isString()) w.indent = space.toString().std().substr(0, 10);
        w.write(Dynamic(String("")), rt::arg(a, 0), 0);
        return Dynamic(String(w.out));
      }, 3)));
  set("getTimer", Dynamic(fn([](rt::Args) { return Dynamic(platform::Lib::getTimer()); }, 0)));
  set("sign", staticOf("com.tamsinvoll.orvex.common.Utils", "sign"));
  set("hasStorm", staticOf("com.tamsinvoll.mining.effects.Storm", "hasStorm"));
  set("clearStaticDisplays", staticOf("com.tamsinvoll.mining.ui.GUI", "clearStaticDisplays"));
  set("setSpriteColor", staticOf("com.tamsinvoll.orvexfl.TextSprite", "setColor"));
  set("getGlobals", staticOf("com.tamsinvoll.orvexfl.events.EventHandler", "getGlobals"));
  set("showRemotePlayers",
      Dynamic(fn([](rt::Args a) { return ui::RemotePlayerLocator::showAll(rt::arg(a, 0).toBool()), Dynamic(); }, 1)));

  // Functions of the game shell.
  rt::WeakRef<Main> weakApp(rt::Ref<Main>(this));
  set("reloadData", Dynamic(fn([weakApp](rt::Args) {
        // The mod data is reloaded before the application, whose reload then runs with the new
        // data in place. The application is held weakly, so this function does not keep it alive;
        // if it is gone, the mod data is reloaded all the same.
        ModHandler::reloadData();
        if (rt::Ref<Main> m = weakApp.lock()) m->reload();
        return Dynamic();
      }, 0)));
  // The two procedure functions keep the map they were installed into
  // (weakly: the map holds them); a copy of the map gets its own.
  using orvexfl::events::MapBoundFunction;
  set("runProcedure", Dynamic(rt::make<MapBoundFunction>(
                          [](const rt::Ref<rt::DynStringMap>& m, rt::Args a) {
                            // `m` is the map this function is bound to, so the procedure is looked
                            // up among the names of the map the script itself uses. An argument of
                            // the wrong kind in second or third place is passed on as null.
                            return runProcedure(m, rt::arg(a, 0).toStringOrNull(), rt::arg(a, 1).as<rt::Function>(),
                                                rt::arg(a, 2).as<rt::Object>());
                          },
                          3, vars)));
  set("getProcedure", Dynamic(rt::make<MapBoundFunction>(
                          [](const rt::Ref<rt::DynStringMap>& m, rt::Args a) {
                            return Dynamic(getProcedure(m, rt::arg(a, 0).toStringOrNull()));
                          },
                          1, vars)));
  set("makeColorMatrix", Dynamic(fn([](rt::Args a) {
        rt::Ref<rt::ArrayBase> list = rt::arg(a, 0).as<rt::ArrayBase>();
        if (!list) rt::throwString("Invalid argument: the colour matrix needs a list of numbers");
        // The values as the graphics layer keeps them (32-bit floats).
        auto m = rt::make<rt::Array<double>>();
        // Rounding to float and storing as double makes the loss visible to the script: 0.1 comes
        // back as about 0.1000000015. The length is not tested, so the result has as many entries
        // as the list.
        for (int32_t i = 0; i < list->length(); ++i) m->push(static_cast<float>(list->getDyn(i).toFloat()));
        return Dynamic(m);
      }, 1)));
  set("isPaused", Dynamic(fn([](rt::Args) { return Dynamic(orvexfl::WindowCount::window_ct > 0); }, 0)));
  set("getParallax", Dynamic(fn([](rt::Args) { return Dynamic(renderer::Parallax::instance); }, 0)));
  static const std::pair<const char*, const char*> controllerEvents[] = {
      {"Press", "press"}, {"Tap", "tap"}, {"Release", "release"}};
  for (const auto& [suffix, type] : controllerEvents) {
    // Both functions made below keep a copy of this pointer. It points to a string literal, which
    // lives as long as the program, so they may outlast this call. The loop yields addPress and
    // removePress, addTap and removeTap, addRelease and removeRelease.
    const char* t = type;
    set((std::string("add") + suffix).c_str(),
        Dynamic(fn([t](rt::Args a) { return listen(controller(), t, rt::arg(a, 0), true); }, 1)));
    set((std::string("remove") + suffix).c_str(),
        Dynamic(fn([t](rt::Args a) { return listen(controller(), t, rt::arg(a, 0), false); }, 1)));
  }
  static const std::pair<const char*, const char*> touchEvents[] = {
      {"MouseDown", "touch_down"}, {"MouseUp", "touch_up"}, {"MouseMove", "touch_move"}};
  // As with the controller, the functions read TouchAdapter::instance when a script calls them, so
  // a map filled before the adapter exists works once there is one.
  for (const auto& [suffix, type] : touchEvents) {
    const char* t = type;
    set((std::string("add") + suffix).c_str(),
        Dynamic(fn([t](rt::Args a) { return listen(orvexfl::TouchAdapter::instance, t, rt::arg(a, 0), true); }, 1)));
    set((std::string("remove") + suffix).c_str(),
        Dynamic(fn([t](rt::Args a) { return listen(orvexfl::TouchAdapter::instance, t, rt::arg(a, 0), false); }, 1)));
  }
  set("getMousePos", Dynamic(fn([](rt::Args a) {
        const Dynamic e = rt::arg(a, 0);
        // The position is read by field name, so an object of another class with stageX and stageY
        // serves as well as an event.
        auto p = rt::make<platform::geom::Point>(rt::Reflect::field(e, rt::Atom("stageX")).toFloat(),
                                                 rt::Reflect::field(e, rt::Atom("stageY")).toFloat());
        rt::Ref<orvexfl::ContainerSprite> box = getContainer();
        // The point is converted to the container's own coordinates; without a container the stage
        // position is returned unchanged.
        return Dynamic(box ? box->globalToLocal(p) : p);
      }, 1)));
  set("setDarkness", Dynamic(fn([](rt::Args a) {
        lerps::DarkenKeyframe::setDarkness(rt::arg(a, 0).as<platform::display::DisplayObject>(),
                                           rt::arg(a, 1).toFloat());
        return Dynamic();
      }, 2)));
  set("learnRecipe", Dynamic(structure::EnchantRecipe::learnRecipeFunction()));
  set("getLocator", Dynamic(fn([](rt::Args) { return Dynamic(ui::NPCLocator::instance); }, 0)));
  set("getListeners", Dynamic(fn([](rt::Args a) {
        // An argument that is no dispatcher becomes null and so counts 0 listeners.
        return Dynamic(listenersOf(rt::arg(a, 0).as<rt::EventDispatcher>(), rt::arg(a, 1)));
      }, 2)));
  set("getFrameListeners", Dynamic(fn([](rt::Args) {
        // Sums the two listener lists, counting a list that does not exist as empty.
        int32_t n = 0;
        if (orvexfl::OrvexFL::listeners) n += orvexfl::OrvexFL::listeners->length();
        if (orvexfl::OrvexFL::listeners_modify) n += orvexfl::OrvexFL::listeners_modify->length();
        return Dynamic(n);
      }, 0)));
  set("getControllerListeners",
      Dynamic(fn([](rt::Args a) { return Dynamic(listenersOf(controller(), rt::arg(a, 0))); }, 1)));
  set("getTouchListeners", Dynamic(fn([](rt::Args a) {
        return Dynamic(listenersOf(orvexfl::TouchAdapter::instance, rt::arg(a, 0)));
      }, 1)));
  set("getModListeners",
      Dynamic(fn([](rt::Args a) { return Dynamic(listenersOf(ModHandler::dispatcher, rt::arg(a, 0))); }, 1)));
  set("setBGMSpeed", Dynamic(fn([](rt::Args a) {
        // Without a music channel the call does nothing, and the speed is not kept for a channel
        // that starts later.
        if (auto c = orvexfl::adv::sound::SoundManager::bgmc) c->setSpeed(rt::arg(a, 0).toFloat());
        return Dynamic();
      }, 1)));
  set("getGUIElements", Dynamic(fn([](rt::Args) {
        // The static elements are counted even while no GUI exists; those of the current instance
        // are added if it has a list.
        int32_t n = ui::GUI::static_elements ? ui::GUI::static_elements->length() : 0;
        if (ui::GUI::instance && ui::GUI::instance->elements) n += ui::GUI::instance->elements->length();
        return Dynamic(n);
      }, 0)));
  set("copyMap", Dynamic(fn([](rt::Args a) {
        rt::Ref<rt::MapBase> source = rt::arg(a, 0).as<rt::MapBase>();
        rt::Ref<rt::MapBase> target = rt::arg(a, 1).as<rt::MapBase>();
        // The target is required, but the source is not: with a null source the target just ends
        // up empty. The old entries are replaced and not merged, so copying {a: 1} onto {b: 2}
        // leaves {a: 1}.
        if (!target) rt::throwString(rt::kNullObjectReference);
        // The source's entries are taken first only in effect: with one map
        // for both, clearing the target empties the source as well.
        target->clearDyn();
        if (source)
          for (const auto& [k, v] : source->entriesDyn()) target->setDyn(k, v);
        return Dynamic();
      }, 2)));
  set("isServer", Dynamic(fn([](rt::Args) { return Dynamic(network::Server::instance != nullptr); }, 0)));
  set("isClient", Dynamic(fn([](rt::Args) { return Dynamic(network::Client::instance != nullptr); }, 0)));
  set("isPlayerAction", Dynamic(fn([](rt::Args) { return Dynamic(orvexfl::TouchAdapter::__is_action_key); }, 0)));
  set("setPVP", Dynamic(fn([](rt::Args a) { return Player::PVP = rt::arg(a, 0).toBool(), Dynamic(); }, 1)));
}

// A given map is filled in place and returned; for null a new one with the event variables is
// made, so the caller has to use the returned map. Without a player, a given map comes back
// untouched, including variables of an earlier player, whereas updateDevVars clears them.
rt::Ref<rt::DynStringMap> Main::updatePlayerVars(const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Object> p = player;
  if (!vars) {
    rt::Ref<rt::DynStringMap> fresh = orvexfl::events::EventHandler::createVariables();
    if (p) npc::NPCEventHandler::setPlayerVariables(fresh, p);
    return fresh;
  }
  if (p) npc::NPCEventHandler::setPlayerVariables(vars, p);
  return vars;
}

// Brings the developer console's variables in line with the current player; without a console
// there is nothing to do.
void Main::updatePlayer() {
  if (orvexfl::DeveloperConsole::instance) updateDevVars(orvexfl::DeveloperConsole::instance->vars);
}

rt::Ref<rt::Object> Main::updateDevVars(const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<Main> m = current();
  rt::Ref<rt::Object> p = m ? m->player : nullptr;
  // The player is returned even when there is no map to fill, so this can also serve just to ask
  // for it.
  if (!vars) return p;
  // With no player the variables are cleared, so the map does not go on offering one that has
  // gone.
  if (p) npc::NPCEventHandler::setPlayerVariables(vars, p);
  else npc::NPCEventHandler::clearPlayerVariables(vars);
  return p;
}

}  // namespace mining
