// The game shell's start-up: the command line, the application layer's
// construction, the second construction phase (hooks, fonts, stored slots,
// controller, options, data load, sound start, dropped files, difficulty) and
// the join to the stage.
#include "mining/Main.hpp"

#include "gog/GoGAPI.hpp"
#include "gog/GoGNetwork.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/main/Internal.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/Server.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Settings.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Application.hpp"
#include "platform/System.hpp"
#include "controls/Slider.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/MyButtonFactory.hpp"
#include "mining/ui/MySliderUI.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvexfl/Application.hpp"
#include "platform/app/FileDropEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace mining {

using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;
using main_detail::trace;
using main_detail::fn;
using main_detail::intValue;

namespace {

// Steps 1 to 3, run before the application layer is built (it takes the
// pixel scale the command line may set).
const char* beforeBase() {
  // Comes before registerAll(), so the server's port and player limit already hold the command
  // line's values when registration runs.
  Main::applyCommandLine(platform::System::args());
  network::Server::registerAll();
  return Main::PRODUCT;
}

}  // namespace

// Works on a copy of `defaults` and writes no static state, so a caller can parse without applying
// anything; applyCommandLine() does the applying. An option that is absent or refused keeps its
// default, and a word that matches no option is passed over without a note. `log` may be null, in
// which case the refusals go unreported.
Main::CommandLine Main::readCommandLine(const std::vector<String>& args, const CommandLine& defaults,
                                        std::vector<std::string>* log) {
  CommandLine c = defaults;
  auto note = [&](const std::string& line) {
    if (log) log->push_back(line);
  };
  // Takes `i` by reference and consumes the following word even when it is refused, so a bad value
  // is never matched as an option itself. For "-port 70000 -nomp", `i` moves from 0 to 1, 70000
  // exceeds 65534, the port keeps its default with a note, and the loop goes on at "-nomp".
  auto number = [&](size_t& i, const char* name, int32_t low, int32_t high, int32_t& target) {
    const bool has = i + 1 < args.size();
    String text = has ? args[i + 1] : String();
    if (has) ++i;
    int32_t v = 0;
    // A missing value and an unreadable one share this branch, and `has` picks the wording.
    // `target` is still untouched here, so the note can print the value that stays in force.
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
  // The three connect options write the same field, so the last one given wins. The prefix records
  // which option it was: "-connect 12" yields "g*12", "+connect_lobby 12" yields "l*12", and
  // "+connect 12" stays "12". The word itself isn't checked.
  auto connect = [&](size_t& i, const char* name, const char* prefix) {
    // Without this test, args[++i] below would read past the end of the vector when the option is
    // the last word.
    if (i + 1 >= args.size()) {
      note(std::string(name) + ": value missing; ignored");
      return;
    }
    c.connect = String(prefix) + args[++i];
  };
  // Words are handled left to right and later ones override earlier ones: "-mp -nomp" ends with
  // multiplayer off. The helpers advance `i` themselves over the value they take.
  for (size_t i = 0; i < args.size(); ++i) {
    // A null argument becomes an empty string, which matches none of the options.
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

// The current settings serve as the defaults, so writing every field back at the end changes just
// those that the command line set to an accepted value. A new option needs its line in both
// halves: left out of the first, its setting would be overwritten with the struct's own initial
// value.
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

// Replaces deflated slots by their inflated bytes in the in-memory map alone; the data held by the
// store behind it isn't written here.
void Main::inflateSlots() {
  rt::Ref<rt::DynStringMap> slots = AdvApp::saves;
  if (!slots) return;
  // The key list is copied first, so the set() calls in the loop don't disturb the walk over the
  // map.
  const std::vector<String> keys = slots->keys();
  for (const String& key : keys) {
    rt::Ref<rt::io::Bytes> bytes = slots->get(key).as<rt::io::Bytes>();
    if (!bytes) continue;
    try {
      // When uncompress() throws, set() is never reached and the entry stays as it was. The try
      // block sits inside the loop, so one such slot doesn't keep the later ones from being
      // inflated.
      slots->set(key, Dynamic(rt::io::Zlib::uncompress(bytes)));
    } catch (...) {
      // Not deflated (an older slot): it keeps its bytes.
    }
  }
}

void Main::readOptions(const rt::Ref<rt::Object>& data) { ui::Settings::readOptions(data); }

void Main::installSkins() {
  label_factory = rt::make<ui::LabelFactory>(false);
  icon_factory = rt::make<ui::LabelFactory>(true);
  orvexfl::Application::button_factory = rt::make<ui::MyButtonFactory>();
  window_factory = rt::make<ui::WindowFactory>();
  // One ScrollbarUI instance serves both the scrollbars and the slider skin, so it has to exist
  // before MySliderUI is made.
  auto scrollbars = rt::make<ui::ScrollbarUI>();
  controls::scroll::Scrollbar::ui = scrollbars;
  controls::Slider::ui = rt::make<ui::MySliderUI>(scrollbars);
}

// Runs the numbered steps in order inside one try block: an exception in any of them skips all the
// steps after it. Hooks and listeners are set before the data load, so whatever that load triggers
// finds them in place.
void Main::construct() {
  try {
    // 4-5: the console's report prompt and the pause test.
    orvexfl::DeveloperConsole::promptSendReport = fn([](rt::Args a) {
      promptSendReport(rt::arg(a, 0).as<rt::Function>());
      return Dynamic();
    }, 1);
    orvexfl::OrvexFL::isPaused = fn([](rt::Args) { return Dynamic(isPaused()); }, 0);
    // 6: recipes settle the item requirements read before their items and
    // resolve their created items after every data load.
    static const rt::Ref<rt::Function> fixCreates = fn([](rt::Args) {
      item::Recipe::settleRequirements();
      npc::Quest::settleRequirements();
      item::Recipe::fixCreates();
      return Dynamic();
    }, 1);
    // Registered ahead of ModHandler::loadData() below, so a "reload" event raised during that
    // first load reaches it too.
    ModHandler::dispatcher->addEventListener(rt::Atom("reload"), fixCreates);
    // 7-8: the fonts of floating damage and heal numbers.
    damageFont = rt::make<orvex::common::mutables::Mutable>();
    healFont = rt::make<orvex::common::mutables::Mutable>();
    damageFont->set(Dynamic(orvex::common::Lang::getFontCached(String("data/fonts/damage.fnt"))));
    healFont->set(Dynamic(orvex::common::Lang::getFontCached(String("data/fonts/heal.fnt"))));
    // 9-11: the widget skins, right after the fonts.
    installSkins();
    // Formatted tooltips show the game's markup (after the skins).
    orvexfl::ui::FormattedTooltip::createFormattedText =
        rt::fn([](int32_t width, int32_t align) { return myCreateFormattedText(width, align); });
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
    // The lobby service and the exit hook depend on a successful init, so shutdown() isn't
    // registered for an SDK that didn't start.
    if (gog::GoGAPI::init(gog::GoGAPI::clientId(), gog::GoGAPI::clientSecret(), adder)) {
      // The lobby service; the shutdown below stops it with the SDK.
      gog::GoGNetwork::init();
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
    // This sequence doesn't call splash() directly; it is handed to the sound manager as the
    // callback of its start.
    auto ready = fn([](rt::Args) {
      splash();
      return Dynamic();
    }, 0);
    orvexfl::adv::sound::SoundManager::init(AdvApp::settings, ready);
    world::ObjectInfo::loadInfo(rt::make<world::BlueprintInfo>());
    // 21: the cloud-save service.
    network::CloudSaves::init();
    // 22: dropped files.
    if (auto app = platform::Application::current())
      app->addEventListener(platform::Application::DROP_FILE, fn([](rt::Args a) {
                              // An event of another type gives a null reference here and is
                              // ignored.
                              if (auto e = rt::arg(a, 0).as<platform::app::FileDropEvent>()) dropFile(e->path);
                              return Dynamic();
                            }, 1));
    // 23: the stored difficulty mode.
    ui::Settings::readDifficulty();
    // 24: the mod-service session (without the bridge library it has no instance).
    rt::make<mods::ModIO>();
  } catch (...) {
    // With no handler installed, the exception goes on to the caller. Otherwise the handler
    // receives it and construct() returns normally, though the remaining steps haven't run.
    if (!rt::EventDispatcher::criticalError) throw;
    // Kept in a named local because rt::Args is given its address, which must stay valid for the
    // whole call.
    const Dynamic e = rt::currentExceptionValue();
    rt::EventDispatcher::criticalError->call(rt::Args(&e, 1));
  }
}

void Main::init(const rt::Ref<rt::Event>& event) {
  AdvApp::init(event);
  // fullRes is made late in construct(), so it can still be null if an earlier step failed and the
  // error handler returned.
  if (fullRes) addChildAt(fullRes, 1);
  // Registers a plain pointer to this object, which must therefore outlive its registration.
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

rt::Ref<orvexfl::FormattedText> Main::myCreateFormattedText(int32_t width, int32_t align) {
  return rt::make<ui::MyFormattedText>(width, true, rt::String(), align);
}

}  // namespace mining
