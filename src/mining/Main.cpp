// The game's application class: its game-wide statics, its registration and
// its one binding table. Each concern has its own source (main/StartUp.cpp,
// main/Frame.cpp, main/DataKinds.cpp, main/Events.cpp, main/FrontEnd.cpp,
// main/Saves.cpp, main/Slots.cpp, main/Loading.cpp, main/RemotePlayers.cpp,
// main/DroppedFiles.cpp, main/Items.cpp, main/Clock.cpp, main/Reload.cpp,
// main/Background.cpp).
#include "mining/Main.hpp"

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Event.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining {

using rt::Dynamic;
using rt::String;

// The game-wide statics and their start values.
int32_t Main::PSCALE = 2;
// This start value stands both here and in boot(), as do those of the flags below, so a changed
// default must be changed in both places or a call to boot() brings the old one back. A data load
// may set this colour, and resetEntries puts it back before the next load, so that a reload does
// not inherit the colour of the earlier data.
int32_t Main::PROGRESS_COL = 0xFF9900;
bool Main::NO_COUNT = false;
bool Main::ALLOW_FLASH = true;
// The command line can override this through "-mp" and "-nomp", where the later option wins:
// "-nomp -mp" leaves it true. CommandLine::allowMultiplayer holds the same default for arguments
// that name neither.
bool Main::allowMultiplayer = true;
// Null means that no connection was asked for. Otherwise the text carries a prefix that tells the
// two kinds of request apart: "+connect_lobby 42" gives "l*42" and "-connect 42" gives "g*42".
rt::String Main::__connect;
bool Main::TOUCHSCREEN = false;
// changePlayer raises this flag for an unknown object id and prepareLoad clears it, so a failure
// in one game does not carry over into the next one loaded.
bool Main::error = false;
// setPlayer puts the earlier value of this flag back on every way out, failures included. Code
// that changes it around a player swap has to keep to the same rule.
bool Main::temporary_remove = false;
// The two fonts have no start value of their own: they are null until the construct phase of
// start-up fills them, so nothing may draw with them before that. boot() leaves them as they are.
rt::Ref<orvex::common::mutables::Mutable> Main::damageFont;
rt::Ref<orvex::common::mutables::Mutable> Main::healFont;
// The three factories are null until installSkins sets them, in a fixed order with the button
// factory of the application layer between icon_factory and window_factory. Widgets that rely on
// these skins must be built after that call.
rt::Ref<rt::Object> Main::label_factory;
rt::Ref<rt::Object> Main::icon_factory;
rt::Ref<rt::Object> Main::window_factory;
// Held as a plain rt::Object, so code that needs the renderer's own members has to cast it to
// AreaRenderer first. It is null while no area is shown, and clearAll drops it along with the
// contents of the container.
rt::Ref<rt::Object> Main::currentAreaRenderer;

// Puts the plain settings and flags back to their start values by assignment, so that a repeated
// call in the same process gives the same state as the first. It must run before applyCommandLine:
// run afterwards, it would wipe PSCALE, allowMultiplayer and __connect as read from the arguments.
// The fonts, the factories and currentAreaRenderer are not touched here and keep what they hold.
void Main::boot() {
  // This is also the default of CommandLine::pScale, and a refused argument leaves it standing:
  // "-pScale 9" lies outside 1..8, so the scale stays 2 and a line is logged. The C++ constructor
  // makes the framebuffer at this scale, so the final value has to be in place before then.
  PSCALE = 2;
  PROGRESS_COL = 0xFF9900;
  NO_COUNT = false;
  ALLOW_FLASH = true;
  allowMultiplayer = true;
  // A default-constructed String is the null string, the state in which no connection is
  // requested.
  __connect = String();
  TOUCHSCREEN = false;
  error = false;
  temporary_remove = false;
  // Null is the normal state before the first delayed call, so users of the list must test for it.
  // Only the reference to the list is dropped here; exitGame is the place where pending calls are
  // cancelled.
  invokes = nullptr;
}

// The application layer keeps the instance under its own base type, so the cast is what gives
// access to the game's members. It also succeeds for the program's document class, which derives
// from Main. The result is null while no application exists, and callers have to test it.
rt::Ref<Main> Main::current() { return rt::as<Main>(orvexfl::Application::instance); }

}  // namespace mining

// The quoted name is what the class is looked up by at run time, so it stays the same even if the
// C++ class is renamed or moved. The table below binds members by name in the same way: "delete"
// maps to remove, because delete is a C++ keyword. A member pointer carries no C++ default
// arguments, so rt::opt repeats them and must match the header: setSlot called with two arguments
// gets sync = true. EnterFrameHandler is not named in this macro and is added through
// b.implements.
RT_REGISTER(mining::Main, "com.tamsinvoll.mining.Main", orvexfl::adv::AdvApp)
void mining::Main::__reflect(rt::ClassBuilder<mining::Main>& b) {
  using M = mining::Main;
  // The empty list matches the constructor, which takes no arguments. Creation has two phases:
  // rt::create runs the C++ constructor and then construct(), so an object made without rt::create
  // would miss the second half of start-up.
  b.construct<>();
  // ==== reflect start-up ====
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
  // ==== end reflect start-up ====
  // ==== reflect frame-and-hooks ====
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
  // ==== end reflect frame-and-hooks ====
  // ==== reflect front-end ====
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
  // ==== end reflect front-end ====
  // ==== reflect data-kinds ====
  b.staticMethod("addActionEntries", &M::addActionEntries);
  // ==== end reflect data-kinds ====
  // ==== reflect named-events ====
  b.staticMethod("getEvent", &M::getEvent)
      .staticMethod("runEvent", &M::runEvent)
      .staticMethod("getProcedure", &M::getProcedure)
      .staticMethod("runProcedure", &M::runProcedure)
      .staticMethod("runNext", &M::runNext);
  // ==== end reflect named-events ====
  // ==== reflect save-format ====
  b.staticField("lastSaveTime", &M::lastSaveTime)
      .staticField("saveTime", &M::saveTime)
      .staticField("loadTime", &M::loadTime)
      .staticMethod("makeSave", &M::makeSave)
      .staticMethod("writeHeader", &M::writeHeader)
      .staticMethod("readHeader", &M::readHeader)
      .field("loadedState", &M::loadedState)
      .field("loadedArea", &M::loadedArea);
  // ==== end reflect save-format ====
  // ==== reflect slots ====
  b.staticField("slot", &M::slot)
      .staticMethod("setSlot", &M::setSlot, rt::opt(true))
      .staticMethod("getSlotHeader", &M::getSlotHeader)
      .staticMethod("delete", &M::remove)
      .staticMethod("deleteSave", &M::deleteSave)
      .staticMethod("exportSlot", &M::exportSlot)
      .staticMethod("importSlot", &M::importSlot)
      .staticMethod("save", &M::save);
  // ==== end reflect slots ====
  // ==== reflect loading ====
  b.staticMethod("getLocalPlayer", &M::getLocalPlayer)
      .staticMethod("getRemotePlayer", &M::getRemotePlayer)
      .staticMethod("getRemotePlayers", &M::getRemotePlayers)
      .staticMethod("getRemotePlayerNames", &M::getRemotePlayerNames)
      .staticMethod("getPlayerNames", &M::getPlayerNames)
      .staticMethod("getLocalName", &M::getLocalName)
      .staticMethod("myCreateFormattedText", &M::myCreateFormattedText)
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
  // ==== end reflect loading ====
  // ==== reflect remote-players ====
  b.staticMethod("saveRemotePlayer", &M::saveRemotePlayer)
      .staticMethod("loadRemotePlayer", &M::loadRemotePlayer)
      .staticMethod("getVehicle", &M::getVehicle);
  // ==== end reflect remote-players ====
  // ==== reflect dropped-files ====
  b.staticField("importRoot", &M::importRoot)
      .staticField("maxArchiveBytes", &M::maxArchiveBytes)
      .staticField("maxEntryBytes", &M::maxEntryBytes)
      .staticField("maxTotalBytes", &M::maxTotalBytes)
      .staticField("maxCompressedBytes", &M::maxCompressedBytes)
      .staticField("maxImportBytes", &M::maxImportBytes)
      .staticMethod("readImportText", &M::readImportText)
      .staticMethod("importSaveText", &M::importSaveText)
      .staticMethod("dropFile", &M::dropFile)
      .staticMethod("importZip", &M::importZip)
      .staticMethod("doImportMod", &M::doImportMod);
  // ==== end reflect dropped-files ====
  // ==== reflect item-helpers ====
  b.staticMethod("itemName", &M::itemName, rt::opt(rt::String()))
      .staticMethod("countMap", &M::countMap, rt::opt(rt::Dynamic()))
      .staticMethod("shuffle", &M::shuffle)
      .staticMethod("shuffleN", &M::shuffleN)
      .staticMethod("randInt", &M::randInt);
  // ==== end reflect item-helpers ====
  // ==== reflect clock ====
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
  // ==== end reflect clock ====
  // ==== reflect input ====
  // ==== end reflect input ====
  // ==== reflect reload ====
  b.staticMethod("resetEntries", &M::resetEntries)
      .method("reload", &M::reload)
      .staticMethod("resetAll", &M::resetAll)
      .staticMethod("applyOptionStatics", &M::applyOptionStatics)
      .staticField("optionReaders", &M::optionReaders)
      .method("additionalVars", &M::additionalVars)
      .method("updatePlayerVars", &M::updatePlayerVars)
      .method("updatePlayer", &M::updatePlayer)
      .staticMethod("updateDevVars", &M::updateDevVars)
      .staticMethod("getResource", &M::getResource, rt::opt(true))
      .staticMethod("getModFile", &M::getModFile);
  // ==== end reflect reload ====
  // ==== reflect backgrounds ====
  b.staticMethod("addBG", &M::addBG)
      .staticMethod("switchBg", &M::switchBg)
      .staticMethod("setAmbient", &M::setAmbient)
      .staticMethod("setColorMatrix", &M::setColorMatrix)
      .staticMethod("showLight", &M::showLight)
      .method("getForcedTrack", &M::getForcedTrack);
  // ==== end reflect backgrounds ====
}
