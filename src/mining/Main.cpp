#include "mining/Main.hpp"

#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "Version.hpp"
#include "controls/CEvent.hpp"
#include "controls/ControlHandler.hpp"
#include "gog/GoGAPI.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/MyController.hpp"
#include "mining/TimeEvent.hpp"
#include "mining/TimeKeyframe.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/structure/CompoundStructure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvex/common/CompoundIterator.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/app/FileDropEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Anon.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"
// ==== item-helpers ====
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Math.hpp"
// ==== end item-helpers ====

namespace mining {

namespace {

using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

void trace(const std::string& line) { RT_TRACE(Dynamic(String(line))); }

// A class of a later part of the game, reached by name so that this class
// does not wait for it; null when it is not there.
const rt::ClassInfo* laterClass(const char* name) { return rt::ClassInfo::byName(name); }

// Calls the static `method` of the class named `cls`; a class or method
// that is not there is logged and gives null.
Dynamic callStaticOf(const char* cls, const char* method, std::initializer_list<Dynamic> args) {
  const rt::ClassInfo* c = laterClass(cls);
  if (!c || !c->findStatic(rt::Atom(method))) {
    trace(std::string("Not available yet: ") + cls + "." + method);
    return Dynamic();
  }
  auto value = rt::make<rt::ClassValue>(c);
  return rt::Reflect::callField(Dynamic(value), rt::Atom(method), args);
}

Dynamic staticOf(const char* cls, const char* field) {
  const rt::ClassInfo* c = laterClass(cls);
  if (!c || !c->findStatic(rt::Atom(field))) return Dynamic();
  return rt::make<rt::ClassValue>(c)->__get(rt::Atom(field), false);
}

bool isInstanceOf(const Dynamic& v, const char* cls) {
  const rt::ClassInfo* c = laterClass(cls);
  return c && !v.isNull() && rt::Reflect::isInstance(v, c);
}

rt::Ref<rt::Function> fn(std::function<Dynamic(rt::Args)> body, int arity = -1) {
  return rt::nativeFunction(std::move(body), arity);
}

}  // namespace

// ==== start-up ====
int32_t Main::PSCALE = 2;
int32_t Main::PROGRESS_COL = 0xFF9900;
bool Main::NO_COUNT = false;
bool Main::ALLOW_FLASH = true;
bool Main::allowMultiplayer = true;
rt::String Main::__connect;
bool Main::TOUCHSCREEN = false;
bool Main::error = false;
bool Main::temporary_remove = false;
rt::Ref<orvex::common::mutables::Mutable> Main::damageFont;
rt::Ref<orvex::common::mutables::Mutable> Main::healFont;
rt::Ref<rt::Object> Main::label_factory;
rt::Ref<rt::Object> Main::icon_factory;
rt::Ref<rt::Object> Main::window_factory;
rt::Ref<rt::Object> Main::currentAreaRenderer;

void Main::boot() {
  PSCALE = 2;
  PROGRESS_COL = 0xFF9900;
  NO_COUNT = false;
  ALLOW_FLASH = true;
  allowMultiplayer = true;
  __connect = String();
  TOUCHSCREEN = false;
  error = false;
  temporary_remove = false;
  invokes = nullptr;
}

rt::Ref<Main> Main::current() { return rt::as<Main>(orvexfl::Application::instance); }

namespace {

// The integer at the start of a text (decimal, or hexadecimal after "0x").
bool intValue(const String& text, int32_t& out) {
  if (text.isNull()) return false;
  Dynamic v = rt::Std::parseInt(text);
  if (v.isNull()) return false;
  out = v.toInt();
  return true;
}

// Steps 1 to 3, run before the application layer is built (it takes the
// pixel scale the command line may set).
const char* beforeBase() {
  Main::applyCommandLine(platform::System::args());
  network::Server::registerAll();
  return Main::PRODUCT;
}

}  // namespace

Main::CommandLine Main::readCommandLine(const std::vector<String>& args, const CommandLine& defaults,
                                        std::vector<std::string>* log) {
  CommandLine c = defaults;
  auto note = [&](const std::string& line) {
    if (log) log->push_back(line);
  };
  auto number = [&](size_t& i, const char* name, int32_t low, int32_t high, int32_t& target) {
    const bool has = i + 1 < args.size();
    String text = has ? args[i + 1] : String();
    if (has) ++i;
    int32_t v = 0;
    if (!intValue(text, v)) {
      note(std::string(name) + (has ? ": not a number: " + text.std() : ": value missing") + "; kept " +
           std::to_string(target));
      return;
    }
    if (v < low || v > high) {
      note(std::string(name) + ": " + std::to_string(v) + " is out of range (" + std::to_string(low) + ".." +
           std::to_string(high) + "); kept " + std::to_string(target));
      return;
    }
    target = v;
  };
  auto connect = [&](size_t& i, const char* name, const char* prefix) {
    if (i + 1 >= args.size()) {
      note(std::string(name) + ": value missing; ignored");
      return;
    }
    c.connect = String(prefix) + args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string a = args[i].isNull() ? std::string() : args[i].std();
    if (a == "+connect")
      connect(i, "+connect", "");
    else if (a == "+connect_lobby")
      connect(i, "+connect_lobby", "l*");
    else if (a == "-connect")
      connect(i, "-connect", "g*");
    else if (a == "-max_players")
      number(i, "-max_players", 1, std::numeric_limits<int32_t>::max(), c.maxPlayers);
    else if (a == "-mp")
      c.allowMultiplayer = true;
    else if (a == "-nomp")
      c.allowMultiplayer = false;
    else if (a == "-pScale")
      number(i, "-pScale", 1, 8, c.pScale);
    else if (a == "-port")
      number(i, "-port", 1, 65534, c.port);
  }
  return c;
}

void Main::applyCommandLine(const std::vector<String>& args) {
  CommandLine d;
  d.pScale = PSCALE;
  d.port = network::Server::PORT;
  d.maxPlayers = network::Server::MAX_PLAYERS;
  d.allowMultiplayer = allowMultiplayer;
  d.connect = __connect;
  std::vector<std::string> log;
  CommandLine c = readCommandLine(args, d, &log);
  for (const std::string& line : log) trace("Command line: " + line);
  PSCALE = c.pScale;
  network::Server::PORT = c.port;
  network::Server::MAX_PLAYERS = c.maxPlayers;
  allowMultiplayer = c.allowMultiplayer;
  __connect = c.connect;
}

Main::Main()
    : AdvApp(beforeBase(), "data/fonts/font.fnt", 256, 144, rt::make<platform::geom::Point>(16, 16), false, true,
             PSCALE) {}

void Main::inflateSlots() {
  rt::Ref<rt::DynStringMap> slots = AdvApp::saves;
  if (!slots) return;
  const std::vector<String> keys = slots->keys();
  for (const String& key : keys) {
    rt::Ref<rt::io::Bytes> bytes = slots->get(key).as<rt::io::Bytes>();
    if (!bytes) continue;
    try {
      slots->set(key, Dynamic(rt::io::Zlib::uncompress(bytes)));
    } catch (...) {
      // Not deflated (an older slot): it keeps its bytes.
    }
  }
}

void Main::setStaticOf(const char* className, const char* field, const Dynamic& value) {
  const rt::ClassInfo* c = laterClass(className);
  if (!c || !c->findStatic(rt::Atom(field))) {
    trace(std::string("Not available yet: ") + className + "." + field);
    return;
  }
  rt::make<rt::ClassValue>(c)->__set(rt::Atom(field), value, false);
}

void Main::readOptions(const rt::Ref<rt::Object>& data) {
  if (!data) return;
  const Dynamic record(data);
  auto has = [&](const char* key) { return rt::Reflect::hasField(record, rt::Atom(key)); };
  auto value = [&](const char* key) { return rt::Reflect::field(record, rt::Atom(key)); };
  auto boolean = [&](const char* key) { return value(key).toInt() != 0; };
  constexpr const char* PLAYER = "com.tamsinvoll.mining.Player";
  constexpr const char* AREA = "com.tamsinvoll.mining.world.Area";
  if (has("text_speed")) orvexfl::RevealText::TEXT_SPEED = value("text_speed").toFloat();
  if (has("notify_away")) npc::NPC::NOTIFY_AWAY = boolean("notify_away");
  if (has("auto_heal")) setStaticOf(PLAYER, "AUTO_HEAL", Dynamic(boolean("auto_heal")));
  if (has("auto_stamina")) setStaticOf(PLAYER, "AUTO_STAMINA", Dynamic(boolean("auto_stamina")));
  if (has("mine_walkways")) setStaticOf(AREA, "MINE_WALKWAYS", Dynamic(boolean("mine_walkways")));
  if (has("blueprint_all")) ui::InventoryList::BLUEPRINT_ALL = boolean("blueprint_all");
  if (has("notifications")) ui::NotificationQueue::OPTIONS = value("notifications").toInt();
  if (has("max_overweight")) renderer::PlayerRenderer::max_overweight = value("max_overweight").toInt();
  if (has("move_all")) setStaticOf(PLAYER, "MOVE_ALL", Dynamic(boolean("move_all")));
  if (has("fade_ui")) ui::GUI::FADE = value("fade_ui").toFloat();
  if (has("no_count")) NO_COUNT = boolean("no_count");
  if (has("allow_flash")) ALLOW_FLASH = boolean("allow_flash");
  if (has("warn_toss")) setStaticOf(PLAYER, "WARN_TOSS", Dynamic(boolean("warn_toss")));
  if (has("item_discover")) setStaticOf(PLAYER, "ITEM_DISCOVER", Dynamic(boolean("item_discover")));
  if (has("blueprint_place")) setStaticOf(PLAYER, "BLUEPRINT_PLACE", Dynamic(boolean("blueprint_place")));
  if (has("talk_quest")) setStaticOf(PLAYER, "TALK_QUEST", Dynamic(boolean("talk_quest")));
  if (has("auto_collect")) {
    const Dynamic v = value("auto_collect");
    const int32_t n = v.isBool() ? (v.toBool() ? 0 : -1) : v.toInt();
    setStaticOf(PLAYER, "AUTO_COLLECT", Dynamic(n));
  }
  if (has("hotkey_switch")) setStaticOf(PLAYER, "HOTKEY_SWITCH", Dynamic(boolean("hotkey_switch")));
  if (has("storehouse_priority"))
    setStaticOf(PLAYER, "STOREHOUSE_PRIORITY", Dynamic(boolean("storehouse_priority")));
}

void Main::construct() {
  try {
    // 4-5: the console's report prompt and the pause test.
    orvexfl::DeveloperConsole::promptSendReport = fn([](rt::Args a) {
      promptSendReport(rt::arg(a, 0).as<rt::Function>());
      return Dynamic();
    }, 1);
    orvexfl::OrvexFL::isPaused = fn([](rt::Args) { return Dynamic(isPaused()); }, 0);
    // 6: recipes resolve their created items after every data load.
    static const rt::Ref<rt::Function> fixCreates = fn([](rt::Args) {
      callStaticOf("com.tamsinvoll.mining.structure.Recipe", "fixCreates", {});
      return Dynamic();
    }, 1);
    ModHandler::dispatcher->addEventListener(rt::Atom("reload"), fixCreates);
    // 7-8: the fonts of floating damage and heal numbers.
    damageFont = rt::make<orvex::common::mutables::Mutable>();
    healFont = rt::make<orvex::common::mutables::Mutable>();
    damageFont->set(Dynamic(orvex::common::Lang::getFontCached(String("data/fonts/damage.fnt"))));
    healFont->set(Dynamic(orvex::common::Lang::getFontCached(String("data/fonts/heal.fnt"))));
    // 12-13.
    inflateSlots();
    lerps::PositionKeyframe::ROUND = true;
    // 15: the controller and its game listeners, then the achievements.
    auto controller = rt::create<MyController>(AdvApp::settings);
    controller->addEventListener(controls::Controller::TAP, rt::self(this, &Main::onKey), false, 1000);
    controller->addEventListener(controls::Controller::PRESS, rt::self(this, &Main::onKeyDown), false, 1000);
    controller->addEventListener(controls::Controller::RELEASE, rt::self(this, &Main::onKeyUp), false, 1000);
    if (const rt::ClassInfo* mine = laterClass("com.tamsinvoll.mining.MyAchievements")) {
      Dynamic arg(AdvApp::settings);
      mine->create(rt::Args(&arg, 1));
    } else {
      rt::make<orvexfl::achievement::Achievements>(AdvApp::settings);
    }
    // 16: the game's data kinds and their reset.
    ModHandler::addActionEntries = fn([](rt::Args a) {
      addActionEntries(rt::arg(a, 0).as<rt::DynStringMap>());
      return Dynamic();
    }, 1);
    ModHandler::onReset = fn([](rt::Args) {
      resetEntries();
      return Dynamic();
    }, 0);
    // 17: the gameplay options.
    if (AdvApp::settings) readOptions(AdvApp::settings->data);
    // 18: GOG Galaxy; a failure only logs, the game runs without it.
    auto adder = rt::self(this, &Main::addFrameListener);
    if (gog::GoGAPI::init(gog::GoGAPI::clientId(), gog::GoGAPI::clientSecret(), adder)) {
      if (auto app = platform::Application::current())
        app->addEventListener(platform::Application::EXIT, fn([](rt::Args) {
                                gog::GoGAPI::shutdown();
                                return Dynamic();
                              }));
    }
    // 19.
    fullRes = rt::make<orvexfl::ContainerSprite>(256, 144);
    // 20: the data, the sound start, the built-in blueprint definition.
    ModHandler::loadData();
    auto ready = fn([](rt::Args) {
      splash();
      return Dynamic();
    }, 0);
    const rt::ClassInfo* sound = &orvexfl::adv::sound::SoundManager::__staticClass();
    if (sound->findStatic(rt::Atom("init")))
      rt::Reflect::callField(Dynamic(rt::make<rt::ClassValue>(sound)), rt::Atom("init"),
                             {Dynamic(AdvApp::settings), Dynamic(ready)});
    else
      splash();
    if (const rt::ClassInfo* blueprint = laterClass("com.tamsinvoll.mining.world.types.BlueprintInfo"))
      callStaticOf("com.tamsinvoll.mining.world.ObjectInfo", "loadInfo", {Dynamic(blueprint->create(rt::Args()))});
    // 22: dropped files.
    if (auto app = platform::Application::current())
      app->addEventListener(platform::Application::DROP_FILE, fn([](rt::Args a) {
                              const Dynamic e = rt::arg(a, 0);
                              const Dynamic path = rt::Reflect::field(e, rt::Atom("path"));
                              callStaticOf("com.tamsinvoll.mining.Main", "dropFile", {path});
                              return Dynamic();
                            }, 1));
    // 23: the stored difficulty mode.
    if (AdvApp::settings && AdvApp::settings->data &&
        AdvApp::settings->data->has(rt::Atom("difficulty"))) {
      constexpr const char* MODE = "com.tamsinvoll.mining.DifficultyMode";
      const String id = AdvApp::settings->data->get(rt::Atom("difficulty")).toString();
      const Dynamic modes = staticOf(MODE, "modes");
      Dynamic found;
      if (!modes.isNull() && rt::Reflect::callField(modes, rt::Atom("exists"), {Dynamic(id)}).toBool())
        found = rt::Reflect::callField(modes, rt::Atom("get"), {Dynamic(id)});
      setStaticOf(MODE, "current", found.isNull() ? staticOf(MODE, "DEFAULT") : found);
    }
  } catch (...) {
    if (!rt::EventDispatcher::criticalError) throw;
    const Dynamic e = rt::currentExceptionValue();
    rt::EventDispatcher::criticalError->call(rt::Args(&e, 1));
  }
}

void Main::init(const rt::Ref<rt::Event>& event) {
  AdvApp::init(event);
  if (fullRes) addChildAt(fullRes, 1);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}
// ==== end start-up ====

// ==== frame-and-hooks ====
rt::Ref<rt::Array<rt::Ref<orvexfl::InvokeLater>>> Main::invokes;

bool Main::isPaused() {
  return !network::Server::instance && !network::Client::instance && orvexfl::WindowCount::window_ct > 0;
}

bool Main::__isPaused() { return isPaused(); }

int32_t Main::getUILayer() {
  if (container && container->get_numChildren() > 2 && !container->getChildAt(2)->get_visible()) return 3;
  return 2;
}

int32_t Main::getTransitionLayer() { return TRANSITION_LAYER; }

Dynamic Main::handleAction(const String& command, const rt::Ref<rt::DynStringMap>& vars, const Dynamic& item) {
  rt::Ref<rt::Object> local = getLocalPlayer();
  const String line = command.isNull() ? command : rt::StringTools::trim(command);
  if (local && !line.isNull() && line.length() > 0 && line.view()[0] == '<') {
    return Dynamic(fn([line, local, vars](rt::Args) {
      try {
        rt::Ref<rt::Xml> doc = rt::Xml::parse(line);
        auto node = rt::make<orvexfl::ENode>(Dynamic(doc->elements()), String("data/"));
        auto toggle = fn([](rt::Args) {
          orvexfl::DeveloperConsole::toggle();
          return Dynamic();
        }, 0);
        auto h = rt::make<npc::NPCEventHandler>(Dynamic(node), local, Dynamic(), toggle, vars, Dynamic());
        h->__is_action_key = true;
        npc::NPCEventHandler::runAll(h);
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
      }
      return Dynamic();
    }, 0));
  }
  return AdvApp::handleAction(command, vars, item);
}

void Main::handleShift(bool) {}

void Main::destroy(const rt::Ref<rt::Event>& event) {
  AdvApp::destroy(event);
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void Main::resize(const rt::Ref<rt::Event>& event) {
  AdvApp::resize(event);
  if (fullRes && container) {
    fullRes->set_scaleX(container->get_scaleX());
    fullRes->set_scaleY(container->get_scaleY());
    fullRes->set_rotation(container->get_rotation());
    fullRes->set_x(container->get_x());
    fullRes->set_y(container->get_y());
  }
}

void Main::enter_frame(double delta) {
  const bool windows = orvexfl::WindowCount::window_ct > 0;
  if (player) {
    if (auto paused = rt::Reflect::field(Dynamic(player), rt::Atom("paused")).as<orvex::common::mutables::Mutable>()) {
      if (paused->get().toBool() != windows) paused->set(Dynamic(windows));
    }
  }
  if (!network::Client::instance) setGameTime(game_time + delta / 1500);
}

void Main::onKey(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (!ce) return;
  const String& key = ce->key;
  if (key == String("mute")) {
    using orvexfl::adv::sound::SoundManager;
    SoundManager::setMuted(!SoundManager::muted, true);
    if (AdvApp::settings) AdvApp::settings->flush();
    dispatchEvent(rt::make<rt::Event>(rt::Atom("mute")));
    auto text = orvex::common::Lang::getText(String("common"), String(SoundManager::muted ? "muted" : "unmuted"));
    rt::make<orvexfl::ui::Popup>(128, 72, 0, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 30, 30, 30);
  } else if (key == String("chat")) {
    network::ChatWindow::toggle();
  } else if (key == String("cancel")) {
    if (orvexfl::WindowCount::window_ct != 0 || !player) return;
    Dynamic target = rt::Reflect::field(Dynamic(player), rt::Atom("vehicle"));
    if (target.isNull()) target = Dynamic(player);
    if (rt::Reflect::field(target, rt::Atom("area")).isNull() && container) {
      auto options = rt::make<ui::Options>(rt::Ref<rt::Object>(container), true);
      container->addDisplay(options, 2);
    }
  }
}

void Main::onKeyDown(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (ce && ce->key == String("walk")) AdvApp::shiftDown = true;
}

void Main::onKeyUp(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (ce && ce->key == String("walk")) AdvApp::shiftDown = false;
}

void Main::updateSettings(const rt::Ref<rt::Object>& data) {
  if (!AdvApp::settings) return;
  AdvApp::settings->data = rt::as<rt::Anon>(data);
  ui::Options::updateSettings();
  if (controls::Controller::instance && controls::Controller::instance->handler)
    controls::Controller::instance->handler->updateSettings();
  if (orvexfl::achievement::Achievements::instance) orvexfl::achievement::Achievements::instance->updateSettings();
  const rt::ClassInfo* sound = &orvexfl::adv::sound::SoundManager::__staticClass();
  if (sound->findStatic(rt::Atom("updateSettings")))
    rt::Reflect::callField(Dynamic(rt::make<rt::ClassValue>(sound)), rt::Atom("updateSettings"), {});
  AdvApp::settings->flush();
}

void Main::addInvokeLater(const rt::Ref<orvexfl::InvokeLater>& call) {
  if (!call) return;
  if (!invokes) invokes = rt::make<rt::Array<rt::Ref<orvexfl::InvokeLater>>>();
  invokes->push(call);
  call->onRemoved = fn([](rt::Args a) {
    removeInvokeLater(rt::arg(a, 0).as<orvexfl::InvokeLater>());
    return Dynamic();
  }, 1);
}

void Main::removeInvokeLater(const rt::Ref<orvexfl::InvokeLater>& call) {
  if (!invokes) return;
  const int32_t at = invokes->indexOf(call);
  if (at >= 0) invokes->splice(at, 1);
}

int32_t Main::getGameScale() {
  auto m = current();
  double s = 1;
  if (m && m->container && m->container->get_numChildren() > 0) s = m->container->getChildAt(0)->get_scaleX();
  return static_cast<int32_t>(std::floor(1 / s + 0.5));
}

void Main::setGameScale(double scale) {
  auto m = current();
  if (!m || !m->container || m->container->get_numChildren() <= 1) return;
  for (int32_t i = 0; i < 2; ++i) {
    auto layer = m->container->getChildAt(i);
    layer->set_scaleX(1 / scale);
    layer->set_scaleY(1 / scale);
  }
}

void Main::setGameSpeed(double speed) { orvexfl::OrvexFL::speed_mod = speed; }

rt::Ref<orvexfl::ContainerSprite> Main::getContainer() {
  auto m = current();
  return m ? m->container : nullptr;
}

void Main::showUI(bool visible) { AdvApp::showUI(visible); }

void Main::layersBelowVisible(int32_t layer, bool visible) { AdvApp::layersBelowVisible(layer, visible); }

void Main::closeWindows(const rt::Ref<rt::Function>& onComplete) { AdvApp::closeWindows(onComplete); }

bool Main::allowFlash() { return ALLOW_FLASH; }
// ==== end frame-and-hooks ====

// ==== front-end ====
void Main::splash() {}

void Main::exitGame() {
  state = nullptr;
  player = nullptr;
  remotePlayers = nullptr;
  setStaticOf("com.tamsinvoll.mining.world.Area", "__areas", Dynamic(rt::make<rt::IntMap<Dynamic>>()));
  setStaticOf("com.tamsinvoll.mining.world.Area", "__current_id", Dynamic(0));
  setStaticOf("com.tamsinvoll.mining.world.Object", "__objects", Dynamic(rt::make<rt::IntMap<Dynamic>>()));
  setStaticOf("com.tamsinvoll.mining.world.Object", "__current_id", Dynamic(0));
  setStaticOf("com.tamsinvoll.mining.structure.Structure", "__structures", Dynamic(rt::make<rt::IntMap<Dynamic>>()));
  setStaticOf("com.tamsinvoll.mining.structure.Structure", "__current_id", Dynamic(0));
  if (rt::Ref<rt::Array<rt::Ref<orvexfl::InvokeLater>>> pending = invokes) {
    invokes = nullptr;
    for (int32_t i = 0; i < pending->length(); ++i)
      if (rt::Ref<orvexfl::InvokeLater> call = pending->get(i)) call->destroy();
  }
  stopServer();
  setStaticOf("com.tamsinvoll.mining.Player", "PVP", Dynamic(false));
}

void Main::stopServer() {
  if (network::Server::instance) network::Server::stop();
  if (network::Client::instance) network::Client::stop();
  network::ChatWindow::lines = nullptr;
  if (network::ChatWindow::instance) network::ChatWindow::__clear();
}

void Main::clearAll() {
  currentAreaRenderer = nullptr;
  if (auto box = getContainer()) orvexfl::OrvexFL::removeAllChildren(box);
  if (orvexfl::DeveloperConsole::instance) orvexfl::DeveloperConsole::instance->doClose();
}

bool Main::isTitleScreen() {
  auto box = getContainer();
  if (!box || box->get_numChildren() < 1) return false;
  auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(0));
  if (!layer || layer->get_numChildren() < 1) return false;
  return static_cast<bool>(rt::as<ui::TitleScreen>(layer->getChildAt(0)));
}

void Main::promptSendReport(const rt::Ref<rt::Function>& upload) {
  auto m = current();
  if (!m || !m->fullRes) return;
  m->addChild(m->fullRes);
  // The core data's description: under the key "core", else (the core data
  // is named after the game) the description read from the core folder.
  rt::Ref<orvexfl::adv::ModInfo> core =
      ModHandler::modInfo ? ModHandler::modInfo->get(ModHandler::modKey(String("core"))) : nullptr;
  if (!core && ModHandler::mods) {
    const std::string folder = ModHandler::coreFile.std().substr(0, ModHandler::coreFile.std().rfind('/') + 1);
    for (int32_t i = 0; i < ModHandler::mods->length() && !core; ++i) {
      rt::Ref<orvexfl::adv::ModInfo> mod = ModHandler::mods->get(i);
      if (mod && !mod->path.isNull() && mod->path.std().rfind(folder, 0) == 0) core = mod;
    }
  }
  bool intact = core && !core->error;
  if (intact) {
    for (const char* image : {"data/ui/achievement_bg.png", "data/ui/title_full.jpg"}) {
      try {
        if (!orvexfl::Assets::getBitmapData(String(image))) intact = false;
      } catch (...) {
        intact = false;
      }
    }
  }
  auto text = orvex::common::Lang::getText(String("warning"), String(intact ? "send_bug_report" : "load_fail"));
  auto prompt = rt::make<ui::Prompt>(text, intact ? upload : nullptr);
  m->fullRes->addDisplay(prompt, 2);
}
// ==== end front-end ====

// ==== data-kinds ====
namespace {

constexpr const char* OBJECT_INFO = "com.tamsinvoll.mining.world.ObjectInfo";
constexpr const char* ITEM_OBJECT_INFO = "com.tamsinvoll.mining.world.types.ItemObjectInfo";

using Loader = std::function<void(const rt::Ref<rt::Xml>&, const String&)>;

// The lookup of a kind's "extends" base through a static of a later class.
rt::Ref<rt::Function> getterOf(const char* cls, const char* method) {
  return fn([cls, method](rt::Args a) { return callStaticOf(cls, method, {rt::arg(a, 0)}); }, 1);
}

template <class R>
rt::Ref<rt::Function> getterOf(R (*lookup)(const String&)) {
  return fn([lookup](rt::Args a) { return Dynamic(lookup(rt::arg(a, 0).toStringOrNull())); }, 1);
}

rt::Ref<orvexfl::IXml> view(const rt::Ref<rt::Xml>& x, const String& path, const rt::Ref<rt::Function>& getter,
                            bool append = false) {
  return ModHandler::makeXML(x, path, Dynamic(getter), append ? Dynamic(true) : Dynamic());
}

rt::Ref<orvexfl::IXml> view2(const rt::Ref<rt::Xml>& x, const String& path, const rt::Ref<rt::Function>& getter) {
  return ModHandler::makeXML2(x, path, Dynamic(getter));
}

String idOf(const rt::Ref<orvexfl::IXml>& v) { return v->get(String("id")); }

// The kind's class, or a clear failure: its definitions cannot be read yet.
const rt::ClassInfo& requireClass(const char* cls, const char* kind) {
  const rt::ClassInfo* c = laterClass(cls);
  if (!c) rt::throwString(String(std::string("Cannot read \"") + kind + "\": " + cls + " is not available yet"));
  return *c;
}

// Kinds 1 to 7: a definition of the kind's class built from the merged view
// and registered by the object registry's own rule.
Loader objectShape(const char* cls, const char* kind) {
  return [cls, kind](const rt::Ref<rt::Xml>& x, const String& path) {
    const rt::ClassInfo& c = requireClass(cls, kind);
    requireClass(OBJECT_INFO, kind);
    const Dynamic v(view(x, path, getterOf(OBJECT_INFO, "get")));
    callStaticOf(OBJECT_INFO, "loadInfo", {Dynamic(c.create(rt::Args(&v, 1)))});
  };
}

// A kind read wholly by a static of a later class, given the raw element (and its path).
Loader rawCall(const char* cls, const char* method, const char* kind, bool withPath) {
  return [=](const rt::Ref<rt::Xml>& x, const String& path) {
    requireClass(cls, kind);
    if (withPath)
      callStaticOf(cls, method, {Dynamic(x), Dynamic(path)});
    else
      callStaticOf(cls, method, {Dynamic(x)});
  };
}

// A kind whose merged view goes to a static of a later class.
Loader viewCall(const char* cls, const char* getter, const char* method, const char* kind, bool makeXml2 = false,
                bool append = false) {
  return [=](const rt::Ref<rt::Xml>& x, const String& path) {
    requireClass(cls, kind);
    rt::Ref<orvexfl::IXml> v =
        makeXml2 ? view2(x, path, getterOf(cls, getter)) : view(x, path, getterOf(cls, getter), append);
    callStaticOf(cls, method, {Dynamic(v)});
  };
}

// A kind whose merged view (makeXML2) is stored under its "id" by a later class.
Loader storeById(const char* cls, const char* getter, const char* setter, const char* kind) {
  return [=](const rt::Ref<rt::Xml>& x, const String& path) {
    requireClass(cls, kind);
    rt::Ref<orvexfl::IXml> v = view2(x, path, getterOf(cls, getter));
    callStaticOf(cls, setter, {Dynamic(idOf(v)), Dynamic(v)});
  };
}

void loadItemObject(const rt::Ref<rt::Xml>& x, const String&) {
  const Dynamic objects = staticOf(OBJECT_INFO, "objects");
  if (objects.isNull()) return;
  const Dynamic entry = rt::Reflect::callField(objects, rt::Atom("get"), {Dynamic(x->get(String("id")))});
  if (isInstanceOf(entry, ITEM_OBJECT_INFO)) rt::Reflect::callField(entry, rt::Atom("loadAdditional"), {Dynamic(x)});
}

void loadCredits(const rt::Ref<rt::Xml>& x, const String&) {
  rt::Ref<rt::Xml> first = x->firstChild();
  if (!first) return;
  String text = orvex::common::Lang::escape(first->get_nodeValue());
  if (text.isNull() || text.length() == 0) return;
  int32_t time = 0;
  if (!intValue(x->get(String("time")), time)) time = 0;
  if (x->exists(String("title")))
    text = String("[color=000066]") + x->get(String("title")) + String("[/color]\n\n") + text;
  ui::Credits::addSegment(text, time);
}

void loadChat(const rt::Ref<rt::Xml>& x, const String&) {
  const String key = x->get(String("replace"));
  const String value = x->get(String("with"));
  if (!network::ChatWindow::replace) network::ChatWindow::replace = rt::make<rt::StringMap<String>>();
  if (network::ChatWindow::replace->exists(key)) trace("Overwrite Chat: " + key.std());
  network::ChatWindow::replace->set(key, value);
}

struct Kind {
  const char* name;
  Loader load;
};

std::vector<Kind> kinds() {
  using namespace world;
  constexpr const char* QUEST = "com.tamsinvoll.mining.npc.Quest";
  constexpr const char* RECIPE = "com.tamsinvoll.mining.structure.Recipe";
  constexpr const char* ELEMENT = "com.tamsinvoll.mining.world.Element";
  constexpr const char* AREA = "com.tamsinvoll.mining.world.Area";
  constexpr const char* ITEM = "com.tamsinvoll.mining.item.ItemInfo";
  constexpr const char* CATEGORY = "com.tamsinvoll.mining.item.ItemCategory";
  constexpr const char* SCENE = "com.tamsinvoll.mining.effects.Scene";
  constexpr const char* FISHING = "com.tamsinvoll.mining.effects.Fishing";
  constexpr const char* SKILL = "com.tamsinvoll.mining.Skill";
  constexpr const char* MODE = "com.tamsinvoll.mining.DifficultyMode";
  constexpr const char* COLORS = "com.tamsinvoll.mining.ColorInfo";
  constexpr const char* OFFSETS = "com.tamsinvoll.mining.OffsetInfo";
  return {
      {"player", objectShape("com.tamsinvoll.mining.PlayerInfo", "player")},
      {"enemy", objectShape("com.tamsinvoll.mining.enemy.EnemyInfo", "enemy")},
      {"vehicle", objectShape("com.tamsinvoll.mining.world.VehicleInfo", "vehicle")},
      {"tree", objectShape("com.tamsinvoll.mining.world.types.TreeInfo", "tree")},
      {"bush", objectShape("com.tamsinvoll.mining.world.types.BushInfo", "bush")},
      {"npc", objectShape("com.tamsinvoll.mining.npc.NPCInfo", "npc")},
      {"object", objectShape("com.tamsinvoll.mining.world.types.BasicObjectInfo", "object")},
      {"itemObject", loadItemObject},
      {"defaultFishing", rawCall(FISHING, "setDefault", "defaultFishing", true)},
      {"quest", viewCall(QUEST, "get", "loadQuest", "quest")},
      {"animal",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         item::CropInfo::loadCrop(view(x, path, getterOf(&item::CropInfo::get)), true);
       }},
      {"crop",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         item::CropInfo::loadCrop(view(x, path, getterOf(&item::CropInfo::get)), false);
       }},
      {"recipe", viewCall(RECIPE, "get", "addRecipe", "recipe")},
      {"structure",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         const String id = x->get(String("id"));
         auto info = rt::make<structure::StructureInfo>(
             view(x, path, getterOf(&structure::StructureInfo::getStructure)));
         info->id = id;
         structure::StructureInfo::set(id, info);
       }},
      {"compound",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         const String id = x->get(String("id"));
         auto info = rt::make<structure::CompoundStructure>(x, path);
         info->id = id;
         structure::StructureInfo::set(id, info);
       }},
      {"element",
       [ELEMENT](const rt::Ref<rt::Xml>& x, const String& path) {
         requireClass(ELEMENT, "element");
         const Dynamic e = callStaticOf(ELEMENT, "fromXML", {Dynamic(view(x, path, getterOf(ELEMENT, "get"), true))});
         callStaticOf(ELEMENT, "loadElement", {e});
       }},
      {"planet",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<Planet>(view(x, path, getterOf(&Planet::get)));
         Planet::set(p->id, p);
       }},
      {"system",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<SolarSystem>(view(x, path, getterOf(&SolarSystem::get)));
         SolarSystem::set(p->id, p);
       }},
      {"skill", rawCall(SKILL, "load", "skill", true)},
      {"difficultyMode", viewCall(MODE, "get", "load", "difficultyMode")},
      {"bar", [](const rt::Ref<rt::Xml>& x, const String&) { ui::StatusBars::loadBar(x); }},
      {"area",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         rt::Ref<orvexfl::IXml> v = view2(x, path, getterOf(&Generate::get));
         Generate::set(idOf(v), v);
       }},
      {"dig", storeById(AREA, "_getDig", "setDig", "dig")},
      {"ore", storeById(AREA, "getOre", "setOre", "ore")},
      {"itemtype", rawCall(CATEGORY, "load", "itemtype", false)},
      {"item", viewCall(ITEM, "get", "loadItem", "item")},
      {"familiar",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         familiar::FamiliarType::loadFamiliar(view2(x, path, getterOf(&familiar::FamiliarType::get)));
       }},
      {"scene", viewCall(SCENE, "getXML", "loadScene", "scene", true)},
      {"parallax",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         renderer::Parallax::loadParallax(view2(x, path, getterOf(&renderer::Parallax::get)));
       }},
      {"hitEffect", viewCall(OBJECT_INFO, "getHitEffectById", "loadHitEffect", "hitEffect", true)},
      {"colors", rawCall(COLORS, "load", "colors", false)},
      {"offsets", rawCall(OFFSETS, "load", "offsets", false)},
      {"achievement", nullptr},
      {"credits", loadCredits},
      {"chat", loadChat},
  };
}

}  // namespace

const std::vector<const char*>& Main::dataKinds() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> v;
    for (const Kind& k : kinds()) v.push_back(k.name);
    return v;
  }();
  return names;
}

void Main::addActionEntries(const rt::Ref<rt::DynStringMap>& map) {
  if (!map) rt::throwString(rt::kNullObjectReference);
  for (Kind& k : kinds()) {
    Loader load = k.load;
    if (!load) {
      // "achievement": the keeper made at start-up, bound now.
      rt::Ref<orvexfl::achievement::Achievements> keeper = orvexfl::achievement::Achievements::instance;
      load = [keeper](const rt::Ref<rt::Xml>& x, const String& path) {
        if (!keeper) rt::throwString("Cannot read \"achievement\": no achievements object");
        rt::Reflect::callField(Dynamic(keeper), rt::Atom("add"), {Dynamic(x), Dynamic(path)});
      };
    }
    map->set(String(k.name), Dynamic(fn([load](rt::Args a) {
               rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
               if (!x) rt::throwString(rt::kNullObjectReference);
               load(x, rt::arg(a, 1).toStringOrNull());
               return Dynamic();
             }, 2)));
  }
}
// ==== end data-kinds ====

// ==== named-events ====
rt::Ref<rt::Object> Main::getEvent(const String& name, const rt::Ref<rt::Object>& player,
                                  const rt::Ref<orvexfl::IXml>& xml, const Dynamic& self,
                                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Object> local = getLocalPlayer();
  if (!player && !local) return nullptr;
  if (player && player != local) return nullptr;
  if (!xml) return nullptr;
  // Each match's children, as a node iterator that keeps the match's path.
  const Dynamic matches = xml->elementPathsNamed(name);
  auto nodes = rt::make<rt::DynArray>();
  while (!matches.isNull() && rt::Reflect::callField(matches, rt::Atom("hasNext"), {}).toBool()) {
    auto match = rt::Reflect::callField(matches, rt::Atom("next"), {}).as<orvexfl::IXml>();
    if (match) nodes->push(match->elements());
  }
  if (nodes->length() == 0) return nullptr;
  auto iterator = rt::make<orvex::common::CompoundIterator>(rt::Reflect::iterator(Dynamic(nodes)));
  return rt::make<npc::NPCEventHandler>(Dynamic(iterator), player, self, onComplete, vars, Dynamic());
}

Dynamic Main::runEvent(const String& name, const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                       const Dynamic& self, const rt::Ref<rt::Function>& onComplete,
                       const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Function>& onStop) {
  auto handler = rt::as<npc::NPCEventHandler>(getEvent(name, player, xml, self, onComplete, vars));
  if (handler) {
    handler->onStop = onStop;
    return npc::NPCEventHandler::runAll(handler);
  }
  if (onComplete) return onComplete->call(rt::Args());
  return Dynamic();
}

Dynamic Main::runProcedure(const rt::Ref<rt::DynStringMap>& vars, const String& name,
                           const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Object>& player) {
  if (!vars) return Dynamic(false);
  auto proc = vars->get(name).as<orvexfl::IXml>();
  rt::Ref<rt::Object> who = player;
  if (!who) {
    const Dynamic p = vars->get(String("player"));
    if (isInstanceOf(p, "com.tamsinvoll.mining.Player")) who = p.as<rt::Object>();
  }
  if (!proc) return Dynamic(false);
  auto copy = rt::make<rt::DynStringMap>();
  ModHandler::copyVars(vars, copy);
  auto handler = rt::make<npc::NPCEventHandler>(proc->elements(), who, Dynamic(), onComplete, copy, Dynamic());
  return npc::NPCEventHandler::runAll(handler);
}

rt::Ref<rt::Function> Main::getProcedure(const rt::Ref<rt::DynStringMap>& vars, const String& name) {
  return fn([vars, name](rt::Args) {
    const Dynamic area = vars ? vars->get(String("area")) : Dynamic();
    if (!isInstanceOf(area, "com.tamsinvoll.mining.world.Area")) return Dynamic(false);
    if (!rt::Reflect::callField(area, rt::Atom("isActivePlayer"), {}).toBool()) return Dynamic(false);
    const bool was = orvexfl::TouchAdapter::__is_action_key;
    orvexfl::TouchAdapter::__is_action_key = true;
    struct Restore {
      bool v;
      ~Restore() { orvexfl::TouchAdapter::__is_action_key = v; }
    } restore{was};
    return runProcedure(vars, name, nullptr, nullptr);
  }, 0);
}

void Main::runNext(const rt::Ref<rt::Object>& player, const rt::Ref<rt::DynStringMap>& vars, int32_t index) {
  if (index < 0 || !ModHandler::onLoad || index >= ModHandler::onLoad->length()) return;
  rt::Ref<orvexfl::XmlPath> entry = ModHandler::onLoad->get(index);
  if (!entry) return;
  auto nodes = rt::make<orvexfl::ENode>(Dynamic(entry->xml ? entry->xml->elements() : nullptr), entry->path);
  auto next = fn([player, vars, index](rt::Args) {
    runNext(player, vars, index - 1);
    return Dynamic();
  }, 0);
  auto handler = rt::make<npc::NPCEventHandler>(Dynamic(nodes), player, Dynamic(), next, vars, Dynamic());
  handler->__is_action_key = true;
  npc::NPCEventHandler::runAll(handler);
}
// ==== end named-events ====

// ==== save-format ====
// ==== end save-format ====

// ==== slots ====
// ==== end slots ====

// ==== loading ====
rt::Ref<rt::Object> Main::getLocalPlayer() {
  auto m = current();
  return m ? m->player : nullptr;
}

rt::Ref<rt::Object> Main::getRemotePlayer(const String& name) {
  auto m = current();
  if (name.isNull() || !m || !m->remotePlayers) return nullptr;
  return m->remotePlayers->get(name).as<rt::Object>();
}

Dynamic Main::getRemotePlayers() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->valuesIterator());
}

Dynamic Main::getRemotePlayerNames() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->keysIterator());
}

rt::Ref<rt::Array<String>> Main::getPlayerNames() {
  rt::Ref<rt::Array<String>> names;
  if (network::Server::instance)
    names = network::Server::playerNames;
  else if (network::Client::instance)
    names = network::Client::playerNames;
  return names ? names->copy() : nullptr;
}

String Main::getLocalName() {
  if (network::Server::instance) return network::Server::localName;
  if (network::Client::instance) return network::Client::localName;
  return String();
}

rt::Ref<platform::geom::Point> Main::getPlayerPos() {
  if (!player) return nullptr;
  const Dynamic p(player);
  const double tile = staticOf("com.tamsinvoll.tiles.Tile", "SIZE").isNull()
                          ? 16
                          : staticOf("com.tamsinvoll.tiles.Tile", "SIZE").toFloat();
  return rt::make<platform::geom::Point>(rt::Reflect::getProperty(p, rt::Atom("x")).toFloat() / tile,
                                         rt::Reflect::getProperty(p, rt::Atom("y")).toFloat() / tile);
}

void Main::onSailBoat() {}
// ==== end loading ====

// ==== remote-players ====
// ==== end remote-players ====

// ==== dropped-files ====
// ==== end dropped-files ====

// ==== item-helpers ====
rt::String Main::itemName(const rt::String& id, const rt::String& fallback) {
  using orvex::common::Lang;
  rt::Ref<item::ItemInfo> info = id.isNull() ? nullptr : item::ItemInfo::get(id);
  rt::Ref<orvex::common::mutables::Mutable> text;
  if (info) {
    rt::String name = info->get_attr("name");
    text = Lang::getTextFromTitle(name);
    if (!text) text = Lang::getText("item.names", name.isNull() ? info->id : name);
  } else {
    text = Lang::getTextFromTitle(id);
  }
  if (!text) return fallback;
  return rt::make<item::ItemMutable>(text, fallback)->get().toStringOrNull();
}

int32_t Main::countMap(const rt::Dynamic& map, const rt::Dynamic& key) {
  auto m = map.as<rt::MapBase>();
  if (!m) return 0;
  auto lengthOf = [](const rt::Dynamic& v) {
    auto a = v.as<rt::ArrayBase>();
    return a ? a->length() : 0;
  };
  if (!key.isNull()) return lengthOf(m->getDyn(key));
  int32_t n = 0;
  for (const rt::Dynamic& v : m->valuesDyn()) n += lengthOf(v);
  return n;
}

namespace {
rt::Dynamic standardRandom() {
  return rt::Dynamic(rt::fn([]() -> double { return rt::Math::random(); }));
}
}  // namespace

void Main::shuffle(const rt::Ref<rt::ArrayBase>& arr) { orvex::common::Utils::shuffle(arr, standardRandom()); }

void Main::shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n) {
  orvex::common::Utils::shuffleN(arr, n, standardRandom());
}

int32_t Main::randInt(int32_t a, int32_t b) {
  return rt::Math::floor(a + (static_cast<double>(b) - a) * rt::Math::random());
}
// ==== end item-helpers ====

// ==== clock ====
double (*Main::clock)() = nullptr;

double Main::getGameTime() { return game_time; }

void Main::setGameTime(double t) {
  if (t == game_time) return;
  game_time = t - 24 * std::floor(t / 24);
  renderer::Parallax::setTime(t);
}

double Main::_getGameTime() {
  auto m = current();
  return m ? m->game_time : -1;
}

void Main::__setGameTime(double time, int32_t frames, bool forwards) {
  auto m = current();
  if (!m) return;
  if (frames <= 0) {
    m->setGameTime(time);
    return;
  }
  double target = time - 24 * std::floor(time / 24);
  const double now = _getGameTime();
  if (forwards && now > target) target += 24;
  if (!forwards && now < target) target -= 24;
  m->lerp(rt::make<TimeKeyframe>(target), frames, nullptr);
}

void Main::_setGameTime(double time, double fade, bool forwards, const rt::Ref<rt::Function>& onComplete) {
  const int32_t frames = static_cast<int32_t>(std::floor(fade + 0.5));
  auto m = current();
  if (m && m->state)
    if (auto target = rt::as<rt::EventDispatcher>(m->state))
      target->dispatchEvent(rt::make<TimeEvent>(TimeEvent::SET_TIME, time, frames, forwards));
  if (frames < 1 || !network::Client::instance) __setGameTime(time, frames, forwards);
  if (!onComplete) return;
  if (frames < 1 || !m)
    onComplete->call(rt::Args());
  else
    m->lerp(rt::make<lerps::AlphaKeyframe>(1), frames, onComplete);
}

double Main::getTargetTime() {
  if (tracks && tracks->tracks) {
    rt::Ref<lerps::LerpTrack> track =
        tracks->tracks->get(lerps::Tracks::keyOf(TimeKeyframe::__staticClass()));
    if (track && track->to) {
      const double t = rt::as<TimeKeyframe>(track->to)->time;
      return t - 24 * std::floor(t / 24);
    }
  }
  return game_time;
}

bool Main::isNight() {
  const double t = _getGameTime();
  return t < 5 || t > 20;
}

double Main::getSunlight(const rt::Ref<rt::Object>& area, double depth) {
  const Dynamic a(area);
  const String id = area ? rt::Reflect::field(a, rt::Atom("id")).toStringOrNull() : String();
  rt::Ref<orvexfl::IXml> def = world::Generate::get(id);
  const String sky = def ? def->get(String("background")) : String();
  const double level = renderer::Parallax::getSunlight(sky, _getGameTime());
  const double dropoff = area ? rt::Reflect::field(a, rt::Atom("dropoff")).toFloat() : 0;
  double f = (72 - depth) * dropoff + 1;
  if (!(f > 0)) f = 0;
  if (f > 1) f = 1;
  return f * level;
}

namespace {

double nowSeconds() {
  if (Main::clock) return Main::clock();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Local midnight at the start of a calendar day, in milliseconds.
double localMidnight(int32_t year, int32_t month, int32_t day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t)) * 1000.0;
}

std::tm localNow(double seconds) {
  const std::time_t s = static_cast<std::time_t>(std::floor(seconds));
  std::tm t{};
  localtime_r(&s, &t);
  return t;
}

}  // namespace

bool Main::isDate(int32_t month, int32_t day, int32_t range) {
  const double now = nowSeconds();
  const std::tm t = localNow(now);
  if (range == 0) return t.tm_mon + 1 == month && t.tm_mday == day;
  const int32_t year = t.tm_year + 1900;
  const double ms = now * 1000.0;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t y : {year, year - 1, year + 1}) best = std::min(best, std::fabs(ms - localMidnight(y, month, day)));
  return best < static_cast<double>(static_cast<int64_t>(range) * 86400000LL);
}

bool Main::beforeDate(int32_t month, int32_t day, int32_t year) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t)) > nowSeconds();
}

double Main::time() { return nowSeconds(); }
// ==== end clock ====

// ==== input ====
// ==== end input ====

// ==== reload ====
void Main::resetEntries() {
  auto reset = [](const char* cls) { callStaticOf(cls, "reset", {}); };
  // 1-3: achievements, credits, object definitions (with the built-in blueprint).
  reset("com.tamsinvoll.mining.MyAchievements");
  ui::Credits::reset();
  reset("com.tamsinvoll.mining.world.ObjectInfo");
  // 4.
  reset("com.tamsinvoll.mining.ColorInfo");
  reset("com.tamsinvoll.mining.OffsetInfo");
  reset("com.tamsinvoll.mining.npc.Quest");
  item::CropInfo::reset();
  reset("com.tamsinvoll.mining.structure.Recipe");
  structure::StructureInfo::reset();
  renderer::Parallax::reset();
  reset("com.tamsinvoll.mining.world.Element");
  ui::StatusBars::reset();
  reset("com.tamsinvoll.mining.Skill");
  world::Generate::reset();
  // 5.
  reset("com.tamsinvoll.mining.world.Area");
  reset("com.tamsinvoll.mining.item.ItemInfo");
  reset("com.tamsinvoll.mining.item.ItemCategory");
  familiar::FamiliarType::reset();
  reset("com.tamsinvoll.mining.effects.Scene");
  world::Planet::reset();
  reset("com.tamsinvoll.mining.DifficultyMode");
  callStaticOf("com.tamsinvoll.mining.DifficultyMode", "load", {Dynamic()});
  // 6.
  world::SolarSystem::reset();
  network::ChatWindow::replace = rt::make<rt::StringMap<String>>();
}

String Main::getResource(const String& folder, const String& path, bool check) {
  return AdvApp::getResource(folder, path, check);
}

Dynamic Main::getModFile(const Dynamic& entries) {
  if (entries.isNull()) return Dynamic();
  for (Dynamic it = rt::Reflect::iterator(entries);
       !it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool();) {
    const Dynamic e = rt::Reflect::callField(it, rt::Atom("next"), {});
    if (!e.isNull() && rt::Reflect::field(e, rt::Atom("fileName")).toStringOrNull() == String("mod.xml")) return e;
  }
  return Dynamic();
}
// ==== end reload ====

}  // namespace mining

RT_REGISTER(mining::Main, "com.tamsinvoll.mining.Main", orvexfl::adv::AdvApp)
void mining::Main::__reflect(rt::ClassBuilder<mining::Main>& b) {
  using M = mining::Main;
  b.construct<>();
  // ==== start-up ====
  b.staticField("PSCALE", &M::PSCALE)
      .staticField("PROGRESS_COL", &M::PROGRESS_COL)
      .staticField("NO_COUNT", &M::NO_COUNT)
      .staticField("ALLOW_FLASH", &M::ALLOW_FLASH)
      .staticField("allowMultiplayer", &M::allowMultiplayer)
      .staticField("__connect", &M::__connect)
      .staticField("TOUCHSCREEN", &M::TOUCHSCREEN)
      .staticField("error", &M::error)
      .staticField("temporary_remove", &M::temporary_remove)
      .staticField("damageFont", &M::damageFont)
      .staticField("healFont", &M::healFont)
      .staticField("label_factory", &M::label_factory)
      .staticField("icon_factory", &M::icon_factory)
      .staticField("window_factory", &M::window_factory)
      .staticField("currentAreaRenderer", &M::currentAreaRenderer)
      .staticMethod("boot", &M::boot)
      .staticMethod("readOptions", &M::readOptions)
      .staticMethod("inflateSlots", &M::inflateSlots)
      .field("state", &M::state)
      .field("player", &M::player)
      .field("fullRes", &M::fullRes)
      .field("remotePlayers", &M::remotePlayers)
      .field("game_time", &M::game_time)
      .method("init", &M::init);
  // ==== end start-up ====
  // ==== frame-and-hooks ====
  b.implements(orvexfl::EnterFrameHandler::__staticClass())
      .staticValue("TRANSITION_LAYER", Dynamic(TRANSITION_LAYER))
      .staticField("invokes", &M::invokes)
      .staticMethod("isPaused", &M::isPaused)
      .staticMethod("updateSettings", &M::updateSettings)
      .staticMethod("addInvokeLater", &M::addInvokeLater)
      .staticMethod("removeInvokeLater", &M::removeInvokeLater)
      .staticMethod("getGameScale", &M::getGameScale)
      .staticMethod("setGameScale", &M::setGameScale)
      .staticMethod("setGameSpeed", &M::setGameSpeed)
      .staticMethod("getContainer", &M::getContainer)
      .staticMethod("showUI", &M::showUI)
      .staticMethod("layersBelowVisible", &M::layersBelowVisible)
      .staticMethod("closeWindows", &M::closeWindows)
      .staticMethod("allowFlash", &M::allowFlash)
      .method("__isPaused", &M::__isPaused)
      .method("getUILayer", &M::getUILayer)
      .method("getTransitionLayer", &M::getTransitionLayer)
      .method("handleAction", &M::handleAction)
      .method("handleShift", &M::handleShift)
      .method("destroy", &M::destroy)
      .method("resize", &M::resize)
      .method("enter_frame", &M::enter_frame)
      .method("onKey", &M::onKey)
      .method("onKeyDown", &M::onKeyDown)
      .method("onKeyUp", &M::onKeyUp);
  // ==== end frame-and-hooks ====
  // ==== front-end ====
  b.staticMethod("splash", &M::splash)
      .method("exitGame", &M::exitGame)
      .staticMethod("stopServer", &M::stopServer)
      .staticMethod("clearAll", &M::clearAll)
      .staticMethod("isTitleScreen", &M::isTitleScreen)
      .staticMethod("promptSendReport", &M::promptSendReport);
  // ==== end front-end ====
  // ==== data-kinds ====
  b.staticMethod("addActionEntries", &M::addActionEntries);
  // ==== end data-kinds ====
  // ==== named-events ====
  b.staticMethod("getEvent", &M::getEvent)
      .staticMethod("runEvent", &M::runEvent)
      .staticMethod("getProcedure", &M::getProcedure)
      .staticMethod("runProcedure", &M::runProcedure)
      .staticMethod("runNext", &M::runNext);
  // ==== end named-events ====
  // ==== save-format ====
  // ==== end save-format ====
  // ==== slots ====
  // ==== end slots ====
  // ==== loading ====
  b.staticMethod("getLocalPlayer", &M::getLocalPlayer)
      .staticMethod("getRemotePlayer", &M::getRemotePlayer)
      .staticMethod("getRemotePlayers", &M::getRemotePlayers)
      .staticMethod("getRemotePlayerNames", &M::getRemotePlayerNames)
      .staticMethod("getPlayerNames", &M::getPlayerNames)
      .staticMethod("getLocalName", &M::getLocalName)
      .method("getPlayerPos", &M::getPlayerPos)
      .staticMethod("onSailBoat", &M::onSailBoat);
  // ==== end loading ====
  // ==== remote-players ====
  // ==== end remote-players ====
  // ==== dropped-files ====
  // ==== end dropped-files ====
  // ==== item-helpers ====
  b.staticMethod("itemName", &M::itemName, rt::opt(rt::String()))
      .staticMethod("countMap", &M::countMap, rt::opt(rt::Dynamic()))
      .staticMethod("shuffle", &M::shuffle)
      .staticMethod("shuffleN", &M::shuffleN)
      .staticMethod("randInt", &M::randInt);
  // ==== end item-helpers ====
  // ==== clock ====
  b.method("getGameTime", &M::getGameTime)
      .method("setGameTime", &M::setGameTime)
      .staticMethod("_getGameTime", &M::_getGameTime)
      .staticMethod("__setGameTime", &M::__setGameTime, rt::opt(0), rt::opt(true))
      .staticMethod("_setGameTime", &M::_setGameTime, rt::opt(0), rt::opt(true), rt::opt(Dynamic()))
      .method("getTargetTime", &M::getTargetTime)
      .staticMethod("isNight", &M::isNight)
      .staticMethod("getSunlight", &M::getSunlight)
      .staticMethod("isDate", &M::isDate, rt::opt(0))
      .staticMethod("beforeDate", &M::beforeDate)
      .staticMethod("time", &M::time);
  // ==== end clock ====
  // ==== input ====
  // ==== end input ====
  // ==== reload ====
  b.staticMethod("resetEntries", &M::resetEntries)
      .staticMethod("getResource", &M::getResource, rt::opt(true))
      .staticMethod("getModFile", &M::getModFile);
  // ==== end reload ====
}
