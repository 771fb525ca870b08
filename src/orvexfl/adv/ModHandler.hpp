#pragma once
// The data loader: finds the core data and the mods, orders the enabled mods
// by their requirements and load-after wishes, runs each one's "init" block
// with the table of data kinds (the action map), and keeps the registries
// the loader itself fills. No instances; all state is static.
//
// A load (loadData): "data/core/mod.xml" first, then every "<dir>/mod.xml"
// one folder deep under each root of `modRoots` ("data/mods", "import", the
// application storage directory + ".modio/mods"), directory listings sorted
// by name so the order is the same on every machine. "data/ui/ui.xml" runs
// before the first mod. A mod folder or description that is a symbolic
// link leading out of its root (its folder) is skipped with a warning.
// Each description is read (ModInfo); a description whose mod key (below)
// an earlier one already has is refused ("Failed to load mod: <file>\nFile:
// <file>\nError: The mod name <name> is taken by the core data" or "... by
// the mod in <folder>"), so the core, read first, keeps its name and no mod
// takes over another's "{mod:...}" paths or getMod answers. For the same
// reason a description whose "init" block lies outside the description's
// folder (an include of another mod's file) is refused ("... Error: The
// init block of <name> lies outside its folder <folder>: <path>"). Those that
// `shouldEnable` accepts are queued. Passes over the queue load every mod
// whose requirements are loaded; strict passes also wait for the load-after
// wishes of enabled mods. Strict passes repeat while they load anything;
// when one loads nothing a relaxed pass (wishes ignored) follows, and when
// that loads anything strict passes resume, so the loop ends only with a
// relaxed pass that loads nothing. Mods left in the queue fail with
// "Failed to load mod: <name>\nMissing requirements: [a,b]". Then the
// stored "language" (or the first loaded language) is made current and
// "reload" is dispatched on `dispatcher`.
//
// Data kinds (createActionMap): fifteen engine kinds ("entry", "data",
// "onLoad", "lang", "font", "tilesheet", "tile", "autotile", "window",
// "animation", "volume", "sound", "soundSet", "music", "layers"), then the
// game's through `addActionEntries`, then kinds declared by "data"
// elements. A second definition of an id reports the kind's "Overwrite ...: "
// message and replaces the first; for "entry" elements and declared kinds
// the new definition takes the old one's place in the ordered list, so
// readers never see both.
//
// Views: makeXML / makeXML2 layer an element with "extends" over its base
// (XmlDual, or XmlDualReverse with extendAppend="true").
//
// Reload (reloadData): empties the fonts' values, resets the engine
// registries (language tables, tilesheets, tiles, autotiles, animations,
// layers, assets, sounds, music), the loader's own registries, calls
// `onReset`, loads again and refreshes the developer console's variables.
//
// Every static is reachable by name ("com.tamsinvoll.orvexfl.adv.ModHandler").
// Main thread only.
#include <optional>
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv {

class ModHandler : public rt::Object {
 public:
  RT_CLASS(ModHandler)

  // --- discovery and load order -------------------------------------------------------
  // Every description read in the current load, in discovery order.
  static rt::Ref<rt::Array<rt::Ref<ModInfo>>> mods;
  // The same by mod key (null until the first load); one mod per key.
  static rt::Ref<rt::StringMap<rt::Ref<ModInfo>>> modInfo;
  // Names (as written) of the mods loaded in the current load.
  static rt::Ref<rt::StringMap<bool>> enabled;
  // (ModInfo) -> Bool; defaultShouldEnable at start.
  static rt::Ref<rt::Function> shouldEnable;
  // The script variables of the current load (null while a load builds them).
  static rt::Ref<rt::DynStringMap> vars;
  // Dispatches "reload" after every load.
  static rt::Ref<rt::EventDispatcher> dispatcher;

  // The description file of the core data, the user interface file and the
  // folders scanned for mods (null: defaultRoots()). Tests point them elsewhere.
  static rt::String coreFile;
  static rt::String uiFile;
  static rt::Ref<rt::Array<rt::String>> modRoots;
  // "data/mods", "import", the storage directory + ".modio/mods".
  static rt::Ref<rt::Array<rt::String>> defaultRoots();

  static void loadData();
  // For loads without an application object (tools, tests, benchmarks): the
  // event scripts' hooks as the application layer sets them, resource paths
  // through AdvApp::getResource and every new variable map given addVars.
  static void installScriptHooks();
  static void loadMods(const rt::Ref<rt::Array<rt::String>>& files, const rt::Ref<rt::DynStringMap>& actionMap);
  static bool checkRequires(const rt::Ref<ModInfo>& mod, bool strict);
  static rt::Ref<rt::Array<rt::String>> missingRequires(const rt::Ref<ModInfo>& mod);
  static bool defaultShouldEnable(const rt::Ref<ModInfo>& mod);
  static bool modEnabled(const rt::String& name);
  static rt::Ref<ModInfo> getModInfo(const rt::String& name);
  // An iterator over a snapshot of `mods`.
  static rt::Dynamic getMods();
  static rt::Ref<ModInfo> getModFromPath(const rt::String& path);
  // Lower case, blanks as "_".
  static rt::String modKey(const rt::String& name);

  // --- data kinds ----------------------------------------------------------------------
  // The "entry" elements, one per id, in reading order.
  static rt::Ref<rt::Array<rt::Ref<rt::Xml>>> entries;
  // The "onLoad" blocks with their folders.
  static rt::Ref<rt::Array<rt::Ref<XmlPath>>> onLoad;
  // Declared kind -> id -> entry ({id, xml, ...}); null until the first one.
  static rt::Ref<rt::StringMap<rt::Ref<rt::DynStringMap>>> data;
  // Declared kind -> entries in reading order (one per id).
  static rt::Ref<rt::StringMap<rt::Ref<rt::DynArray>>> dataOrdered;
  // Window definitions by id; null until the first one.
  static rt::Ref<rt::StringMap<rt::Ref<IXml>>> windows;
  // (action map) -> nothing: adds the game's kinds.
  static rt::Ref<rt::Function> addActionEntries;
  // () -> nothing: resets the game's registries on reload.
  static rt::Ref<rt::Function> onReset;

  static rt::Ref<rt::DynStringMap> createActionMap();
  static void parseData(const rt::String& kind, const rt::Dynamic& script, const rt::Ref<rt::Xml>& x,
                        const rt::String& folder);

  // --- views and entry access --------------------------------------------------------------
  // lookup: id -> definition whose field "xml" is the base view (makeXML) or
  // the base view itself (makeXML2). appendDefault: null for none.
  static rt::Ref<IXml> makeXML(const rt::Ref<rt::Xml>& x, const rt::String& folder, const rt::Dynamic& lookup,
                               const rt::Dynamic& appendDefault = rt::Dynamic());
  static rt::Ref<IXml> makeXML2(const rt::Ref<rt::Xml>& x, const rt::String& folder, const rt::Dynamic& lookup,
                                const rt::Dynamic& appendDefault = rt::Dynamic());
  static rt::Dynamic getData(const rt::String& kind, const rt::String& id);
  static bool dataExists(const rt::String& kind, const rt::String& id);
  static rt::Ref<rt::DynArray> getDataArray(const rt::String& kind);
  static rt::Dynamic getDataByType(const rt::String& kind);
  static rt::Ref<rt::Xml> getEntryById(const rt::String& id);
  static int32_t _getEntryById(const rt::String& id);
  static rt::Ref<IXml> getWindow(const rt::String& id);
  // Adds the loader's script variables (and those of the last load). Its
  // "getMod" and "getMods" give ModInfoView objects, never the descriptions.
  static void addVars(const rt::Ref<rt::DynStringMap>& m);
  // Copies the entries of `from` that `to` lacks.
  static void copyVars(const rt::Ref<rt::DynStringMap>& from, const rt::Ref<rt::DynStringMap>& to);
  // What addVars gives a new map is made of: the load's variables (which
  // map, how many names), the achievements store. Two equal stamps mean
  // addVars gives the same entries, so new variable maps may share one
  // copy of them. No stamp while a load runs: its scripts write the load's
  // variables as they go.
  struct VarsStamp {
    const void* vars = nullptr;
    size_t names = 0;
    const void* store = nullptr;
    bool operator==(const VarsStamp&) const = default;
  };
  static std::optional<VarsStamp> varsStamp();

  // --- reload ---------------------------------------------------------------------------------
  static void reloadData();

 private:
  ModHandler() = default;
  static void loadOne(const rt::Ref<ModInfo>& mod, const rt::Ref<rt::DynStringMap>& actionMap, int32_t& loaded);
  static void chooseLanguage();
};

}  // namespace orvexfl::adv
