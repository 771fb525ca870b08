#pragma once
// The game's application class: the one object that starts the game, runs
// its frame, pause and clock, knows every data kind and owns the saves. It
// sits on the adventure-application layer (orvexfl::adv::AdvApp) and is a
// display object on the stage; the program's document class derives from it.
//
// The class keeps one header, in sections, one per concern, and one source
// per concern: main/StartUp.cpp, main/Frame.cpp (frame and hooks),
// main/DataKinds.cpp, main/Events.cpp (named events), main/FrontEnd.cpp (splash,
// title, credits, game over, leaving a game), main/Saves.cpp (save format),
// main/Slots.cpp, main/Loading.cpp (loading a game, switching area and player,
// player lookups), main/RemotePlayers.cpp, main/DroppedFiles.cpp, main/Items.cpp
// (item helpers), main/Clock.cpp, main/Reload.cpp and main/Background.cpp (skies,
// ambient light, colour matrix, forced music). Main.cpp holds the game-wide
// statics, the registration and the one binding table; main/Internal.hpp the
// helpers several sources share.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "lerp/LerpSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/FormattedText.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::adv {
class ModInfo;
}
namespace orvex::renderer {
class Color;
}
namespace mining::renderer {
class AreaRenderer;
class Parallax;
}  // namespace mining::renderer

namespace mining {

class Main : public orvexfl::adv::AdvApp, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(Main)

  Main();
  // The second construction phase (rt::create runs it after the C++ constructor).
  void construct();
  // ==== start-up ====
  // Start-up. The C++ constructor runs steps 1 to 3 (game_time -1, the
  // command line, the network event registry) and the application layer
  // (step 11: product name, "data/fonts/font.fnt", 256 x 144, key centre
  // (16, 16), no smoothing, a framebuffer at PSCALE); `construct` runs the
  // remaining steps inside one guard whose failures go to the critical-error
  // hook (rethrown while none is installed):
  //  4 the console's report prompt, 5 the pause test, 6 on every data
  //  "reload": the recipe and quest item requirements settled (Recipe /
  //  Quest.settleRequirements), then Recipe.fixCreates, 7-8 damageFont / healFont, 12 the stored slots
  //  inflated, 13 whole-pixel position keyframes, 15 the controller with its
  //  tap / press / release listeners and the achievements, 16 the data-kind
  //  and reset hooks, 17 the gameplay options, 18 the GOG Galaxy start,
  //  19 fullRes, 20 the data load, the sound start (ready callback `splash`)
  //  and the built-in blueprint definition, 22 dropped files, 23 the stored
  //  difficulty mode.
  static constexpr const char* PRODUCT = "Cragmere";

  // The options read from the command line.
  struct CommandLine {
    int32_t pScale = 2;
    int32_t port = 16124;
    int32_t maxPlayers = 4;
    bool allowMultiplayer = true;
    rt::String connect;
  };
  // Reads the arguments (program name excluded) over `defaults`: "+connect",
  // "+connect_lobby" ("l*" + value), "-connect" ("g*" + value), "-max_players",
  // "-mp", "-nomp", "-pScale", "-port". Names match exactly; other arguments
  // are skipped; a value option takes the next argument; a later option wins.
  // Integers: decimal or "0x" hexadecimal at the start of the text. A value
  // that is missing, not a number, or out of range ("-pScale" 1..8, "-port"
  // 1..65534, "-max_players" at least 1) keeps the default and adds a line to
  // `log`; so does a connection option without a value.
  static CommandLine readCommandLine(const std::vector<rt::String>& args, const CommandLine& defaults,
                                     std::vector<std::string>* log = nullptr);
  // Reads the process arguments into PSCALE, __connect, allowMultiplayer and
  // the session's MAX_PLAYERS and PORT, logging each refused value.
  static void applyCommandLine(const std::vector<rt::String>& args);

  // Step 12: every slot of AdvApp.saves whose bytes inflate (zlib) is
  // replaced by the inflated bytes; others keep theirs.
  static void inflateSlots();
  // Step 17: the gameplay options of a settings record, each applied only
  // when the record has its key.
  static void readOptions(const rt::Ref<rt::Object>& data);
  // Installs the widget skins, in this order: label_factory, icon_factory,
  // Application.button_factory, window_factory, Scrollbar.ui, Slider.ui.
  static void installSkins();

  // The running application object, or null.
  static rt::Ref<Main> current();
  // The statics' start values.
  static void boot();

  static int32_t PSCALE;
  static int32_t PROGRESS_COL;
  static bool NO_COUNT;
  static bool ALLOW_FLASH;
  static bool allowMultiplayer;
  static rt::String __connect;
  static bool TOUCHSCREEN;
  static bool error;
  static bool temporary_remove;
  static rt::Ref<orvex::common::mutables::Mutable> damageFont;
  static rt::Ref<orvex::common::mutables::Mutable> healFont;
  static rt::Ref<rt::Object> label_factory;
  static rt::Ref<rt::Object> icon_factory;
  static rt::Ref<rt::Object> window_factory;
  static rt::Ref<rt::Object> currentAreaRenderer;

  // The local player's game state and the local player (null outside a game).
  rt::Ref<rt::Object> state;
  rt::Ref<rt::Object> player;
  // The 256 x 144 layer above the game screen (splash, error prompts).
  rt::Ref<orvexfl::ContainerSprite> fullRes;
  // The remote players of a multiplayer game by name; null outside one.
  rt::Ref<rt::DynStringMap> remotePlayers;
  // Time of day in hours; -1 while no game has run.
  double game_time = -1;

  void init(const rt::Ref<rt::Event>& event) override;
  // ==== end start-up ====

  // ==== frame-and-hooks ====
  // Layers of the application container: 0 the world and the full screens,
  // 2 or 3 the windows, 3 the credits, 4 the transitions.
  static constexpr int32_t TRANSITION_LAYER = 4;

  // The world is paused when no session (hosted or joined) runs and a
  // window is open.
  static bool isPaused();
  bool __isPaused() override;
  // 3 when the container has more than two layers and layer 2 is hidden, else 2.
  int32_t getUILayer() override;
  int32_t getTransitionLayer() override;
  // A console line: with a local player, a trimmed line starting with "<"
  // gives a function that runs it as an event script for the player;
  // anything else goes to the application layer's handler.
  rt::Dynamic handleAction(const rt::String& command, const rt::Ref<rt::DynStringMap>& vars,
                           const rt::Dynamic& item) override;
  // The raw shift key changes nothing: the walk action is the game's shift.
  void handleShift(bool down) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void resize(const rt::Ref<rt::Event>& event) override;
  // Per frame (not paused): the player's paused flag follows the open
  // windows; the clock advances by delta / 1500 hours unless joined.
  void enter_frame(double delta) override;
  // The application layer's script variables, then the game's vocabulary
  // (main/ScriptVars.cpp): definition lookups, classes, integer constants,
  // Main's statics, library functions and the shell's own functions
  // ("reloadData", "runProcedure", "learnRecipe", listener counts, ...).
  void additionalVars(const rt::Ref<rt::DynStringMap>& vars) override;
  // Binds the local player into vars (a fresh map when null) and returns it.
  rt::Ref<rt::DynStringMap> updatePlayerVars(const rt::Ref<rt::DynStringMap>& vars) override;
  // The developer console's variables follow the local player.
  void updatePlayer() override;
  // Binds the local player into vars, or removes the player-bound names
  // without one; returns the local player (null without a game).
  static rt::Ref<rt::Object> updateDevVars(const rt::Ref<rt::DynStringMap>& vars);

  // Controller actions: "mute", "chat", "cancel" on tap; "walk" held.
  void onKey(const rt::Ref<rt::Event>& e);
  void onKeyDown(const rt::Ref<rt::Event>& e);
  void onKeyUp(const rt::Ref<rt::Event>& e);

  // Installs a settings record and re-applies every setting from it.
  static void updateSettings(const rt::Ref<rt::Object>& data);

  // Pending delayed calls; null until the first and after exitGame.
  static rt::Ref<rt::Array<rt::Ref<orvexfl::InvokeLater>>> invokes;
  static void addInvokeLater(const rt::Ref<orvexfl::InvokeLater>& call);
  static void removeInvokeLater(const rt::Ref<orvexfl::InvokeLater>& call);

  // round(1 / scaleX) of the container's first layer (1 with none).
  static int32_t getGameScale();
  // The first two layers scaled by 1 / scale (only with more than one layer).
  static void setGameScale(double scale);
  static void setGameSpeed(double speed);
  static rt::Ref<orvexfl::ContainerSprite> getContainer();
  // The formatted text of formatted tooltips: a wrapping game markup text
  // (mining::ui::MyFormattedText) of that width and alignment, no text yet.
  static rt::Ref<orvexfl::FormattedText> myCreateFormattedText(int32_t width, int32_t align);
  static void showUI(bool visible);
  static void layersBelowVisible(int32_t layer, bool visible);
  static void closeWindows(const rt::Ref<rt::Function>& onComplete);
  static bool allowFlash();
  // ==== end frame-and-hooks ====

  // ==== front-end ====
  // The screens outside play (main/FrontEnd.cpp) and the ways out of a game.
  // Layers of the application container used here: 0 the title and game-over
  // screens, 2 the in-game menu, 3 the credits; fullRes layer 0 the splash,
  // layer 2 the error prompt.
  static constexpr const char* TITLE_IMAGE = "data/ui/title_full.jpg";
  // Frames the splash image holds, then frames it fades out.
  static constexpr int32_t SPLASH_HOLD = 60;
  static constexpr int32_t SPLASH_FADE = 60;
  // Frames of the music cross-fades to "title" and "game_over".
  static constexpr int32_t MUSIC_FADE = 60;
  // The settings key naming the slot the title menu continues: the slot of
  // the game last started or continued from a menu, which is also the slot
  // every save of that game writes.
  static constexpr const char* LAST_SLOT = "last_slot";
  // Slot names are SLOT_PREFIX followed by 0 .. SLOT_COUNT - 1.
  static constexpr const char* SLOT_PREFIX = "slot";
  static constexpr int32_t SLOT_COUNT = 10;

  // The sound manager's ready callback (runs once): the title image (or, when
  // it cannot be read, a plain black splash and a log line) on fullRes,
  // held, then faded out under a modal transition; the title screen built
  // underneath. After the hold: the best scores of the slots go to the
  // leaderboards, and a "-connect" lobby request is passed on. It also starts
  // listening for the application's exit, which saves a running game first.
  static void splash();
  // The splash sprite while it shows, else null.
  static rt::Ref<lerps::LerpSprite> splashSprite();
  // Ends any game and shows the title screen with the "title" music.
  static void titleScreen();
  // The credits roll on layer 3 for the player (or null); `value` is handed
  // to the credits unchanged.
  static void showCredits(const rt::Ref<rt::Object>& player, const rt::Dynamic& value);
  // The game-over screen: a multiplayer session keeps the player and the
  // game; a single-player game is ended first.
  static void gameOver();
  // Ends the running game: no player, state or remote players, fresh id
  // registries, pending delayed calls cancelled, no session, no PvP.
  void exitGame();
  // Stops the hosted or joined session and drops the chat lines.
  static void stopServer();
  // No area renderer, an empty application container, the console window
  // closed at once.
  static void clearAll();
  // Whether the container's first layer shows the title screen.
  static bool isTitleScreen();
  // The console's report prompt: asks whether to send the report (warning
  // "send_bug_report") when the core data and the prompt's images are
  // intact, else tells that loading failed (warning "load_fail", no action).
  static void promptSendReport(const rt::Ref<rt::Function>& upload);
  // The core data's description: under the key "core", else the one read
  // from the core data's folder; null when there is none.
  static rt::Ref<orvexfl::adv::ModInfo> coreModInfo();

  // A lobby join request ("-connect " and the lobby): passed to the lobby
  // service at once when the GOG Galaxy user is signed in, else when the
  // sign-in succeeds.
  static void requestJoin(const rt::String& request);
  // Hands a join request to the lobby service (`GoGNetwork.OnGameJoinRequested`);
  // each request is also kept in `joinRequests`.
  static void joinLobby(const rt::String& request);
  static rt::Ref<rt::Array<rt::String>> joinRequests;

  // The slot "Continue" resumes: LAST_SLOT when it names a readable save,
  // else the first slot (by index) holding one; null when there is none.
  static rt::String newestSlot();
  // The first slot name without save bytes; null when all are used. A
  // damaged slot is not free (its bytes are kept).
  static rt::String freeSlot();
  // Starts the game of a slot from a menu (an empty slot is a new game):
  // records it as LAST_SLOT, then loads it. When the load gives no game or
  // fails, the failure is logged and the title screen comes back.
  static void startGame(const rt::String& slotName);
  // Loads a slot (tests replace it; null: the running Main's `load`).
  static rt::Ref<rt::Function> loadSlot;
  // Saves the running game into its slot when leaving (also within a second
  // of an earlier save); true when the slot was written (or, joined to a
  // host, the host was asked). False without a game or when the save
  // refused (its warning shows).
  static bool saveGame();
  // "Save and quit" of the in-game menu: saves, then the title screen; a
  // refused save keeps the game running.
  static void saveAndQuit();
  // Ends the program with exit code 0 (after the exit listeners ran).
  static void quitGame();
  // The application's exit: a running game is saved first.
  static void onExit();
  // ==== end front-end ====

  // ==== data-kinds ====
  // Adds the game's 35 data kinds to the loader's action map.
  static void addActionEntries(const rt::Ref<rt::DynStringMap>& map);
  // The element names, in registration order.
  static const std::vector<const char*>& dataKinds();
  // ==== end data-kinds ====

  // ==== named-events ====
  // False when the definition view plainly has no element called `name`
  // (told without allocating); true when it has one or cannot tell cheaply.
  static bool mayHaveEvent(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name);
  // The interpreter for the elements called `name` of a definition view,
  // or null (no such element, or a player other than the local one).
  static rt::Ref<rt::Object> getEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                                      const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& self,
                                      const rt::Ref<rt::Function>& onComplete,
                                      const rt::Ref<rt::DynStringMap>& vars);
  // Runs the named event; without one, calls onComplete (its result) or gives null.
  static rt::Dynamic runEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                              const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& self,
                              const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars,
                              const rt::Ref<rt::Function>& onStop);
  // A function running the procedure `name` of vars while a player is in vars' "area".
  static rt::Ref<rt::Function> getProcedure(const rt::Ref<rt::DynStringMap>& vars, const rt::String& name);
  // Runs the procedure on a copy of vars; false when name holds none.
  static rt::Dynamic runProcedure(const rt::Ref<rt::DynStringMap>& vars, const rt::String& name,
                                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Object>& player);
  // Runs the on-load scripts from `index` down to 0, each after the previous completed.
  static void runNext(const rt::Ref<rt::Object>& player, const rt::Ref<rt::DynStringMap>& vars, int32_t index);
  // ==== end named-events ====

  // ==== save-format ====
  // Save format: one byte array per save, written at SAVE_VERSION and read
  // back from OLDEST_SAVE_VERSION on. The player (a mining::Player), the game
  // state and the world objects write and read their own records; the
  // envelope, every length, end mark and version test is here. Writing checks everything it will write before the first
  // byte (a save never stops halfway and never holds bytes its reader refuses).
  static constexpr int32_t SAVE_VERSION = 81;
  static constexpr int32_t OLDEST_SAVE_VERSION = 11;
  static constexpr int32_t DEFAULT_GAME_HOUR = 6;
  static constexpr const char* BAD_SAVE_VERSION = "Bad save version.";
  static constexpr const char* NO_SAVE_DATA = "No save data.";
  static constexpr const char* AREA_CORRUPT = "Area Corrupt";
  static constexpr const char* OBJECT_CLASS = "com.tamsinvoll.mining.world.Object";
  static constexpr const char* STATE_CLASS = "com.tamsinvoll.mining.State";
  // Wall-clock seconds of the last header written; play seconds the loaded
  // save carried; wall-clock seconds at which the game was loaded or started.
  static double lastSaveTime;
  static double saveTime;
  static double loadTime;
  // The running application object (null when none runs).
  static rt::Ref<Main> running();
  static rt::Ref<rt::io::Bytes> makeSave(const rt::Dynamic& player, const rt::Ref<rt::DynStringMap>& remotePlayers,
                                         const rt::Ref<world::Area>& area);
  static void writeHeader(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& player);
  // The header record {version, time, area, player, game_time, area_name}
  // (`version` is the caller's; the input stands just behind the version word).
  static rt::Ref<rt::Anon> readHeader(const rt::Ref<rt::io::Input>& in, int32_t version);
  // An input over a save (no bytes: NO_SAVE_DATA) and its checked version word.
  static rt::Ref<rt::io::BytesInput> openSave(const rt::Ref<rt::io::Bytes>& data);
  static int32_t readSaveVersion(const rt::Ref<rt::io::Input>& in);
  // Reads a whole save (throws on any failure): the player read, the area
  // it is in, the save's version and game hour. The game state read lands
  // in `state` and `loadedState`, the area in `loadedArea`, the remote
  // players in `remotePlayers`, the play time in `saveTime`.
  struct LoadedSave {
    rt::Dynamic player;
    rt::Ref<world::Area> area;
    int32_t version = SAVE_VERSION;
    double hour = DEFAULT_GAME_HOUR;
  };
  LoadedSave readSave(const rt::Ref<rt::io::Bytes>& data);
  // The body readers behind the header (version handling of the whole save).
  // Remote players go into `remote`; `grant` is the state readers' grant flag
  // (true only for the local player's own save being loaded).
  static rt::Ref<world::Area> readBody(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& player,
                                       const rt::Dynamic& state, const rt::Ref<rt::DynStringMap>& remote, bool grant);
  // readBody as a read that pauses after the state, after each remote player
  // and inside the area records (mining::Steps); the area lands in `*area`,
  // which must outlive it.
  static Steps readBodySteps(rt::Ref<rt::io::Input> in, int32_t version, rt::Dynamic player, rt::Dynamic state,
                             rt::Ref<rt::DynStringMap> remote, bool grant, rt::Ref<world::Area>* area);
  // One world-object record, through the world-object class.
  static void saveObject(const rt::Dynamic& object, const rt::Ref<rt::io::Output>& out);
  static rt::Dynamic loadObject(const rt::Ref<rt::io::Input>& in, int32_t version);
  // The state record of the loaded game and the area the player was in.
  rt::Dynamic loadedState;
  rt::Ref<world::Area> loadedArea;
  // ==== end save-format ====

  // ==== slots ====
  // Save slots: the in-memory slot map (AdvApp::saves) mirrored into the
  // "saves" store, headers for the slot lists, export and import as Base64.
  static constexpr const char* BAD_SAVE_VERSION_PREFIX = "Bad save version: ";
  // The slot the running game was loaded from and saves into (null: none).
  static rt::String slot;
  // Stores the bytes under the slot; false (and a warning, no cloud update)
  // when the store could not be written.
  static bool setSlot(const rt::String& slot, const rt::Ref<rt::io::Bytes>& bytes, bool sync = true);
  // The header record, true for an empty slot, false for an unreadable one
  // (also for a slot lost with a damaged store, which is logged).
  static rt::Dynamic getSlotHeader(const rt::String& slot);
  // While one is alive, getSlotHeader reads each slot's header once and
  // answers the same value again as long as the slot keeps the same bytes
  // (a slot list asks per row and per icon button). Scopes nest.
  // getSlotHeader without the scope's memory.
  static rt::Dynamic readSlotHeader(const rt::String& slot);
  class SlotHeaderScope {
   public:
    SlotHeaderScope();
    ~SlotHeaderScope();
    SlotHeaderScope(const SlotHeaderScope&) = delete;
    SlotHeaderScope& operator=(const SlotHeaderScope&) = delete;
    // How many headers have been read from bytes so far (all of the
    // program's run): what the memory saves shows in this count.
    static uint64_t reads();
  };
  // Whether the slot's save was lost when the "saves" store opened damaged
  // (and nothing has been stored into the slot since).
  static bool slotLost(const rt::String& slot);
  static bool remove(const rt::String& slot);
  static void deleteSave(const rt::String& slot, bool showMessage);
  static rt::String exportSlot(const rt::String& slot);
  // {version, data, header}, or null (logged) when the text is no readable save.
  static rt::Ref<rt::Anon> importSlot(const rt::String& text);
  // importSlot of the text of `source` (a file's path, "the cloud save of
  // slot 2"), which its one log line names when the text does not read.
  static rt::Ref<rt::Anon> importSlotFrom(const rt::String& text, const std::string& source);
  // The one log line of an import that did not read: "Warning: <source> was
  // not imported: <why>", both escaped and bounded (they come from outside).
  static void logRefusedImport(const std::string& source, const std::string& why);
  // The first half of importSlot: the export text's bytes and their save
  // version; throws when the text is no Base64 or no version this game reads.
  // It touches no state of the game, so a worker may run it.
  static rt::Ref<rt::io::Bytes> decodeExport(const rt::String& text, int32_t& version);
  // Its second half, on the main thread: the whole save read by checkSave,
  // then importSlot's record {version, data, header}, or null (logged) when
  // any part does not read.
  static rt::Ref<rt::Anon> importDecoded(const rt::Ref<rt::io::Bytes>& data, int32_t version,
                                         const std::string& source = "a save");
  // Reads a whole save of that version against scratch registries (the live
  // object, area and structure tables and the running game's state are put
  // back afterwards, nothing is granted) and returns its header; throws when
  // any part does not read.
  static rt::Ref<rt::Anon> checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version);
  // importDecoded with the whole read spread over frames: a slice a drain of
  // the main thread's queue (rt::MainThread), each slice at most
  // IMPORT_SLICE_RECORDS records and about IMPORT_SLICE_SECONDS long (at
  // least one record), the check's registries and state swapped in for each
  // (main::SaveCheck), so the frames in between run on the live game. `done`
  // gets importSlot's record, or null (logged) when any part does not read,
  // in the slice that ends the read. The first slice runs at the next drain.
  static void importDecodedApart(const rt::Ref<rt::io::Bytes>& data, int32_t version,
                                 std::function<void(const rt::Ref<rt::Anon>&)> done,
                                 const std::string& source = "a save");
  static int64_t IMPORT_SLICE_RECORDS;
  static double IMPORT_SLICE_SECONDS;
  // How many such reads are underway (begun, their record not yet handed
  // over, or their queued slice not yet dropped).
  static int32_t importsUnderway();
  // The player's save command.
  static void save(const rt::Dynamic& player);
  // ==== end slots ====

  // ==== loading ====
  // Loading a game (main/Loading.cpp). A save slot, or an empty one (a new
  // game), becomes the running game; the same area switch serves teleports
  // and vehicle interiors.
  //
  // loadData: leaves the running game, then reads the save; a damaged save
  // is logged, shown ("save_corrupt") and kept under the backup slot name
  // (the slot's name + BACKUP_SUFFIX, stored without cloud sync) and the
  // game goes on in the player's "start" area one tile above the origin
  // (null when there is none); no bytes start a new game from `info` or the
  // first new-game entry (null without one). The colours and offsets of the
  // character creation are copied into the player; then `_doLoad`, and the
  // movement hint for a new game. "No player found!" when no player results.
  rt::Dynamic loadData(const rt::Ref<rt::io::Bytes>& data, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                       const rt::Dynamic& info);
  static constexpr const char* BACKUP_SUFFIX = ".backup";
  // The slot a damaged save of `slotName` is kept in (null for no slot).
  static rt::String backupSlotName(const rt::String& slotName);
  // The player the save being read has given so far (null once loaded).
  rt::Dynamic lastReadPlayer;
  // Sets `slot` to the name and loads the slot map's bytes for it; the local
  // player, or null when no game could be started.
  rt::Dynamic load(const rt::String& slotName, const rt::Dynamic& colors = rt::Dynamic(),
                   const rt::Dynamic& offsets = rt::Dynamic(), const rt::Dynamic& info = rt::Dynamic());
  static rt::Dynamic loadSave(const rt::String& slotName, const rt::Dynamic& colors = rt::Dynamic(),
                              const rt::Dynamic& offsets = rt::Dynamic(), const rt::Dynamic& info = rt::Dynamic());
  // Stops the local player's live areas, leaves the running game, clears `error`.
  static void prepareLoad();
  // An input over save bytes (null bytes: NO_SAVE_DATA).
  static rt::Ref<rt::io::BytesInput> _load(const rt::Ref<rt::io::Bytes>& bytes);
  // Starts the game of an already read player in an area (steps after the read).
  rt::Dynamic _doLoad(const rt::Dynamic& player, const rt::Ref<world::Area>& area, double gameHour, int32_t version);
  static rt::Dynamic doLoad(const rt::Dynamic& player, const rt::Ref<world::Area>& area, double gameHour,
                            int32_t version);
  // Shows an area: rebuilds the container's five world layers (keeping a
  // sixth child), places the local player, builds the area renderer, the
  // darkness pass, the camera, the sky and the ambient tint.
  static void setArea(double scale, const rt::Ref<world::Area>& area, int32_t version = SAVE_VERSION,
                      const rt::Ref<rt::Object>& vehicleRenderer = nullptr);
  // Swaps the local player's object for another one in the same place. The
  // open-window count, `temporary_remove`, the area renderer's place and the
  // action flag are put back on every way out, failures included.
  void setPlayer(const rt::Dynamic& newPlayer, bool copyAppearance = false, bool notifySession = true);
  // A new player of the object definition `id` in the current player's
  // place; null without a current player, and null (logged "No Object
  // found: ", `error` set) for an unknown id. A definition that makes no
  // player throws and leaves the current player in place.
  rt::Dynamic changePlayer(const rt::String& id, bool copyAppearance = false);
  static rt::Ref<rt::Object> getLocalPlayer();
  static rt::Ref<rt::Object> getRemotePlayer(const rt::String& name);
  static rt::Dynamic getRemotePlayers();
  static rt::Dynamic getRemotePlayerNames();
  static rt::Ref<rt::Array<rt::String>> getPlayerNames();
  static rt::String getLocalName();
  // The local player's position in tiles, or null. The music asks for it on
  // every step, so the point handed out last is filled again when nothing
  // else holds it any more.
  rt::Ref<platform::geom::Point> getPlayerPos() override;
  rt::Ref<platform::geom::Point> lastPlayerPos;
  // Kept for scripts; does nothing.
  static void onSailBoat();
  // ==== end loading ====

  // ==== remote-players ====
  static void saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out);
  static rt::Dynamic loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                      int32_t version);
  // The vehicle with that definition id standing in the area at (x, y), as
  // the save's location tail stores positions (whole pixels); null when none.
  static rt::Dynamic getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y);
  // ==== end remote-players ====

  // ==== dropped-files ====
  // Dropped files: a ".zip" on the title screen is installed as a mod, any
  // other file (at most maxImportBytes) goes to the save import of the
  // options screen; elsewhere a drop only answers "import_save". Messages
  // are dialogues on layer 2 of the application's container, named
  // "<section>.<key>"; an imported mod of the same id asks "replace_mod" in a
  // prompt there (declining keeps the imported mod and imports nothing).
  static constexpr const char* IMPORT_FOLDER = "import/";
  // The folder imported mods are installed below ("import/" in the working folder).
  static rt::String importRoot;
  // Reading limits: the archive file, one inflated entry, all inflated
  // entries, all entries as stored.
  static int64_t maxArchiveBytes;
  static int64_t maxEntryBytes;
  static int64_t maxTotalBytes;
  static int64_t maxCompressedBytes;
  // The largest save file a drop or an import reads (64 MiB).
  static int64_t maxImportBytes;
  static void dropFile(const rt::String& path);
  // The whole file as text; throws when it cannot be read or is larger than
  // maxImportBytes (the caller answers "import_fail").
  static rt::String readImportText(const rt::String& path);
  // Hands an exported save's text to the options screen's import
  // (Options.importFile); "import_fail" while there is none.
  static void importSaveText(const rt::String& text);
  // The same for the text of the file `source`, which a failure's one log
  // line names.
  static void importSaveTextFrom(const rt::String& text, const std::string& source);
  static void importZip(const rt::String& path);
  // The archive's entries {fileName, rawName, dataSize, compressed, link,
  // archive, index}, listed without reading their contents (a `ZipArchive`
  // keeps them); throws "Bad archive <label>: …" on a damaged or oversized
  // archive and on entries that share bytes.
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> readZip(const rt::Ref<rt::io::Bytes>& bytes,
                                                       const rt::String& label = rt::String());
  // The entry's bytes, read from its archive now, inflated when stored
  // compressed (capped at the claimed size). A record a script built gives
  // its own {data, dataSize, compressed} the same way. Null without contents.
  static rt::Ref<rt::io::Bytes> entryBytes(const rt::Ref<rt::Anon>& entry);
  // The entry's path inside a mod folder ("\\" read as "/"), or null when it
  // is refused (NUL, absolute, drive, "..", empty, a link).
  static rt::String safeEntryName(const rt::Ref<rt::Anon>& entry);
  // Installs the entries into `folder` (null: a new folder); true on success.
  static bool doImportMod(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries, const rt::String& folder);
  // Shows the dialogue of a drop message: `text`, or the language text of
  // section and key when it is null.
  // Drop answers given so far (each dialogue of a drop counts one; without an application the answer is
  // logged instead).
  static int32_t dropAnswers;
  static void dropMessage(const rt::String& section, const rt::String& key, const rt::String& text = rt::String());
  // ==== end dropped-files ====

  // ==== item-helpers ====
  // The item's display name: the title of its definition's "name" attribute,
  // else the "item.names" text under that name (or the id); an unknown id
  // (logged as "No Item found: ", missing-definition flag raised) is read as
  // a title. The fallback when no text results.
  static rt::String itemName(const rt::String& id, const rt::String& fallback = rt::String());
  // The summed lengths of a map's list values, or the length of the list
  // under key; values that are no list count 0.
  static int32_t countMap(const rt::Dynamic& map, const rt::Dynamic& key = rt::Dynamic());
  // Shuffle in place with the standard random source.
  static void shuffle(const rt::Ref<rt::ArrayBase>& arr);
  static void shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n);
  // floor(a + (b - a) * r) for the standard r in [0, 1): a..b-1 for a < b.
  static int32_t randInt(int32_t a, int32_t b);
  // ==== end item-helpers ====

  // ==== clock ====
  double getGameTime();
  // Wraps t into [0, 24); the sky gets t as given. Nothing when t is the time now.
  void setGameTime(double t);
  static double _getGameTime();
  // At once (frames <= 0) or a fade through the shorter or given direction.
  static void __setGameTime(double time, int32_t frames = 0, bool forwards = true);
  // The script setter: tells the other players through the state's
  // "set_time", sets the local clock unless joined with a fade, and calls
  // onComplete when the fade's length has passed.
  static void _setGameTime(double time, double fade = 0, bool forwards = true,
                           const rt::Ref<rt::Function>& onComplete = nullptr);
  // Where a running fade is heading, wrapped; the time now without one.
  double getTargetTime();
  static bool isNight();
  // Sunlight at a tile row of an area: the sky's level times the depth fall-off.
  static double getSunlight(const rt::Ref<rt::Object>& area, double depth);
  // Today (local calendar) is month/day, or within `range` days of it.
  static bool isDate(int32_t month, int32_t day, int32_t range = 0);
  // Now is before 23:59:59 local time of that date.
  static bool beforeDate(int32_t month, int32_t day, int32_t year);
  // Wall-clock seconds since 1970 UTC.
  static double time();
  // Replaces the wall clock of isDate, beforeDate and time (seconds; tests).
  static double (*clock)();
  // ==== end clock ====

  // ==== input ====
  // ==== end input ====

  // ==== reload ====
  // Empties the game's data registries before the data is loaded again,
  // including what a load only ever sets (the fishing default, the
  // fuel-and-progress colour), so that a reload ends as a fresh start would.
  static void resetEntries();
  // The data loaded again. A running single-player game is kept: its areas
  // stopped, the game left, saved to memory and loaded back in the same
  // place with the new definitions. Without a game the open windows close.
  // Refused (silently) while a multiplayer session runs.
  void reload() override;
  // Clears the settings and saves stores and the slot map, re-applies every
  // setting from the empty store (options, option statics, difficulty,
  // controls, achievements, sound), signs out of the cloud saves and reloads
  // everything (ModHandler.reloadData, then `reload`).
  static void resetAll();
  // The statics the gameplay and interface options mirror, re-read from a
  // settings record: a key the record holds is applied as at start-up, a
  // missing one puts the static back to its default (the settings table's). Then every reader in
  // `optionReaders` is called with the record (options lists add theirs).
  // Start-up, downloaded settings (`updateSettings`) and `resetAll` use it.
  static void applyOptionStatics(const rt::Ref<rt::Object>& data);
  static rt::Ref<rt::Array<rt::Ref<rt::Function>>> optionReaders;
  static rt::String getResource(const rt::String& folder, const rt::String& path, bool check = true);
  // The first archive entry whose "fileName" is exactly "mod.xml", or null.
  static rt::Dynamic getModFile(const rt::Dynamic& entries);
  // ==== end reload ====

  // ==== backgrounds ====
  // The sky behind the area on show (main/Background.cpp): a sky definition
  // named by the area's "background" ("black": the renderer's plain
  // backdrop), darkened in a vehicle interior, pinned by the area's
  // "forceTime"; the ambient tint of the container's layers from index 2.
  // The new sky (or null with the backdrop) at the bottom of layer 0 of the
  // container; its top part on layer 1 outside vehicle interiors.
  static rt::Ref<renderer::Parallax> addBG(const rt::Ref<rt::DynStringMap>& vars,
                                           const rt::Ref<orvexfl::ContainerSprite>& container,
                                           const rt::Ref<renderer::AreaRenderer>& areaRenderer);
  // Takes the sky (or the backdrop) in use off the application container
  // and adds the renderer's own.
  static rt::Ref<renderer::Parallax> switchBg(const rt::Ref<rt::DynStringMap>& vars,
                                              const rt::Ref<renderer::AreaRenderer>& areaRenderer);
  // Tints the container's children from index 2 by 0.6 + 0.4 x colour x f,
  // f the renderer's depth fall-off (1 without a renderer). Nothing without
  // a local player or with layer 0 hidden. The sky calls it after every
  // change of its ambient colour.
  static void setAmbient(const rt::Ref<renderer::AreaRenderer>& areaRenderer,
                         const rt::Ref<orvex::renderer::Color>& color);
  // The application container's colour matrix: 16 reals row-major, or 20
  // (four rows of 4 factors and an offset; the offsets are dropped); null
  // clears it. Other lengths are logged and change nothing.
  static void setColorMatrix(const rt::Dynamic& matrix);
  // Shows or hides layer 1 of the container (when it has one).
  static void showLight(bool visible);
  // The track of the vehicle the local player rides, or null.
  rt::String getForcedTrack() override;
  // ==== end backgrounds ====
};

}  // namespace mining
