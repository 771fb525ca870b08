#pragma once
// The game's application class: the one object that starts the game, runs
// its frame, pause and clock, knows every data kind and owns the saves. It
// sits on the adventure-application layer (orvexfl::adv::AdvApp) and is a
// display object on the stage; the program's document class derives from it.
//
// The class is written in sections, one per concern; each section keeps its
// declarations and definitions between its own markers.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

class Main : public orvexfl::adv::AdvApp {
 public:
  RT_CLASS(Main)

  Main();
  // The second construction phase (rt::create runs it after the C++ constructor).
  void construct();
  // ==== start-up ====
  // ==== end start-up ====

  // ==== frame-and-hooks ====
  static constexpr int32_t UI_LAYER = 1;
  static constexpr int32_t TRANSITION_LAYER = 2;
  int32_t getUILayer() override;
  int32_t getTransitionLayer() override;
  // ==== end frame-and-hooks ====

  // ==== front-end ====
  // ==== end front-end ====

  // ==== data-kinds ====
  // ==== end data-kinds ====

  // ==== named-events ====
  // ==== end named-events ====

  // ==== save-format ====
  // Save format: one byte array per save, written at SAVE_VERSION and read
  // back from OLDEST_SAVE_VERSION on. The player, the game state and the
  // world objects are reached by their class names (their own classes write
  // and read their records); the envelope, every length, end mark and version
  // test is here. Writing checks everything it will write before the first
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
  // Reads a whole save: the local player, or null when the load is abandoned
  // (the failure is logged). The game state read lands in `loadedState`, the
  // current area in `loadedArea`.
  rt::Dynamic loadData(const rt::Ref<rt::io::Bytes>& data, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                       const rt::Dynamic& info);
  // The body readers behind the header (version handling of the whole save).
  // Remote players go into `remote`; `grant` is the state readers' grant flag
  // (true only for the local player's own save being loaded).
  static rt::Ref<world::Area> readBody(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& player,
                                       const rt::Dynamic& state, const rt::Ref<rt::DynStringMap>& remote, bool grant);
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
  // Inflates every slot of the slot map that holds a zlib stream (as older
  // games stored them); a slot that does not inflate keeps its bytes. Start-up
  // runs it once after the stores are open.
  static void inflateSlots();
  // The header record, true for an empty slot, false for an unreadable one.
  static rt::Dynamic getSlotHeader(const rt::String& slot);
  static bool remove(const rt::String& slot);
  static void deleteSave(const rt::String& slot, bool showMessage);
  static rt::String exportSlot(const rt::String& slot);
  // {version, data, header}, or null (logged) when the text is no readable save.
  static rt::Ref<rt::Anon> importSlot(const rt::String& text);
  // Reads a whole save of that version against scratch registries (the live
  // object, area and structure tables and the running game's state are put
  // back afterwards, nothing is granted) and returns its header; throws when
  // any part does not read.
  static rt::Ref<rt::Anon> checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version);
  // The player's save command.
  static void save(const rt::Dynamic& player);
  // Where the save command's messages and sounds go (popups and sounds come
  // with the interface; until then they are logged): (section, key).
  static rt::Ref<rt::Function> onSaveMessage;
  // ==== end slots ====

  // ==== loading ====
  // ==== end loading ====

  // ==== remote-players ====
  // Remote players of a hosted game, by player name.
  rt::Ref<rt::DynStringMap> remotePlayers;
  static void saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out);
  static rt::Dynamic loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                      int32_t version);
  // The vehicle with that definition id standing in the area at (x, y), as
  // the save's location tail stores positions (whole pixels); null when none.
  static rt::Dynamic getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y);
  // ==== end remote-players ====

  // ==== dropped-files ====
  // Dropped files: a ".zip" on the title screen is installed as a mod, any
  // other file goes to the save import; messages are logged until the
  // dialogues come.
  static constexpr const char* IMPORT_FOLDER = "import/";
  // The folder imported mods are installed below ("import/" in the working folder).
  static rt::String importRoot;
  // Reading limits: the archive file, one inflated entry, all inflated entries.
  static int64_t maxArchiveBytes;
  static int64_t maxEntryBytes;
  static int64_t maxTotalBytes;
  static void dropFile(const rt::String& path);
  static void importZip(const rt::String& path);
  // The archive's entries {fileName, data, dataSize, compressed}; throws on a damaged archive.
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> readZip(const rt::Ref<rt::io::Bytes>& bytes);
  // The entry's bytes, inflated when stored compressed (capped).
  static rt::Ref<rt::io::Bytes> entryBytes(const rt::Ref<rt::Anon>& entry);
  // The entry's path inside a mod folder ("\\" read as "/"), or null when it
  // is refused (NUL, absolute, drive, "..", empty, a link).
  static rt::String safeEntryName(const rt::Ref<rt::Anon>& entry);
  static rt::Ref<rt::Anon> getModFile(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries);
  // Installs the entries into `folder` (null: a new folder); true on success.
  static bool doImportMod(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries, const rt::String& folder);
  // Messages of the drop handling: (section, key, text).
  static rt::Ref<rt::Function> onDropMessage;
  // Asks whether to replace an imported mod: (text, accept, decline); null declines.
  static rt::Ref<rt::Function> onReplacePrompt;
  // The save import of the options screen: (text); null logs and stops.
  static rt::Ref<rt::Function> onImportSave;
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
  // ==== end clock ====

  // ==== input ====
  // ==== end input ====

  // ==== reload ====
  // ==== end reload ====

};

}  // namespace mining
