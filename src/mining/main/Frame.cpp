// The game shell's frame and hooks: the pause test, the layers, console
// lines, the per-frame clock step, the controller's keys, settings, delayed
// calls and the scale and visibility of the container's layers.
#include "mining/Main.hpp"

#include "controls/CEvent.hpp"
#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/main/Internal.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/Options.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/ui/Settings.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

#include <cmath>
#include <cstdint>

namespace mining {

using orvexfl::adv::AdvApp;
using rt::Dynamic;
using rt::String;
using main_detail::trace;
using main_detail::fn;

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

namespace {
// The local player's paused flag becomes whether a window is open now.
void followWindows(const rt::Ref<rt::Object>& local) {
  const bool windows = orvexfl::WindowCount::window_ct > 0;
  if (auto p = rt::as<Player>(local)) {
    if (auto paused = p->paused) {
      if (paused->get().toBool() != windows) paused->set(Dynamic(windows));
    }
  }
}
}  // namespace

Dynamic Main::handleAction(const String& command, const rt::Ref<rt::DynStringMap>& vars, const Dynamic& item) {
  rt::Ref<rt::Object> local = getLocalPlayer();
  const String line = command.isNull() ? command : rt::StringTools::trim(command);
  if (local && !line.isNull() && line.length() > 0 && line.view()[0] == '<') {
    return Dynamic(fn([line, local, vars](rt::Args) {
      // The line runs as the console closes, before the next frame would
      // find no window open: in a session the player would still count as
      // paused, and a paused player takes no damage. (A paused world runs
      // no frames and leaves the flag alone, and so does this.)
      if (!isPaused()) followWindows(local);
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
  followWindows(player);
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
    // Only for a player outside any area (between areas, or riding a vehicle
    // that is): in an area the HUD's own cancel opens the menu through the
    // player, so a second one here would stack two menus for one press.
    if (orvexfl::WindowCount::window_ct != 0 || !player || !container) return;
    rt::Ref<Player> local = rt::as<Player>(player);
    rt::Ref<world::BaseObject> who = local;
    if (rt::Ref<world::vehicle::Vehicle> v = local ? local->vehicle : nullptr) who = v;
    if (who && who->getArea()) return;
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
  // Downloaded settings bring their gameplay and interface options too.
  applyOptionStatics(AdvApp::settings->data);
  if (controls::Controller::instance && controls::Controller::instance->handler)
    controls::Controller::instance->handler->updateSettings();
  if (orvexfl::achievement::Achievements::instance) orvexfl::achievement::Achievements::instance->updateSettings();
  orvexfl::adv::sound::SoundManager::updateSettings();
  AdvApp::settings->flush();
}

void Main::addInvokeLater(const rt::Ref<orvexfl::InvokeLater>& call) {
  if (!call) return;
  // A delayed call made while this game acts (its input, its own scripts) is
  // still this game's action when it runs, frames later on the clock: it
  // runs with the action flag raised, as a transition's end or a deferred
  // script does, so the shared state it changes reaches the other games.
  // One made while a received network event is carried out stays as it is:
  // its effect is another game's, told by that game.
  if (orvexfl::TouchAdapter::__is_action_key && !network::event::NetworkEvent::handling && call->onComplete) {
    rt::Ref<rt::Function> later = call->onComplete;
    call->onComplete = rt::nativeFunction([later](rt::Args args) {
      orvexfl::transition::ActionKeyScope acting(true);
      return later->call(args);
    });
  }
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

}  // namespace mining
