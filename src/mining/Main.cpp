#include "mining/Main.hpp"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "mining/network/CloudSaves.hpp"
#include "mining/structure/Structure.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Event.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"
#include <sys/time.h>

#include <chrono>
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
#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skill.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/BlueprintInfo.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemObjectInfo.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/structure/Recipe.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/VehicleInfo.hpp"
#include "mining/world/types/BasicObjectInfo.hpp"
#include "mining/world/types/BushInfo.hpp"
#include "mining/world/types/TreeInfo.hpp"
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
#include "tiles/Tile.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/RunBudget.hpp"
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
  constexpr const char* AREA = "com.tamsinvoll.mining.world.Area";
  if (has("text_speed")) orvexfl::RevealText::TEXT_SPEED = value("text_speed").toFloat();
  if (has("notify_away")) npc::NPC::NOTIFY_AWAY = boolean("notify_away");
  if (has("auto_heal")) Player::AUTO_HEAL = boolean("auto_heal");
  if (has("auto_stamina")) Player::AUTO_STAMINA = boolean("auto_stamina");
  if (has("mine_walkways")) setStaticOf(AREA, "MINE_WALKWAYS", Dynamic(boolean("mine_walkways")));
  if (has("blueprint_all")) ui::InventoryList::BLUEPRINT_ALL = boolean("blueprint_all");
  if (has("notifications")) ui::NotificationQueue::OPTIONS = value("notifications").toInt();
  if (has("max_overweight")) renderer::PlayerRenderer::max_overweight = value("max_overweight").toInt();
  if (has("move_all")) Player::MOVE_ALL = boolean("move_all");
  if (has("fade_ui")) ui::GUI::FADE = value("fade_ui").toFloat();
  if (has("no_count")) NO_COUNT = boolean("no_count");
  if (has("allow_flash")) ALLOW_FLASH = boolean("allow_flash");
  if (has("warn_toss")) Player::WARN_TOSS = boolean("warn_toss");
  if (has("item_discover")) Player::ITEM_DISCOVER = boolean("item_discover");
  if (has("blueprint_place")) Player::BLUEPRINT_PLACE = boolean("blueprint_place");
  if (has("talk_quest")) Player::TALK_QUEST = boolean("talk_quest");
  if (has("auto_collect")) {
    const Dynamic v = value("auto_collect");
    const int32_t n = v.isBool() ? (v.toBool() ? 0 : -1) : v.toInt();
    Player::AUTO_COLLECT = n;
  }
  if (has("hotkey_switch")) Player::HOTKEY_SWITCH = boolean("hotkey_switch");
  if (has("storehouse_priority"))
    Player::STOREHOUSE_PRIORITY = boolean("storehouse_priority");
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
    rt::make<MyAchievements>(AdvApp::settings);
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
    orvexfl::adv::sound::SoundManager::init(AdvApp::settings, ready);
    world::ObjectInfo::loadInfo(rt::make<item::BlueprintInfo>());
    // 22: dropped files.
    if (auto app = platform::Application::current())
      app->addEventListener(platform::Application::DROP_FILE, fn([](rt::Args a) {
                              if (auto e = rt::arg(a, 0).as<platform::app::FileDropEvent>()) dropFile(e->path);
                              return Dynamic();
                            }, 1));
    // 23: the stored difficulty mode.
    if (AdvApp::settings && AdvApp::settings->data &&
        AdvApp::settings->data->has(rt::Atom("difficulty"))) {
      const String id = AdvApp::settings->data->get(rt::Atom("difficulty")).toString();
      rt::Ref<DifficultyMode> found;
      if (DifficultyMode::modes && DifficultyMode::modes->exists(id)) found = DifficultyMode::modes->get(id);
      DifficultyMode::current = found ? found : DifficultyMode::DEFAULT;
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
  // "save": the running game is written into its slot.
  if (local && line == String("save")) {
    return Dynamic(fn([](rt::Args) {
      if (!saveGame()) trace("The game was not saved");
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
    SoundManager::setMuted(!SoundManager::isMuted(), true);
    if (AdvApp::settings) AdvApp::settings->flush();
    dispatchEvent(rt::make<rt::Event>(rt::Atom("mute")));
    auto text = orvex::common::Lang::getText(String("common"), String(SoundManager::isMuted() ? "muted" : "unmuted"));
    rt::make<orvexfl::ui::Popup>(128, 72, 0, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 30, 30, 30);
  } else if (key == String("chat")) {
    network::ChatWindow::toggle();
  } else if (key == String("cancel")) {
    // The in-game menu opens while a game runs and no other window is open.
    if (orvexfl::WindowCount::window_ct != 0 || !player || !container) return;
    auto options = rt::make<ui::Options>(rt::Ref<rt::Object>(container), true);
    container->addDisplay(options, 2);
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
  orvexfl::adv::sound::SoundManager::updateSettings();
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


// ==== data-kinds ====
namespace {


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

// Logs a definition that could not be read: its kind, its id and the error.
void skipped(const char* kind, const rt::Ref<rt::Xml>& x) {
  const String id = x->get(String("id"));
  RT_TRACE(Dynamic(String(std::string("Skipped ") + kind + " " + (id.isNull() ? std::string("null") : id.std()) +
                          ": " + rt::currentExceptionValue().toString().std())));
}

// The kind's class, or a clear failure: its definitions cannot be read yet.
const rt::ClassInfo& requireClass(const char* cls, const char* kind) {
  const rt::ClassInfo* c = laterClass(cls);
  if (!c) rt::throwString(String(std::string("Cannot read \"") + kind + "\": " + cls + " is not available yet"));
  return *c;
}

// Kinds 1 to 7: a definition of the kind's class built from the merged view
// and registered by the object registry's own rule.
template <class Info>
Loader objectShape() {
  return [](const rt::Ref<rt::Xml>& x, const String& path) {
    world::ObjectInfo::loadInfo(rt::make<Info>(view(x, path, getterOf(&world::ObjectInfo::get))));
  };
}

// A later class's static `method` for a data kind, or a clear failure.
void requireStatic(const char* cls, const char* method, const char* kind) {
  const rt::ClassInfo& c = requireClass(cls, kind);
  if (!c.findStatic(rt::Atom(method)))
    rt::throwString(String(std::string("Cannot read \"") + kind + "\": " + cls + "." + method + " is not available yet"));
}

// A kind read wholly by a static of a later class, given the raw element (and its path).
Loader rawCall(const char* cls, const char* method, const char* kind, bool withPath) {
  return [=](const rt::Ref<rt::Xml>& x, const String& path) {
    requireStatic(cls, method, kind);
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
    requireStatic(cls, method, kind);
    requireStatic(cls, getter, kind);
    rt::Ref<orvexfl::IXml> v =
        makeXml2 ? view2(x, path, getterOf(cls, getter)) : view(x, path, getterOf(cls, getter), append);
    callStaticOf(cls, method, {Dynamic(v)});
  };
}

void loadItemObject(const rt::Ref<rt::Xml>& x, const String&) {
  if (!world::ObjectInfo::info) return;
  if (auto entry = rt::as<item::ItemObjectInfo>(world::ObjectInfo::info->get(x->get(String("id")))))
    entry->loadAdditional(x);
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
  constexpr const char* SCENE = "com.tamsinvoll.mining.effects.Scene";
  constexpr const char* FISHING = "com.tamsinvoll.mining.effects.Fishing";
  return {
      {"player", objectShape<PlayerInfo>()},
      {"enemy", objectShape<enemy::EnemyInfo>()},
      {"vehicle", objectShape<VehicleInfo>()},
      {"tree", objectShape<types::TreeInfo>()},
      {"bush", objectShape<types::BushInfo>()},
      {"npc", objectShape<npc::NPCInfo>()},
      {"object", objectShape<types::BasicObjectInfo>()},
      {"itemObject", loadItemObject},
      {"defaultFishing", rawCall(FISHING, "setDefault", "defaultFishing", true)},
      // Quests, recipes and items are read from the element itself until
      // their classes take merged views.
      {"quest", [](const rt::Ref<rt::Xml>& x, const String&) { npc::Quest::loadQuest(x); }},
      {"animal",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         item::CropInfo::loadCrop(view(x, path, getterOf(&item::CropInfo::get)), true);
       }},
      {"crop",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         item::CropInfo::loadCrop(view(x, path, getterOf(&item::CropInfo::get)), false);
       }},
      {"recipe", [](const rt::Ref<rt::Xml>& x, const String&) { structure::Recipe::addRecipe(x); }},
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
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         Element::loadElement(Element::fromXML(view(x, path, getterOf(&Element::get), true)));
       }},
      {"planet",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<Planet>(view(x, path, getterOf(&Planet::get)));
         Planet::set(p);
       }},
      {"system",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<SolarSystem>(view(x, path, getterOf(&SolarSystem::get)));
         SolarSystem::set(p);
       }},
      {"skill", [](const rt::Ref<rt::Xml>& x, const String& path) { Skill::load(x, path, Dynamic()); }},
      {"difficultyMode", [](const rt::Ref<rt::Xml>& x, const String&) { DifficultyMode::load(x); }},
      {"bar", [](const rt::Ref<rt::Xml>& x, const String&) { ui::StatusBars::loadBar(x); }},
      // A broken area definition is logged with its id and skipped; the
      // loading goes on. (The new-game entries are the data loader's own
      // kind, `ModHandler.entries`; `Generate.loadPlayer` reads one.)
      {"area",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         try {
           rt::Ref<orvexfl::IXml> v = view2(x, path, getterOf(&Generate::get));
           if (idOf(v).isNull() || idOf(v).empty()) rt::throwString("no \"id\"");
           Generate::set(v);
         } catch (const rt::LimitExceeded&) {
           throw;
         } catch (...) {
           skipped("area", x);
         }
       }},
      {"dig",
       [](const rt::Ref<rt::Xml>& x, const String& path) { Area::setDig(view2(x, path, getterOf(&Area::_getDig))); }},
      {"ore",
       [](const rt::Ref<rt::Xml>& x, const String& path) { Area::setOre(view2(x, path, getterOf(&Area::getOre))); }},
      {"itemtype", [](const rt::Ref<rt::Xml>& x, const String&) { item::ItemCategory::load(x); }},
      {"item",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         // A broken definition is reported with its id and skipped; the rest
         // of the data goes on loading.
         try {
           item::ItemInfo::loadItem(view(x, path, getterOf(&item::ItemInfo::get)));
         } catch (const rt::Throw& t) {
           RT_TRACE(Dynamic(String("Failed to load item: ") + x->get(String("id")) + "\nError: " +
                            t.value().toString()));
         }
       }},
      {"familiar",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         familiar::FamiliarType::loadFamiliar(view2(x, path, getterOf(&familiar::FamiliarType::get)));
       }},
      {"scene", viewCall(SCENE, "getXML", "loadScene", "scene", true)},
      {"parallax",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         renderer::Parallax::loadParallax(view2(x, path, getterOf(&renderer::Parallax::get)));
       }},
      {"hitEffect",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         ObjectInfo::loadHitEffect(view2(x, path, getterOf(&ObjectInfo::getHitEffectById)));
       }},
      {"colors", [](const rt::Ref<rt::Xml>& x, const String&) { ColorInfo::load(x); }},
      {"offsets", [](const rt::Ref<rt::Xml>& x, const String&) { OffsetInfo::load(x); }},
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
  // Scripts reach the generation statics as the variable "Generate".
  if (!orvexfl::adv::ModHandler::vars) orvexfl::adv::ModHandler::vars = rt::make<rt::DynStringMap>();
  orvexfl::adv::ModHandler::vars->set(String("Generate"), Dynamic(world::Generate::__staticClass().value()));
  for (Kind& k : kinds()) {
    Loader load = k.load;
    if (!load) {
      // "achievement": the keeper made at start-up, bound now.
      rt::Ref<MyAchievements> keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance);
      load = [keeper](const rt::Ref<rt::Xml>& x, const String& path) {
        if (!keeper) rt::throwString("Cannot read \"achievement\": the game's achievements are not made yet");
        keeper->add(x, path);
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
namespace {

enum class ChildMatch { None, Maybe };

// Whether the view plainly has no child element of that name, answered by
// walking the parsed nodes without building iterators: the common case of
// an event a definition does not define (a worn item's "handleSecond" on
// every tick) then costs no allocation. Only the game's own view classes
// are looked through (exactly those classes, so a subclass's walk is never
// bypassed); anything else, and a missing layer or element (which throws
// on the full walk), answers Maybe and takes the full walk. Element
// children cannot be added or removed after parsing, but views are walked
// afresh on every call, so a reloaded or swapped definition is always seen.
ChildMatch childNamed(orvexfl::IXml* xml, const String& name) {
  if (!xml) return ChildMatch::Maybe;
  const rt::ClassInfo* cls = xml->__class();
  if (cls == &orvexfl::XmlPath::__staticClass()) {
    const rt::Ref<rt::Xml>& element = static_cast<orvexfl::XmlPath*>(xml)->xml;
    if (!element || !(element->isElement() || element->nodeType() == rt::Xml::Document))
      return ChildMatch::Maybe;
    const std::string_view wanted = name.view();
    for (pugi::xml_node c = element->node().first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && wanted == c.name()) return ChildMatch::Maybe;
    return ChildMatch::None;
  }
  if (cls == &orvexfl::XmlDual::__staticClass() || cls == &orvexfl::XmlDualReverse::__staticClass()) {
    auto* dual = static_cast<orvexfl::XmlDual*>(xml);
    if (childNamed(dual->first.get(), name) == ChildMatch::Maybe) return ChildMatch::Maybe;
    return childNamed(dual->second.get(), name);
  }
  if (cls == &orvexfl::EmptyXml::__staticClass()) return ChildMatch::None;
  return ChildMatch::Maybe;
}

}  // namespace

rt::Ref<rt::Object> Main::getEvent(const String& name, const rt::Ref<rt::Object>& player,
                                  const rt::Ref<orvexfl::IXml>& xml, const Dynamic& self,
                                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Object> local = getLocalPlayer();
  if (!player && !local) return nullptr;
  if (player && player != local) return nullptr;
  if (!xml) return nullptr;
  if (childNamed(xml.get(), name) == ChildMatch::None) return nullptr;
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
    if (rt::Ref<Player> asPlayer = p.as<Player>()) who = asPlayer;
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
    if (!area.as<world::Area>()) return Dynamic(false);
    bool found = false;
    const Dynamic active = rt::Reflect::callField(area, rt::Atom("isActivePlayer"), rt::Args(), &found);
    if (!found) {
      trace("Not available yet: com.tamsinvoll.mining.world.Area.isActivePlayer");
      return Dynamic(false);
    }
    if (!active.toBool()) return Dynamic(false);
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
namespace {

// The game's other classes (player, game state, world objects, vehicles) are
// reached by name: their records and fields belong to them.
rt::Dynamic fieldOf(const rt::Dynamic& o, const char* name) {
  return o.isNull() ? rt::Dynamic() : rt::Reflect::getProperty(o, rt::Atom(name));
}

void setFieldOf(const rt::Dynamic& o, const char* name, const rt::Dynamic& v) {
  rt::Reflect::setProperty(o, rt::Atom(name), v);
}

rt::Dynamic callOn(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (o.isNull()) rt::throwString("Null Object Reference");
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(o, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) rt::throwString(std::string("Missing method: ") + name + " of " + o.toString().std());
  return r;
}

rt::Dynamic classValue(const char* name) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  if (!ci) rt::throwString(std::string("Class not available: ") + name);
  return rt::Dynamic(ci->value());
}

rt::String textOf(const rt::Dynamic& v) { return v.isNull() ? rt::String() : v.toString(); }

// A string the string record can hold: longer text is cut (at a UTF-8
// boundary) with a warning, so a save never fails halfway on a long name.
rt::String recordable(const rt::String& s, const char* what) {
  if (s.isNull() || s.view().size() <= rt::io::kMaxStringRecord) return s;
  std::string_view v = s.view();
  size_t n = rt::io::kMaxStringRecord;
  while (n > 0 && (static_cast<uint8_t>(v[n]) & 0xC0) == 0x80) --n;
  RT_TRACE(rt::Dynamic(rt::String(std::string("Warning: ") + what + " cut to " + std::to_string(n) + " bytes")));
  return rt::String(std::string(v.substr(0, n)));
}

// A numeric id that a field may hold as a number or as its decimal text.
int32_t numericOf(const rt::Dynamic& v) {
  if (v.isString()) return rt::parseInt(v.toString().view()).value_or(-1);
  return v.isNull() ? -1 : v.toInt();
}

int32_t clampInt(double v, int32_t lo, int32_t hi) {
  if (std::isnan(v)) return 0;
  return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v);
}

rt::Ref<mining::world::Area> areaOf(const rt::Dynamic& v) { return v.as<mining::world::Area>(); }

rt::Dynamic definitionId(const rt::Dynamic& object) { return fieldOf(fieldOf(object, "info"), "id"); }

int32_t pixel(const rt::Dynamic& object, const char* axis) { return rt::floatToInt(fieldOf(object, axis).toFloat()); }

// The player's lock, when it has one, for the length of a scope.
class PlayerLock {
 public:
  explicit PlayerLock(const rt::Dynamic& player) : mutex_(fieldOf(player, "mutex")) {
    if (!mutex_.isNull()) callOn(mutex_, "acquire", {});
  }
  ~PlayerLock() {
    if (!mutex_.isNull()) rt::Reflect::callField(mutex_, rt::Atom("release"), {});
  }

 private:
  rt::Dynamic mutex_;
};

}  // namespace

double Main::lastSaveTime = 0;
double Main::saveTime = 0;
double Main::loadTime = 0;

rt::Ref<Main> Main::running() { return rt::as<Main>(orvexfl::Application::instance); }

void Main::saveObject(const rt::Dynamic& object, const rt::Ref<rt::io::Output>& out) {
  callOn(classValue(OBJECT_CLASS), "save", {object, rt::Dynamic(out), rt::Dynamic(true)});
}

rt::Dynamic Main::loadObject(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Dynamic created;
  rt::Ref<rt::Function> keep = rt::nativeFunction([&created](rt::Args a) {
    created = a.empty() ? rt::Dynamic() : a[0];
    return rt::Dynamic();
  });
  callOn(classValue(OBJECT_CLASS), "load", {rt::Dynamic(in), rt::Dynamic(version), rt::Dynamic(keep)});
  if (created.isNull()) rt::throwString("Object record gave no object");
  return created;
}

rt::Ref<rt::io::Bytes> Main::makeSave(const rt::Dynamic& player, const rt::Ref<rt::DynStringMap>& remotePlayers,
                                      const rt::Ref<world::Area>& area) {
  if (player.isNull()) rt::throwString("No player to save.");
  if (!area) rt::throwString("No area to save.");
  rt::Ref<world::Areas> areas = fieldOf(player, "areas").as<world::Areas>();
  if (!areas) rt::throwString("The player has no areas to save.");
  // Everything the location tail needs is checked before the first byte.
  rt::Dynamic vehicle = area->get_vehicle();
  rt::Ref<world::Area> outer;
  if (!vehicle.isNull()) {
    outer = areaOf(fieldOf(vehicle, "area"));
    if (!outer) rt::throwString("The vehicle of the area stands in no area.");
  }
  rt::Ref<Main> app = running();
  const bool swap = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("player"));
  const rt::Dynamic previous = swap ? fieldOf(rt::Dynamic(app), "player") : rt::Dynamic();
  if (swap) setFieldOf(rt::Dynamic(app), "player", player);
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic previous;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("player"), previous);
    }
  } restore{app, swap, previous};

  rt::Ref<rt::io::BytesOutput> out = rt::make<rt::io::BytesOutput>();
  out->writeUInt16(SAVE_VERSION);
  writeHeader(out, player);
  callOn(fieldOf(player, "state"), "write", {rt::Dynamic(out)});
  areas->write(out);
  if (remotePlayers) {
    for (const rt::String& name : remotePlayers->keys()) {
      out->writeStr(recordable(name, "Remote player name"));
      saveRemotePlayer(remotePlayers->get(name), out);
    }
  }
  out->writeUInt16(rt::io::kNullStringLength);
  if (!vehicle.isNull()) {
    out->writeStr(recordable(textOf(definitionId(vehicle)), "Vehicle id"));
    out->writeInt32(pixel(vehicle, "xPos"));
    out->writeInt32(pixel(vehicle, "yTile"));
    out->writeStr(recordable(outer->id, "Area id"));
    if (!areas->exists(outer->id)) outer->write(out);
  } else {
    out->writeUInt16(rt::io::kNullStringLength);
    if (!areas->exists(textOf(fieldOf(player, "location")))) area->write(out);
  }
  out->flush();
  out->close();
  return out->getBytes();
}

void Main::writeHeader(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& player) {
  rt::Dynamic vehicle = fieldOf(player, "vehicle");
  rt::Ref<world::Area> area = areaOf(vehicle.isNull() ? fieldOf(player, "area") : fieldOf(vehicle, "area"));
  out->writeStr(area ? recordable(area->get_name(), "Area name") : rt::String());
  rt::Ref<Main> app = running();
  double hour = DEFAULT_GAME_HOUR;
  if (app) {
    bool found = false;
    rt::Dynamic t = rt::Reflect::callField(rt::Dynamic(app), rt::Atom("getTargetTime"), rt::Args(), &found);
    if (found)
      hour = t.toFloat();
    else if (rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("game_time")))
      hour = fieldOf(rt::Dynamic(app), "game_time").toFloat();
  }
  out->writeInt8(clampInt(std::floor(hour), -128, 127));
  saveObject(player, out);
  lastSaveTime = time();
  out->writeInt32(clampInt(std::floor(saveTime + lastSaveTime - loadTime + 0.5), INT32_MIN, INT32_MAX));
}

rt::Ref<rt::Anon> Main::readHeader(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::String areaName = version >= 43 ? in->readStr() : rt::String();
  int32_t gameTime = version >= 51 ? in->readInt8() : DEFAULT_GAME_HOUR;
  rt::Dynamic player = loadObject(in, version);
  if (version < 31) setFieldOf(player, "location", rt::Dynamic(in->readStr()));
  int32_t time = in->readInt32();
  rt::Ref<rt::Anon> h = rt::make<rt::Anon>();
  h->set(rt::Atom("version"), rt::Dynamic(version));
  h->set(rt::Atom("time"), rt::Dynamic(time));
  h->set(rt::Atom("area"), fieldOf(player, "location"));
  h->set(rt::Atom("player"), player);
  h->set(rt::Atom("game_time"), rt::Dynamic(gameTime));
  h->set(rt::Atom("area_name"), rt::Dynamic(areaName));
  return h;
}

rt::Ref<rt::io::BytesInput> Main::openSave(const rt::Ref<rt::io::Bytes>& data) {
  if (!data || data->length() == 0) rt::throwString(NO_SAVE_DATA);
  return rt::make<rt::io::BytesInput>(data);
}

int32_t Main::readSaveVersion(const rt::Ref<rt::io::Input>& in) {
  int32_t version = in->readUInt16();
  if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION) rt::throwString(BAD_SAVE_VERSION);
  return version;
}

rt::Ref<world::Area> Main::readBody(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& player,
                                    const rt::Dynamic& state, const rt::Ref<rt::DynStringMap>& remote,
                                    bool granted) {
  if (version >= 66) {
    const rt::Dynamic grant(granted);
    callOn(state, "readQuests", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readVars", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readContacts", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readRecipes", {rt::Dynamic(in), rt::Dynamic(version), grant});
  }
  if (fieldOf(player, "state") != state && rt::Reflect::hasField(player, rt::Atom("state")) && version >= 66)
    setFieldOf(player, "state", state);
  rt::Ref<world::Areas> areas = world::Areas::read(in, version);
  setFieldOf(player, "areas", rt::Dynamic(areas));
  if (version >= 75) {
    for (;;) {
      rt::String name = in->readStr();
      if (name.isNull()) break;
      rt::Dynamic p = loadRemotePlayer(areas, in, version);
      if (remote) remote->set(name, p);
    }
  }
  rt::Ref<world::Area> area;
  rt::String marker = version >= 61 ? in->readStr() : rt::String();
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas->exists(outerId) ? areas->get(outerId)
                                                        : world::Area::readArea(outerId, in, version, nullptr);
    rt::Dynamic vehicle = outer ? getVehicle(outer, marker, x, y) : rt::Dynamic();
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (outer) {
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else {
    rt::String location = textOf(fieldOf(player, "location"));
    area = areas->exists(location) ? areas->get(location) : world::Area::readArea(location, in, version, nullptr);
  }
  if (!area) rt::throwString(AREA_CORRUPT);
  if (version < 70) {
    rt::Dynamic seen = fieldOf(player, "seen_items");
    for (const rt::String& id : areas->map->keys()) {
      rt::Ref<world::Area> a = areas->map->get(id);
      if (!a || !a->structures) continue;
      for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
        rt::Ref<structure::Structure> s = rt::Dynamic(b).as<structure::Structure>();
        if (!s) continue;
        rt::Dynamic inv = s->accessInventory();
        if (inv.isNull()) continue;
        bool found = false;
        const rt::Dynamic noFilter;
        rt::Dynamic stacks = rt::Reflect::callField(inv, rt::Atom("getItems"), rt::Args(&noFilter, 1), &found);
        if (!found) stacks = fieldOf(inv, "stacks");
        if (stacks.isNull() || seen.isNull()) continue;
        rt::Dynamic it = rt::Reflect::iterator(stacks);
        while (!it.isNull() && callOn(it, "hasNext", {}).toBool()) {
          rt::Dynamic stack = callOn(it, "next", {});
          rt::Dynamic item = fieldOf(stack, "item");
          rt::Dynamic name = item.isNull() ? fieldOf(stack, "name") : fieldOf(item, "id");
          if (!name.isNull()) callOn(seen, "set", {name, rt::Dynamic(true)});
        }
      }
    }
  }
  return area;
}
// ==== end save-format ====

// ==== slots ====
rt::String Main::slot;
rt::Ref<rt::Function> Main::onSaveMessage;

namespace {

void saveMessage(const char* section, const char* key) {
  if (Main::onSaveMessage) {
    rt::callFunction(rt::Dynamic(Main::onSaveMessage), {rt::Dynamic(rt::String(section)), rt::Dynamic(rt::String(key))});
    return;
  }
  RT_TRACE(rt::Dynamic(rt::String(std::string(section) + "/" + key)));
}

rt::Ref<rt::io::Bytes> slotBytes(const rt::String& slot) {
  if (!orvexfl::adv::AdvApp::saves || slot.isNull() || !orvexfl::adv::AdvApp::saves->exists(slot))
    return nullptr;
  return orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
}

}  // namespace

bool Main::setSlot(const rt::String& name, const rt::Ref<rt::io::Bytes>& bytes, bool sync) {
  if (!saves) saves = rt::make<rt::DynStringMap>();
  saves->set(name, rt::Dynamic(bytes));
  try {
    if (!_saves) rt::throwString("The saves store is not open");
    if (!_saves->data) _saves->data = rt::make<rt::Anon>();
    _saves->data->set(rt::Atom(name), rt::Dynamic(bytes));
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: slot " + std::string(name.view()) +
                                    " was not stored: " + std::string(rt::currentExceptionValue().toString().view()))));
    return false;
  }
  if (sync) network::CloudSaves::updateSlot(name, bytes);
  return true;
}

rt::Dynamic Main::getSlotHeader(const rt::String& name) {
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  const bool had = bytes && bytes->length() > 0;
  try {
    rt::Ref<rt::io::BytesInput> in = openSave(bytes);
    int32_t version = readSaveVersion(in);
    return rt::Dynamic(readHeader(in, version));
  } catch (...) {
    if (!had) return rt::Dynamic(true);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return rt::Dynamic(false);
  }
}

bool Main::remove(const rt::String& name) {
  if (saves) saves->remove(name);
  if (!_saves || !_saves->data || _saves->data->get(rt::Atom(name)).isNull()) return false;
  _saves->data->set(rt::Atom(name), rt::Dynamic());
  try {
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: deleting slot " + std::string(name.view()) + " was not stored: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
  }
  return true;
}

void Main::deleteSave(const rt::String& name, bool showMessage) {
  if (!remove(name)) return;
  if (showMessage) saveMessage("common", "del_save");
  network::CloudSaves::updateSlot(name, nullptr);
}

rt::String Main::exportSlot(const rt::String& name) {
  try {
    rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
    if (!bytes || bytes->length() == 0) return rt::String();
    return rt::io::Base64::encode(bytes);
  } catch (...) {
    return rt::String();
  }
}

rt::Ref<rt::Anon> Main::importSlot(const rt::String& text) {
  try {
    rt::Ref<rt::io::Bytes> data = rt::io::Base64::decode(text);
    rt::Ref<rt::io::BytesInput> in = openSave(data);
    int32_t version = in->readUInt16();
    if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION)
      rt::throwString(std::string(BAD_SAVE_VERSION_PREFIX) + std::to_string(version));
    // The whole save is read once on a scratch application state, so a body
    // that would not load is refused here rather than after it was stored.
    rt::Ref<rt::Anon> header = checkSave(data, version);
    rt::Ref<rt::Anon> r = rt::make<rt::Anon>();
    r->set(rt::Atom("version"), rt::Dynamic(version));
    r->set(rt::Atom("data"), rt::Dynamic(data));
    r->set(rt::Atom("header"), rt::Dynamic(header));
    return r;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return nullptr;
  }
}

void Main::save(const rt::Dynamic& player) {
  rt::Ref<Main> app = running();
  bool joined = false;
  if (const rt::ClassInfo* client = rt::ClassInfo::byName("com.tamsinvoll.mining.network.Client")) {
    rt::Dynamic instance = rt::Reflect::field(rt::Dynamic(client->value()), rt::Atom("instance"));
    joined = !instance.isNull();
  }
  if (joined) {
    rt::Dynamic state = app ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
    if (!state.isNull()) callOn(state, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("request_save")))});
    return;
  }
  if (!fieldOf(player, "vehicle").isNull()) {
    rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText("warning", "no_use_vehicle");
    callOn(player, "showWarning", {text ? text->getValue() : rt::Dynamic()});
    return;
  }
  rt::Ref<world::Area> area = areaOf(fieldOf(player, "area"));
  if (!area && !fieldOf(player, "location").isNull())
    area = world::Area::getById(numericOf(fieldOf(player, "__location_id")));
  if (!area) return;
  if (slot.isNull() || time() - lastSaveTime < 1.0) return;
  rt::Ref<rt::io::Bytes> bytes;
  try {
    bytes = makeSave(player, app ? app->remotePlayers : nullptr, area);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the game was not saved: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
    return;
  }
  if (!setSlot(slot, bytes, true)) return;
  saveMessage("common", "save");
  saveMessage("sound", "game_saved");
}

namespace {

// A class's static registries swapped for empty ones for the length of a
// scope and put back afterwards (the same objects, untouched).
class ScratchStatics {
 public:
  ScratchStatics(const char* className, std::initializer_list<const char*> names) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(className);
    if (!ci) return;
    cls_ = rt::Dynamic(ci->value());
    for (const char* n : names) {
      if (!rt::Reflect::hasField(cls_, rt::Atom(n))) continue;
      rt::Dynamic v = rt::Reflect::field(cls_, rt::Atom(n));
      kept_.push_back({n, v});
      rt::Dynamic fresh = v;
      if (v.isObject()) {
        const rt::ClassInfo* kind = rt::Reflect::classOf(v);
        try {
          fresh = kind ? rt::Dynamic(kind->create({})) : rt::Dynamic();
        } catch (const rt::Throw&) {
          fresh = rt::Dynamic();  // a table its owner makes on first use
        }
      }
      rt::Reflect::setField(cls_, rt::Atom(n), fresh);
    }
  }
  ~ScratchStatics() {
    for (const auto& [n, v] : kept_) rt::Reflect::setField(cls_, rt::Atom(n), v);
  }

 private:
  rt::Dynamic cls_;
  std::vector<std::pair<const char*, rt::Dynamic>> kept_;
};

}  // namespace

rt::Ref<rt::Anon> Main::checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version) {
  ScratchStatics areas("com.tamsinvoll.mining.world.Area", {"__areas", "__current_id"});
  ScratchStatics objects(OBJECT_CLASS, {"__objects", "__current_id"});
  ScratchStatics structures("com.tamsinvoll.mining.structure.Structure", {"__structures", "__current_id"});
  rt::Ref<Main> app = running();
  const bool swapState = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("state"));
  const rt::Dynamic keptState = swapState ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
  const rt::ClassInfo* stateClass = rt::ClassInfo::byName(STATE_CLASS);
  if (!stateClass) rt::throwString(std::string("Class not available: ") + STATE_CLASS);
  rt::Dynamic state(stateClass->create({}));
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic kept;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("state"), kept);
    }
  } restore{app, swapState, keptState};
  if (swapState) setFieldOf(rt::Dynamic(app), "state", state);
  rt::Ref<rt::io::BytesInput> in = openSave(data);
  in->readUInt16();
  rt::Ref<rt::Anon> header = readHeader(in, version);
  readBody(in, version, header->get(rt::Atom("player")), state, rt::make<rt::DynStringMap>(), false);
  return header;
}
// ==== end slots ====


// ==== remote-players ====
namespace {

// Rebuilds the player's position word and flags after its riding state changed
// (bit 0: facing right, bit 1: riding), under the player's lock.
void placeWord(const rt::Dynamic& player, const rt::Dynamic& from, bool riding) {
  PlayerLock lock(player);
  setFieldOf(player, "__x", fieldOf(from, "xPos"));
  setFieldOf(player, "__y", fieldOf(from, "yTile"));
  rt::Dynamic renderer = fieldOf(from, "renderer");
  int32_t flags = 0;
  if (renderer.isNull() || fieldOf(renderer, "scaleX").toFloat() > 0) flags |= 1;
  if (riding) flags |= 2;
  setFieldOf(player, "__flags", rt::Dynamic(flags));
}

void dispatchMount(const rt::Dynamic& player) {
  callOn(player, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("mount")))});
}

void moveDrones(const rt::Ref<mining::world::Area>& area, int32_t delta) {
  if (area) area->dronePlayers += delta;
}

}  // namespace

void Main::saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out) {
  if (player.isNull()) rt::throwString("Null Object Reference");
  out->writeStr(recordable(textOf(fieldOf(player, "__ban_data")), "Ban data"));
  const rt::Dynamic location = fieldOf(player, "location");
  const rt::Dynamic vehicle = fieldOf(player, "vehicle");
  const rt::Dynamic prevLocation = fieldOf(player, "prevLocation");
  const rt::Dynamic prevX = fieldOf(player, "prevX");
  const rt::Dynamic prevY = fieldOf(player, "prevY");
  if (!vehicle.isNull()) {
    rt::Ref<world::Areas> areas = fieldOf(player, "areas").as<world::Areas>();
    rt::Ref<world::Area> droneArea = areaOf(fieldOf(vehicle, "droneArea"));
    if (droneArea) {
      rt::Dynamic carrier = droneArea->get_vehicle();
      if (!carrier.isNull() && fieldOf(carrier, "area").isNull()) {
        setFieldOf(vehicle, "droneX", fieldOf(carrier, "xPos"));
        setFieldOf(vehicle, "droneY", fieldOf(carrier, "yTile"));
        moveDrones(droneArea, -1);
        droneArea = areaOf(fieldOf(carrier, "destroyedArea"));
        setFieldOf(vehicle, "droneArea", rt::Dynamic(droneArea));
        moveDrones(droneArea, 1);
      }
    }
    rt::Dynamic definition = fieldOf(vehicle, "vinfo");
    if (definition.isNull()) definition = fieldOf(vehicle, "info");
    rt::Ref<world::Area> standing;
    if (!fieldOf(definition, "interior").isNull() && fieldOf(vehicle, "health").toFloat() >= 1) {
      callOn(player, "setPosition", {fieldOf(definition, "x"), fieldOf(definition, "y"), rt::Dynamic(true)});
      standing = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (droneArea) {
      callOn(player, "setPosition", {fieldOf(vehicle, "droneX"), fieldOf(vehicle, "droneY"), rt::Dynamic(true)});
      standing = droneArea;
      rt::Dynamic prevArea = fieldOf(vehicle, "dronePrevArea");
      rt::Ref<world::Area> prev = areaOf(prevArea);
      setFieldOf(player, "prevLocation", prev ? rt::Dynamic(prev->id) : prevArea);
      setFieldOf(player, "prevX", fieldOf(vehicle, "dronePrevX"));
      setFieldOf(player, "prevY", fieldOf(vehicle, "dronePrevY"));
    } else {
      callOn(vehicle, "dismountPos", {player});
      standing = areaOf(fieldOf(vehicle, "area"));
    }
    if (standing) setFieldOf(player, "location", rt::Dynamic(standing->id));
    setFieldOf(player, "vehicle", rt::Dynamic());
    placeWord(player, player, false);
    dispatchMount(player);
  }
  // The riding state is put back also when the record fails to write.
  struct PutBack {
    const rt::Dynamic& player;
    const rt::Dynamic &location, &vehicle, &prevLocation, &prevX, &prevY;
    ~PutBack() {
      rt::Reflect::setProperty(player, rt::Atom("location"), location);
      rt::Reflect::setProperty(player, rt::Atom("prevLocation"), prevLocation);
      rt::Reflect::setProperty(player, rt::Atom("prevX"), prevX);
      rt::Reflect::setProperty(player, rt::Atom("prevY"), prevY);
      if (vehicle.isNull()) return;
      rt::Reflect::setProperty(player, rt::Atom("vehicle"), vehicle);
      placeWord(player, vehicle, true);
      dispatchMount(player);
    }
  };
  {
    PutBack back{player, location, vehicle, prevLocation, prevX, prevY};
    saveObject(player, out);
  }
  rt::Ref<world::Area> area = world::Area::getById(numericOf(fieldOf(player, "__location_id")));
  rt::Dynamic carrier = area ? area->get_vehicle() : rt::Dynamic();
  if (carrier.isNull()) {
    out->writeUInt16(rt::io::kNullStringLength);
    return;
  }
  rt::Ref<world::Area> outer = areaOf(fieldOf(carrier, "area"));
  out->writeStr(recordable(textOf(definitionId(carrier)), "Vehicle id"));
  out->writeInt32(pixel(carrier, "xPos"));
  out->writeInt32(pixel(carrier, "yTile"));
  out->writeStr(outer ? recordable(outer->id, "Area id") : rt::String());
}

rt::Dynamic Main::loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                   int32_t version) {
  rt::String ban = version >= 77 ? in->readStr() : rt::String();
  rt::Dynamic player = loadObject(in, version);
  setFieldOf(player, "__ban_data", rt::Dynamic(ban));
  rt::String marker = in->readStr();
  rt::Ref<world::Area> area;
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas ? areas->__get(outerId) : nullptr;
    if (!outer) return player;
    rt::Dynamic vehicle = getVehicle(outer, marker, x, y);
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else {
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else if (areas) {
    area = areas->__get(textOf(fieldOf(player, "location")));
  }
  if (area) {
    setFieldOf(player, "area", rt::Dynamic(area));
    setFieldOf(player, "__location_id", rt::Dynamic(area->__id));
  }
  return player;
}

rt::Dynamic Main::getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y) {
  if (!area || !area->objects || id.isNull()) return rt::Dynamic();
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    rt::Dynamic o(b);
    if (o.isNull() || textOf(definitionId(o)) != id) continue;
    if (pixel(o, "xPos") == x && pixel(o, "yTile") == y) return o;
  }
  return rt::Dynamic();
}
// ==== end remote-players ====

// ==== dropped-files ====
int64_t Main::maxArchiveBytes = int64_t{256} << 20;
int64_t Main::maxEntryBytes = int64_t{64} << 20;
int64_t Main::maxTotalBytes = int64_t{512} << 20;
rt::String Main::importRoot = rt::String(IMPORT_FOLDER);
rt::Ref<rt::Function> Main::onDropMessage;
rt::Ref<rt::Function> Main::onReplacePrompt;
rt::Ref<rt::Function> Main::onImportSave;

namespace {

// minizip reads the archive from memory through these callbacks.
struct ZipMemory {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

voidpf ZCALLBACK zipOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK zipRead(voidpf, voidpf stream, void* buf, uLong n) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t left = m->size - m->pos;
  uLong k = static_cast<uLong>(std::min<uint64_t>(left, n));
  if (k > 0) std::memcpy(buf, m->data + m->pos, k);
  m->pos += k;
  return k;
}

uLong ZCALLBACK zipWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipTell(voidpf, voidpf stream) { return static_cast<ZipMemory*>(stream)->pos; }

long ZCALLBACK zipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : m->size;
  if (offset > m->size || base + offset > m->size) return -1;
  m->pos = base + offset;
  return 0;
}

int ZCALLBACK zipClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipError(voidpf, voidpf) { return 0; }

rt::String hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return rt::String(buf);
}

bool isLinkEntry(const unz_file_info64& info) {
  const uint32_t host = (info.version >> 8) & 0xFF;
  const uint32_t mode = (info.external_fa >> 16) & 0170000;
  return host == 3 && mode == 0120000;
}

}  // namespace

void Main::dropMessage(const rt::String& section, const rt::String& key, const rt::String& text) {
  if (onDropMessage) {
    rt::callFunction(rt::Dynamic(onDropMessage), {rt::Dynamic(section), rt::Dynamic(key), rt::Dynamic(text)});
    return;
  }
  RT_TRACE(rt::Dynamic(rt::String(std::string(section.view()) + "/" + std::string(key.view()) +
                                  (text.isNull() ? std::string() : ": " + std::string(text.view())))));
}

void Main::dropFile(const rt::String& path) {
  if (!isTitleScreen()) {
    dropMessage("options", "import_save");
    return;
  }
  rt::Ref<rt::Function> action;
  if (!path.isNull() && path.view().ends_with(".zip")) {
    action = rt::nativeFunction([path](rt::Args) {
      importZip(path);
      return rt::Dynamic();
    });
  } else {
    rt::String text;
    try {
      std::error_code ec;
      const auto size = std::filesystem::file_size(std::string(path.view()), ec);
      if (ec) rt::throwString("Cannot read " + std::string(path.view()));
      if (static_cast<int64_t>(size) > maxArchiveBytes) rt::throwString("File too large: " + std::string(path.view()));
      text = platform::File::getContent(path);
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
      dropMessage("options", "import_fail");
      return;
    }
    action = rt::nativeFunction([text](rt::Args) {
      if (onImportSave)
        rt::callFunction(rt::Dynamic(onImportSave), {rt::Dynamic(text)});
      else
        dropMessage("options", "import_save", rt::String("no save import available"));
      return rt::Dynamic();
    });
  }
  closeWindows(action);
}

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Main::readZip(const rt::Ref<rt::io::Bytes>& bytes) {
  if (!bytes) rt::throwString("Bad archive: no data");
  ZipMemory mem{bytes->ptr(), bytes->size(), 0};
  zlib_filefunc64_def io{};
  io.zopen64_file = zipOpen;
  io.zread_file = zipRead;
  io.zwrite_file = zipWrite;
  io.ztell64_file = zipTell;
  io.zseek64_file = zipSeek;
  io.zclose_file = zipClose;
  io.zerror_file = zipError;
  io.opaque = &mem;
  unzFile zf = unzOpen2_64("memory", &io);
  if (!zf) rt::throwString("Bad archive: not a zip file");
  struct Closer {
    unzFile f;
    ~Closer() { unzClose(f); }
  } closer{zf};
  auto entries = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  int64_t total = 0;
  for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
    if (rc != UNZ_OK) rt::throwString("Bad archive: damaged directory");
    unz_file_info64 info{};
    char name[4096];
    if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      rt::throwString("Bad archive: damaged entry");
    const size_t nameLen = std::min<size_t>(info.size_filename, sizeof name - 1);
    if (info.uncompressed_size > static_cast<uint64_t>(maxEntryBytes))
      rt::throwString("Bad archive: entry too large: " + std::string(name, nameLen));
    total += static_cast<int64_t>(info.uncompressed_size);
    if (total > maxTotalBytes) rt::throwString("Bad archive: contents too large");
    rt::Ref<rt::Anon> e = rt::make<rt::Anon>();
    e->set(rt::Atom("fileName"), rt::Dynamic(rt::io::Utf8::decode(reinterpret_cast<const uint8_t*>(name), nameLen)));
    e->set(rt::Atom("rawName"), rt::Dynamic(rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(name), nameLen)));
    e->set(rt::Atom("dataSize"), rt::Dynamic(static_cast<int32_t>(info.uncompressed_size)));
    e->set(rt::Atom("compressed"), rt::Dynamic(info.compression_method == Z_DEFLATED));
    e->set(rt::Atom("link"), rt::Dynamic(isLinkEntry(info)));
    rt::Dynamic data;
    if ((info.compression_method == 0 || info.compression_method == Z_DEFLATED) && info.size_filename < sizeof name) {
      int method = 0;
      int level = 0;
      if (unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK) rt::throwString("Bad archive: damaged entry");
      if (info.compressed_size > bytes->size()) rt::throwString("Bad archive: damaged entry");
      std::vector<uint8_t> raw(static_cast<size_t>(info.compressed_size));
      size_t got = 0;
      while (got < raw.size()) {
        int n = unzReadCurrentFile(zf, raw.data() + got, static_cast<unsigned>(std::min<size_t>(raw.size() - got, 1 << 20)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      unzCloseCurrentFile(zf);
      if (got != raw.size()) rt::throwString("Bad archive: truncated entry");
      data = rt::Dynamic(rt::io::Bytes::ofData(std::move(raw)));
    }
    e->set(rt::Atom("data"), data);
    entries->push(e);
  }
  return entries;
}

rt::Ref<rt::io::Bytes> Main::entryBytes(const rt::Ref<rt::Anon>& entry) {
  rt::Ref<rt::io::Bytes> data = entry->get(rt::Atom("data")).as<rt::io::Bytes>();
  const int32_t size = entry->get(rt::Atom("dataSize")).toInt();
  if (!data || size <= 0) return nullptr;
  if (size > maxEntryBytes) rt::throwString("Archive entry too large");
  rt::Ref<rt::io::Bytes> out =
      entry->get(rt::Atom("compressed")).toBool() ? rt::io::Zlib::inflateRaw(data, static_cast<size_t>(size)) : data;
  if (out->length() != size) rt::throwString("Archive entry size does not match its contents");
  return out;
}

rt::String Main::safeEntryName(const rt::Ref<rt::Anon>& entry) {
  if (entry->get(rt::Atom("link")).toBool()) return rt::String();
  rt::Ref<rt::io::Bytes> raw = entry->get(rt::Atom("rawName")).as<rt::io::Bytes>();
  std::string name = raw ? std::string(raw->data().begin(), raw->data().end())
                         : std::string(textOf(entry->get(rt::Atom("fileName"))).view());
  if (name.empty() || name.find('\0') != std::string::npos) return rt::String();
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return rt::String();
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return rt::String();
    if (part.find(':') != std::string::npos) return rt::String();
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    start = end + 1;
  }
  if (out.empty() || name.back() == '/') return rt::String();
  return rt::String(out);
}

void Main::importZip(const rt::String& path) {
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::string(path.view()), ec);
    if (ec) rt::throwString("Cannot read " + std::string(path.view()));
    if (static_cast<int64_t>(size) > maxArchiveBytes) rt::throwString("Archive too large: " + std::string(path.view()));
    rt::Ref<rt::Array<rt::Ref<rt::Anon>>> entries = readZip(platform::File::getBytes(path));
    rt::Ref<rt::Anon> f = getModFile(rt::Dynamic(entries)).as<rt::Anon>();
    if (!f || f->get(rt::Atom("data")).isNull() || f->get(rt::Atom("dataSize")).toInt() <= 0) {
      dropMessage("modio", "bad_mod");
      return;
    }
    rt::Ref<rt::io::Bytes> text = entryBytes(f);
    rt::Ref<rt::Xml> doc = rt::Xml::parse(text->getString(0, text->length()));
    rt::Ref<rt::Xml> root = doc->firstElement();
    rt::String name;
    if (root) {
      pugi::xml_node n = root->node().child("name");
      if (n) {
        if (rt::Ref<rt::Xml> t = root->wrap(n)->firstChild()) name = t->get_nodeValue();
      }
    }
    if (!name.isNull()) name = orvex::common::Lang::escape(name);
    if (name.isNull() || name.view().empty()) rt::throwString("No mod name defined.");
    const rt::String id = name.replace(rt::String(" "), rt::String("_"));
    rt::Ref<orvexfl::adv::ModInfo> existing;
    if (orvexfl::adv::ModHandler::modInfo && orvexfl::adv::ModHandler::modInfo->exists(id.toLowerCase()))
      existing = orvexfl::adv::ModHandler::modInfo->get(id.toLowerCase());
    if (existing && existing->path.startsWith(importRoot)) {
      const rt::String folder = existing->path;
      rt::Ref<rt::Function> accept = rt::nativeFunction([entries, folder](rt::Args) {
        doImportMod(entries, folder);
        return rt::Dynamic();
      });
      rt::Ref<rt::Function> decline = rt::nativeFunction([entries](rt::Args) {
        doImportMod(entries, rt::String());
        return rt::Dynamic();
      });
      rt::Ref<orvex::common::MutableString> ask = orvex::common::Lang::getText("modio", "replace_mod");
      if (onReplacePrompt)
        rt::callFunction(rt::Dynamic(onReplacePrompt),
                         {ask ? ask->getValue() : rt::Dynamic(), rt::Dynamic(accept), rt::Dynamic(decline)});
      else
        rt::callFunction(rt::Dynamic(decline), {});
      return;
    }
    doImportMod(entries, rt::String());
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "bad_mod");
  }
}

bool Main::doImportMod(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries, const rt::String& folder) {
  namespace fs = std::filesystem;
  const std::string root(importRoot.view());
  std::error_code ec;
  std::string target;
  if (!folder.isNull()) {
    target = std::string(folder.view());
  } else {
    do {
      const double r = rt::Math::random();
      const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(std::floor(r * 4294967296.0 - 2147483648.0)));
      target = root + std::string(hex8(v).view()) + "/";
    } while (fs::exists(fs::symlink_status(target, ec)));
  }
  // Everything is written into a fresh folder first; it takes the target's
  // place only when all of it was written, so a failure keeps what was there.
  std::string tmp;
  do {
    tmp = root + ".partial-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
  } while (fs::exists(fs::symlink_status(tmp, ec)));
  const std::string cleanTarget = target.ends_with("/") ? target.substr(0, target.size() - 1) : target;
  try {
    fs::create_directories(tmp);
    for (const rt::Ref<rt::Anon>& e : entries ? entries->items() : std::vector<rt::Ref<rt::Anon>>{}) {
      if (!e || e->get(rt::Atom("data")).isNull() || e->get(rt::Atom("dataSize")).toInt() <= 0) continue;
      rt::String name = safeEntryName(e);
      if (name.isNull()) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: archive entry refused: " +
                                        std::string(textOf(e->get(rt::Atom("fileName"))).view()))));
        continue;
      }
      const fs::path file = fs::path(tmp) / std::string(name.view());
      fs::create_directories(file.parent_path());
      rt::Ref<rt::io::Bytes> bytes = entryBytes(e);
      platform::File::saveBytes(rt::String(file.string()), bytes);
    }
    if (fs::exists(fs::symlink_status(cleanTarget, ec))) {
      const std::string aside = root + ".replaced-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
      fs::rename(cleanTarget, aside);
      try {
        fs::rename(tmp, cleanTarget);
      } catch (...) {
        fs::rename(aside, cleanTarget, ec);
        throw;
      }
      fs::remove_all(aside, ec);
    } else {
      fs::create_directories(fs::path(cleanTarget).parent_path());
      fs::rename(tmp, cleanTarget);
    }
  } catch (...) {
    fs::remove_all(tmp, ec);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "import_fail");
    return false;
  }
  orvexfl::adv::ModHandler::reloadData();
  rt::Ref<orvexfl::adv::ModInfo> mod = orvexfl::adv::ModHandler::getModFromPath(rt::String(target));
  if (!mod || mod->error) {
    dropMessage("modio", "bad_mod");
    return false;
  }
  rt::Ref<orvex::common::MutableString> done = orvex::common::Lang::getText("modio", "import_mod");
  rt::String text = done ? textOf(done->getValue()) : rt::String();
  if (text.isNull() || text.view().empty()) text = rt::String("{modname}");
  dropMessage("modio", "import_mod", text.replace(rt::String("{modname}"), mod->name));
  return true;
}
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
  rt::String shown = rt::make<item::ItemMutable>(text, rt::String())->get().toStringOrNull();
  return shown.isNull() || shown.empty() ? fallback : shown;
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
  // 1-3: achievements, credits, object definitions (with the built-in blueprint).
  if (auto keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance)) keeper->reset();
  ui::Credits::reset();
  world::ObjectInfo::reset();
  world::ObjectInfo::loadInfo(rt::make<item::BlueprintInfo>());
  // 4.
  ColorInfo::reset();
  OffsetInfo::reset();
  npc::Quest::reset();
  item::CropInfo::reset();
  structure::Recipe::reset();
  structure::StructureInfo::reset();
  renderer::Parallax::reset();
  world::Element::reset();
  ui::StatusBars::reset();
  Skill::reset();
  world::Generate::reset();
  // 5.
  world::Area::reset();
  item::ItemInfo::reset();
  item::ItemCategory::reset();
  familiar::FamiliarType::reset();
  if (const rt::ClassInfo* scenes = laterClass("com.tamsinvoll.mining.effects.Scene"))
    if (scenes->findStatic(rt::Atom("reset"))) callStaticOf("com.tamsinvoll.mining.effects.Scene", "reset", {});
  world::Planet::reset();
  DifficultyMode::reset();
  DifficultyMode::load(nullptr);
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
      .staticMethod("titleScreen", &M::titleScreen)
      .staticMethod("showCredits", &M::showCredits)
      .staticMethod("gameOver", &M::gameOver)
      .method("exitGame", &M::exitGame)
      .staticMethod("stopServer", &M::stopServer)
      .staticMethod("clearAll", &M::clearAll)
      .staticMethod("isTitleScreen", &M::isTitleScreen)
      .staticMethod("promptSendReport", &M::promptSendReport)
      .staticMethod("newestSlot", &M::newestSlot)
      .staticMethod("freeSlot", &M::freeSlot)
      .staticMethod("startGame", &M::startGame)
      .staticMethod("saveGame", &M::saveGame)
      .staticMethod("saveAndQuit", &M::saveAndQuit)
      .staticMethod("quitGame", &M::quitGame)
      .staticField("joinRequests", &M::joinRequests)
      .staticField("loadSlot", &M::loadSlot);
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
  b.staticField("lastSaveTime", &M::lastSaveTime)
      .staticField("saveTime", &M::saveTime)
      .staticField("loadTime", &M::loadTime)
      .staticMethod("makeSave", &M::makeSave)
      .staticMethod("writeHeader", &M::writeHeader)
      .staticMethod("readHeader", &M::readHeader)
      .field("loadedState", &M::loadedState)
      .field("loadedArea", &M::loadedArea);
  // ==== end save-format ====
  // ==== slots ====
  b.staticField("slot", &M::slot)
      .staticField("onSaveMessage", &M::onSaveMessage)
      .staticMethod("setSlot", &M::setSlot, rt::opt(true))
      .staticMethod("getSlotHeader", &M::getSlotHeader)
      .staticMethod("delete", &M::remove)
      .staticMethod("deleteSave", &M::deleteSave)
      .staticMethod("exportSlot", &M::exportSlot)
      .staticMethod("importSlot", &M::importSlot)
      .staticMethod("save", &M::save);
  // ==== end slots ====
  // ==== loading ====
  b.staticMethod("getLocalPlayer", &M::getLocalPlayer)
      .staticMethod("getRemotePlayer", &M::getRemotePlayer)
      .staticMethod("getRemotePlayers", &M::getRemotePlayers)
      .staticMethod("getRemotePlayerNames", &M::getRemotePlayerNames)
      .staticMethod("getPlayerNames", &M::getPlayerNames)
      .staticMethod("getLocalName", &M::getLocalName)
      .method("getPlayerPos", &M::getPlayerPos)
      .staticMethod("onSailBoat", &M::onSailBoat)
      .staticValue("BACKUP_SUFFIX", Dynamic(rt::String(BACKUP_SUFFIX)))
      .staticMethod("backupSlotName", &M::backupSlotName)
      .method("loadData", &M::loadData)
      .method("load", &M::load, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .staticMethod("loadSave", &M::loadSave, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .staticMethod("prepareLoad", &M::prepareLoad)
      .staticMethod("_load", &M::_load)
      .method("_doLoad", &M::_doLoad)
      .staticMethod("doLoad", &M::doLoad)
      .staticMethod("setArea", &M::setArea, rt::opt(SAVE_VERSION), rt::opt(rt::Ref<rt::Object>()))
      .method("setPlayer", &M::setPlayer, rt::opt(false), rt::opt(true))
      .method("changePlayer", &M::changePlayer, rt::opt(false));
  // ==== end loading ====
  // ==== remote-players ====
  b.staticMethod("saveRemotePlayer", &M::saveRemotePlayer)
      .staticMethod("loadRemotePlayer", &M::loadRemotePlayer)
      .staticMethod("getVehicle", &M::getVehicle);
  // ==== end remote-players ====
  // ==== dropped-files ====
  b.staticField("importRoot", &M::importRoot)
      .staticField("maxArchiveBytes", &M::maxArchiveBytes)
      .staticField("maxEntryBytes", &M::maxEntryBytes)
      .staticField("maxTotalBytes", &M::maxTotalBytes)
      .staticField("onDropMessage", &M::onDropMessage)
      .staticField("onReplacePrompt", &M::onReplacePrompt)
      .staticField("onImportSave", &M::onImportSave)
      .staticMethod("dropFile", &M::dropFile)
      .staticMethod("importZip", &M::importZip)
      .staticMethod("doImportMod", &M::doImportMod);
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
  // ==== backgrounds ====
  b.staticMethod("addBG", &M::addBG)
      .staticMethod("switchBg", &M::switchBg)
      .staticMethod("setAmbient", &M::setAmbient)
      .staticMethod("setColorMatrix", &M::setColorMatrix)
      .staticMethod("showLight", &M::showLight)
      .method("getForcedTrack", &M::getForcedTrack);
  // ==== end backgrounds ====
}



