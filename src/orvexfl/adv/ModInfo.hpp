#pragma once
// The description of one mod (and of the core data): what its "mod.xml"
// says. The file is an event-script file: its root's children run through an
// action-map interpreter whose twelve actions fill the fields below, so "if",
// "section", "include" and the other base commands work in it too.
//
//   name, description, steamDesc, author, version, website, disableWarning,
//   versionCheck   single texts (a later element overwrites)
//   requires_, loadAfter, tag   appended to requires_ / load_after / tags
//   init           the block of data elements that loads the mod (not run
//                  here); `path` becomes the folder of the file holding it
//
// A text element's first child must exist and must not be an element; its
// value goes through Lang.escape. A file that yields no "init" block fails
// with "No init block.". `steamDescription` falls back to `description`.
//
// The player's choice is kept in the "settings" store under the mod's
// `path` as field name: `shouldEnable` answers true unless it holds false;
// `setEnabled` writes it and flushes the store. `enabled` and `error` are set
// by the loader (ModHandler) for the current load.
//
// Every field and method is reachable by name
// ("com.tamsinvoll.orvexfl.adv.ModInfo"), the fields for reading only: the
// loader, the resource paths ("{mod:...}") and the stored choices rely on
// what the description file said, so nothing may change where a mod lives,
// its name or its state. The lists and the "init" block read by name are
// copies; a write by name throws "Invalid field:" + name. Scripts never get
// the description itself, only its ModInfoView. Main thread only.
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv {

class ModInfo : public rt::Object {
 public:
  RT_CLASS(ModInfo)
  // Reads the description file at `file` (a data path).
  explicit ModInfo(const rt::String& file);
  explicit ModInfo(rt::EmptyTag) {}  // blank instances

  // --- fields, in declaration order ------------------------------------------------
  rt::String name;
  rt::String description;
  rt::String steamDescription;
  rt::String author;
  rt::String version;
  rt::Ref<rt::Xml> init;
  rt::String path;
  bool error = false;
  bool enabled = false;
  rt::String website;
  rt::String disableWarning;
  rt::String versionCheck;
  rt::Ref<rt::Array<rt::String>> requires_;  // "requires" by name (a C++ keyword)
  rt::Ref<rt::Array<rt::String>> load_after;
  rt::Ref<rt::Array<rt::String>> tags;

  // Copies of the lists and of the "init" block, for readers by name.
  rt::Ref<rt::Array<rt::String>> get_requires() const;
  rt::Ref<rt::Array<rt::String>> get_load_after() const;
  rt::Ref<rt::Array<rt::String>> get_tags() const;
  rt::Ref<rt::Xml> get_init() const;

  // The text of a text element (see above); failures are thrown.
  static rt::String getText(const rt::Xml& x);

  bool isEnabled() const { return enabled; }
  // False exactly when the "init" element says multiplayerSync="false".
  bool multiplayerSync() const;
  // The stored choice: false without a path, else true unless false is stored.
  bool shouldEnable() const;
  // Stores the choice under `path` and flushes the settings store.
  void setEnabled(bool on);
  // A new interpreter over the "init" block (not started).
  rt::Ref<events::EventHandler> enable(const rt::Ref<rt::DynStringMap>& actionMap,
                                       const rt::Ref<rt::DynStringMap>& vars);

  // --- C++ helpers ---------------------------------------------------------------------
  // The scripts' view while one lives (ModInfoView::of); not in the table.
  rt::WeakRef<rt::Object> scriptView;
  // The record of the "settings" store, or null when no store is open.
  static rt::Ref<rt::Anon> settingsRecord();
  // Flushes the "settings" store when one is open.
  static void flushSettings();
  // The stored choice for a mod path, by the rule of shouldEnable.
  static bool storedChoice(const rt::String& path);
};

}  // namespace orvexfl::adv
