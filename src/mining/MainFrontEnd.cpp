// The game shell's front end: the splash, the title screen, the credits and
// the game-over screen, leaving a running game and clearing the screen.
#include "mining/Main.hpp"

#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Trace.hpp"

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

void Main::splash() {}

// Drops the references to the running game first, then cancels its delayed calls, and takes the
// network down through stopServer. PVP is cleared last, so the next game begins with it off.
void Main::exitGame() {
  state = nullptr;
  player = nullptr;
  remotePlayers = nullptr;
  world::Area::resetIds();
  if (rt::Ref<rt::Array<rt::Ref<orvexfl::InvokeLater>>> pending = invokes) {
    // The member is emptied before the walk, while the local reference keeps the list alive.
    // Whatever destroy does to invokes therefore cannot change the list being walked.
    invokes = nullptr;
    for (int32_t i = 0; i < pending->length(); ++i)
      if (rt::Ref<orvexfl::InvokeLater> call = pending->get(i)) call->destroy();
  }
  stopServer();
  Player::PVP = false;
}

// Server and client are tested separately, and with neither running only the chat is cleared. The
// lines are dropped whether or not a chat window exists.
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

// Looks at one place only: the first child of the container's first layer. A title screen anywhere
// else in the display tree does not count.
bool Main::isTitleScreen() {
  auto box = getContainer();
  // The count is tested before getChildAt(0), so an empty container answers false instead of being
  // indexed out of range.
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
  // A folder keeps its trailing slash: "data/core/mod.xml" gives "data/core/", so a mod under
  // "data/core2/" does not match. Without a slash, npos + 1 wraps to 0, the folder is empty and
  // the first mod with a path is taken.
  if (!core && ModHandler::mods) {
    const std::string folder = ModHandler::coreFile.std().substr(0, ModHandler::coreFile.std().rfind('/') + 1);
    for (int32_t i = 0; i < ModHandler::mods->length() && !core; ++i) {
      rt::Ref<orvexfl::adv::ModInfo> mod = ModHandler::mods->get(i);
      if (mod && !mod->path.isNull() && mod->path.std().rfind(folder, 0) == 0) core = mod;
    }
  }
  // A missing core record counts the same as one that carries an error.
  bool intact = core && !core->error;
  if (intact) {
    for (const char* image : {"data/ui/achievement_bg.png", "data/ui/title_full.jpg"}) {
      // An image that throws while loading is treated like one that comes back null, so the prompt
      // still appears.
      try {
        if (!orvexfl::Assets::getBitmapData(String(image))) intact = false;
      } catch (...) {
        intact = false;
      }
    }
  }
  auto text = orvex::common::Lang::getText(String("warning"), String(intact ? "send_bug_report" : "load_fail"));
  // The upload function is handed on only with the "send_bug_report" text; with "load_fail" the
  // prompt gets null.
  auto prompt = rt::make<ui::Prompt>(text, intact ? upload : nullptr);
  m->fullRes->addDisplay(prompt, 2);
}

rt::Ref<rt::Function> Main::onGameOver;

// A set onGameOver replaces the default entirely: it is called without arguments and the trace is
// skipped.
void Main::gameOver() {
  if (onGameOver) {
    rt::callFunction(rt::Dynamic(onGameOver), {});
    return;
  }
  RT_TRACE(Dynamic(String("The game-over screen is not available yet")));
}

}  // namespace mining
