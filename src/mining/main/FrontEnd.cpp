// The game shell's front end: the splash, the title screen, the credits and
// the game-over screen, leaving a running game, clearing the screen, and the
// menus' ways into and out of a game (slots, saving when leaving, quitting).
#include "mining/Main.hpp"
#include "gog/GoGNetwork.hpp"

#include "gog/GoGAPI.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/GameOver.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/Application.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Bytes.hpp"

#include <limits>
#include <string>

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

namespace {

// The splash sprite while it is on show.
rt::WeakRef<lerps::LerpSprite> shownSplash;
// The application whose exit saves the running game (listened to once).
rt::WeakRef<platform::Application> exitListened;

void frontEndTrace(const std::string& text) { RT_TRACE(Dynamic(String(text))); }

// A text from outside (the command line) as it may go into the log: control
// characters replaced, at most 120 bytes.
std::string loggable(const String& text) {
  // A null text is logged as the word null. A cut text keeps its first 120 bytes and gains three
  // dots, so a 200-byte name is logged as 123 bytes.
  std::string s = text.isNull() ? std::string("null") : text.std();
  if (s.size() > 120) s = s.substr(0, 120) + "...";
  // The cast matters where char is signed: bytes from 0x80 up would count as negative, pass the
  // test below 0x20, and turn every non-ASCII letter into question marks.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

// Null stands for a null name, no store, no entry, or an entry that is not bytes. An entry of zero
// length still comes back as an object, which is why holdsSave and freeSlot judge it differently.
rt::Ref<rt::io::Bytes> slotBytes(const String& name) {
  auto saves = orvexfl::adv::AdvApp::saves;
  if (name.isNull() || !saves || !saves->exists(name)) return nullptr;
  return saves->get(name).as<rt::io::Bytes>();
}

bool holdsSave(const String& name) {
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  return bytes && bytes->length() > 0;
}

String slotName(int32_t index) { return String(std::string(Main::SLOT_PREFIX) + std::to_string(index)); }

// Called once a game has started or been saved, so a failing flush is only logged: the name stays
// in the settings in memory and the game goes on.
void rememberSlot(const String& name) {
  auto settings = orvexfl::adv::AdvApp::settings;
  if (!settings || name.isNull()) return;
  if (!settings->data) settings->data = rt::make<rt::Anon>();
  settings->data->set(rt::Atom(Main::LAST_SLOT), Dynamic(name));
  try {
    settings->flush();
  } catch (...) {
    frontEndTrace("Warning: the settings were not stored: " + rt::currentExceptionValue().toString().std());
  }
}

// Stops every live area of the local player (its own area first).
void stopAreas(const rt::Ref<rt::Object>& player) {
  // Needs the player while Main still holds it, so callers run this before exitGame, which sets
  // player to null.
  if (auto p = rt::as<Player>(player))
    if (p->areas) p->areas->destroy(p);
}

// Runs when the hold time is over. The fade, the achievements' init and a join from the command
// line all begin here; the last two do not wait for the fade, and they run even if the sprite is
// already gone.
void splashHeld(const rt::WeakRef<lerps::LerpSprite>& weak) {
  if (rt::Ref<lerps::LerpSprite> sprite = weak.lock())
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(0.0), Main::SPLASH_FADE, rt::fn([weak]() {
                   if (rt::Ref<lerps::LerpSprite> s = weak.lock()) orvexfl::OrvexFL::remove(s);
                 }));
  if (auto keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance)) keeper->init();
  const String connect = Main::__connect;
  // Position 0 makes rfind test the start only. For example "g*123" becomes the request "-connect
  // 123".
  if (!connect.isNull() && connect.length() >= 2 && connect.std().rfind("g*", 0) == 0)
    Main::requestJoin(String("-connect " + connect.std().substr(2)));
}

void listenForExit() {
  rt::Ref<platform::Application> app = platform::Application::current();
  // A second splash under the same application adds no second listener, which would save twice on
  // exit. The weak reference does not keep the application alive.
  if (!app || exitListened.lock() == app) return;
  exitListened = app;
  app->addEventListener(platform::Application::EXIT, rt::fn([]() { Main::onExit(); }));
}

}  // namespace

// ---- splash and screens --------------------------------------------------------------

void Main::splash() {
  listenForExit();
  auto sprite = rt::make<lerps::LerpSprite>();
  rt::Ref<platform::display::BitmapData> image;
  // A title image that throws leaves image null and takes the same plain black path as a missing
  // one, so start-up goes on either way.
  try {
    image = orvexfl::Assets::getBitmapData(String(TITLE_IMAGE));
  } catch (...) {
    frontEndTrace(std::string("Warning: the title image ") + TITLE_IMAGE +
                  " could not be read: " + rt::currentExceptionValue().toString().std());
  }
  if (image && image->get_width() > 0 && image->get_height() > 0) {
    auto bitmap = rt::make<platform::display::Bitmap>(image, String("auto"), true);
    // One factor for both axes keeps the proportions: an image of 1024 x 576 gets 0.25 and fills
    // 256 x 144.
    const double scale = 256.0 / image->get_width();
    bitmap->set_scaleX(scale);
    bitmap->set_scaleY(scale);
    sprite->addChild(bitmap);
  } else {
    frontEndTrace(std::string("The title image ") + TITLE_IMAGE + " is missing: the splash is plain");
    if (auto plain = orvexfl::Drawable::createOf(rt::make<orvexfl::SolidDrawableFactory>(0x000000)->create(256, 144),
                                                 0, 0))
      sprite->addChild(plain);
  }
  // The callback holds the sprite weakly, so a waiting hold does not keep a removed splash alive.
  const rt::WeakRef<lerps::LerpSprite> weak(sprite);
  sprite->lerp(rt::make<lerps::AlphaKeyframe>(1.0), SPLASH_HOLD, rt::fn([weak]() { splashHeld(weak); }));
  auto m = current();
  if (m && m->fullRes) m->fullRes->addDisplay(sprite, 0);
  rt::make<orvexfl::transition::Modal>(sprite, nullptr);
  shownSplash = sprite;
  // The title screen is built while the splash is still on show. Its clearAll empties the
  // container only, and the splash sits in fullRes, so it survives.
  titleScreen();
}

rt::Ref<lerps::LerpSprite> Main::splashSprite() {
  rt::Ref<lerps::LerpSprite> s = shownSplash.lock();
  // The sprite may outlive its removal while something else still refers to it, so having a parent
  // is what counts as being on show.
  return s && s->get_parent() ? s : nullptr;
}

void Main::titleScreen() {
  stopServer();
  auto m = current();
  // The areas have to be stopped before exitGame below lets go of the player they are reached
  // through.
  if (m) stopAreas(m->player);
  clearAll();
  if (auto box = getContainer()) box->addDisplay(rt::make<ui::TitleScreen>(), 0);
  if (m) m->exitGame();
  orvexfl::adv::sound::FadeMusic::set(String("title"), MUSIC_FADE, true);
  if (m) m->updatePlayer();
}

void Main::showCredits(const rt::Ref<rt::Object>& player, const Dynamic& value) {
  if (auto p = rt::as<Player>(player)) {
    p->onOverlap(nullptr, Dynamic());
    if (p->vehicle) p->vehicle->hideTooltip();
  }
  if (auto box = getContainer()) box->addDisplay(rt::make<ui::Credits>(rt::Ref<rt::Object>(box), value), 3);
}

void Main::gameOver() {
  clearAll();
  auto m = current();
  // Taken before exitGame clears m->player; this reference keeps the player alive for the GameOver
  // screen.
  rt::Ref<rt::Object> local = m ? m->player : nullptr;
  // Only a game played alone ends here. In a session the player, its areas and the connection
  // stay, and just the screen changes.
  if (!network::Server::instance && !network::Client::instance) {
    stopAreas(local);
    if (m) m->exitGame();
  }
  if (auto box = getContainer()) box->addDisplay(rt::make<ui::GameOver>(local), 0);
  orvexfl::adv::sound::FadeMusic::set(String("game_over"), MUSIC_FADE, false);
  if (m) m->updatePlayer();
}

// ---- leaving a game ----------------------------------------------------------------

void Main::exitGame() {
  state = nullptr;
  player = nullptr;
  remotePlayers = nullptr;
  world::Area::resetIds();
  if (rt::Ref<rt::Array<rt::Ref<orvexfl::InvokeLater>>> pending = invokes) {
    // The list is detached before the loop: a removeInvokeLater reached from destroy then finds no
    // list and returns, instead of splicing the array being walked and making the loop skip calls.
    invokes = nullptr;
    for (int32_t i = 0; i < pending->length(); ++i)
      if (rt::Ref<orvexfl::InvokeLater> call = pending->get(i)) call->destroy();
  }
  stopServer();
  // PVP is static and outlives the player, so without this reset it would carry over into the next
  // game.
  Player::PVP = false;
}

void Main::stopServer() {
  // The local reference keeps the server alive until stop returns, even if the static instance is
  // cleared meanwhile.
  if (rt::Ref<network::Server> host = network::Server::instance) host->stop();
  if (network::Client::instance) network::Client::stop();
  network::ChatWindow::clearAll();
}

void Main::clearAll() {
  currentAreaRenderer = nullptr;
  // This takes away the layers themselves along with what they show; setArea has to add them again
  // before it can show an area.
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

rt::Ref<orvexfl::adv::ModInfo> Main::coreModInfo() {
  rt::Ref<orvexfl::adv::ModInfo> core =
      ModHandler::modInfo ? ModHandler::modInfo->get(ModHandler::modKey(String("core"))) : nullptr;
  // Without an entry under the core key, the first mod whose path lies in the folder of coreFile
  // is taken. From "mods/core/a.xml" the folder is "mods/core/"; the slash at its end keeps
  // "mods/core2/" from matching.
  if (!core && ModHandler::mods && !ModHandler::coreFile.isNull()) {
    const std::string folder = ModHandler::coreFile.std().substr(0, ModHandler::coreFile.std().rfind('/') + 1);
    for (int32_t i = 0; i < ModHandler::mods->length() && !core; ++i) {
      rt::Ref<orvexfl::adv::ModInfo> mod = ModHandler::mods->get(i);
      if (mod && !mod->path.isNull() && mod->path.std().rfind(folder, 0) == 0) core = mod;
    }
  }
  return core;
}

void Main::promptSendReport(const rt::Ref<rt::Function>& upload) {
  auto m = current();
  if (!m || !m->fullRes) return;
  m->addChild(m->fullRes);
  rt::Ref<orvexfl::adv::ModInfo> core = coreModInfo();
  // The report is offered only if the core mod loaded without an error and both images below can
  // be read. Otherwise the prompt shows the load_fail text and gets no upload function.
  bool intact = core && !core->error;
  if (intact) {
    for (const char* image : {"data/ui/achievement_bg.png", TITLE_IMAGE}) {
      try {
        if (!orvexfl::Assets::getBitmapData(String(image))) intact = false;
      } catch (...) {
        intact = false;
      }
    }
  }
  auto text = orvex::common::Lang::getText(String("warning"), String(intact ? "send_bug_report" : "load_fail"));
  auto prompt = rt::make<ui::Prompt>(m->fullRes, text, intact ? upload : nullptr);
  m->fullRes->addDisplay(prompt, 2);
}

// ---- lobby join from the command line ---------------------------------------------

rt::Ref<rt::Array<String>> Main::joinRequests;

void Main::requestJoin(const String& request) {
  if (gog::GoGAPI::isLoggedIn) {
    joinLobby(request);
    return;
  }
  // Waits for the sign-in; a callback already waiting runs first.
  rt::Ref<rt::Function> before = gog::GoGAPI::onLoggedIn;
  // Each waiting request wraps the callback before it, so requests made before the sign-in are
  // joined in the order they came.
  gog::GoGAPI::onLoggedIn = rt::fn([before, request]() {
    if (before) before->call(rt::Args());
    joinLobby(request);
  });
}

void Main::joinLobby(const String& request) {
  if (!joinRequests) joinRequests = rt::make<rt::Array<String>>();
  joinRequests->push(request);
  gog::GoGNetwork::OnGameJoinRequested(request);
}

// ---- slots, starting, saving and quitting ------------------------------------------

rt::Ref<rt::Function> Main::loadSlot;

String Main::newestSlot() {
  auto settings = orvexfl::adv::AdvApp::settings;
  // The remembered slot wins if it still holds a save; otherwise the lowest-numbered slot with a
  // save is taken, whatever its age. A null string means there is none.
  if (settings && settings->data && settings->data->has(rt::Atom(LAST_SLOT))) {
    const String last = settings->data->get(rt::Atom(LAST_SLOT)).toStringOrNull();
    if (holdsSave(last)) return last;
  }
  for (int32_t i = 0; i < SLOT_COUNT; ++i)
    if (holdsSave(slotName(i))) return slotName(i);
  return String();
}

String Main::freeSlot() {
  // Stricter than holdsSave: a slot with a zero-length entry is not free, and neither is one whose
  // save was lost.
  for (int32_t i = 0; i < SLOT_COUNT; ++i)
    if (!slotBytes(slotName(i)) && !slotLost(slotName(i))) return slotName(i);
  return String();
}

void Main::startGame(const String& name) {
  if (name.isNull()) return;
  Dynamic result;
  bool failed = false;
  try {
    // A loadSlot function, when set, replaces the application's own load. With neither of them
    // result stays null, which counts as a failure like an exception does.
    if (rt::Ref<rt::Function> load = loadSlot)
      result = rt::callFunction(Dynamic(load), {Dynamic(name)});
    else if (auto m = current())
      result = m->load(name);
  } catch (...) {
    failed = true;
    frontEndTrace("The game of slot " + loggable(name) +
                  " could not be started: " + rt::currentExceptionValue().toString().std());
  }
  if (!failed && result.isNull()) frontEndTrace("The game of slot " + loggable(name) + " could not be started");
  if (failed || result.isNull()) {
    titleScreen();
    return;
  }
  // Reached only after a successful start, so a slot that fails to load never becomes the
  // remembered one.
  rememberSlot(name);
}

bool Main::saveGame() {
  auto m = current();
  if (!m || !m->player) return false;
  if (network::Client::instance) {
    // True here means that the request was passed on, not that anything was written.
    save(Dynamic(m->player));  // the host saves
    return true;
  }
  if (slot.isNull()) {
    frontEndTrace("Warning: the game has no slot to be saved into");
    return false;
  }
  // Holding the old bytes keeps their address in use, so a different pointer after the save proves
  // that a new object was stored, even one with equal contents.
  const rt::Ref<rt::io::Bytes> before = slotBytes(slot);
  // Leaving always writes, also within a second of an earlier save.
  const double kept = lastSaveTime;
  // Measured from minus infinity, the time since the last save exceeds any minimum gap.
  lastSaveTime = -std::numeric_limits<double>::infinity();
  save(Dynamic(m->player));
  const rt::Ref<rt::io::Bytes> after = slotBytes(slot);
  const bool wrote = after && after.get() != before.get();
  if (!wrote) {
    // Still minus infinity means save never set the time, so the earlier value is put back; a time
    // that save did set is kept.
    if (lastSaveTime == -std::numeric_limits<double>::infinity()) lastSaveTime = kept;
    return false;
  }
  rememberSlot(slot);
  return true;
}

void Main::saveAndQuit() {
  auto m = current();
  // A failed save keeps the player in the game instead of dropping the progress. Without a player
  // there is nothing to save and the title screen follows at once.
  if (m && m->player && !saveGame()) return;
  titleScreen();
}

void Main::quitGame() {
  if (rt::Ref<platform::Application> app = platform::Application::current()) {
    app->exit(0);
    return;
  }
  frontEndTrace("No application runs that could be ended");
}

void Main::onExit() {
  auto m = current();
  // After titleScreen the player is null, so an exit from the menus saves nothing.
  if (!m || !m->player) return;
  if (!saveGame()) frontEndTrace("Warning: the game was not saved on leaving");
}

}  // namespace mining
