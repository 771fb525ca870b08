/*
 * Finds the mods on disk, orders them by their requirements and runs their files through a table
 * of loaders that fill the engine's registries and the data tables scripts read. loadData builds
 * that table, parses uiFile and hands coreFile plus the scanned descriptions to loadMods, which
 * enables the mods, picks the language and dispatches "reload". reloadData empties the registries
 * first and then calls loadData. This state is static and shared with the script functions of
 * addVars; several tables stay null until something is loaded into them. An element that extends
 * another becomes a layered view, so its base must have been read earlier.
 */
#include "orvexfl/adv/ModHandler.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/NullIterator.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModInfoView.hpp"
#include "orvexfl/adv/ScriptAchievements.hpp"
#include "orvexfl/adv/ScriptReflect.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/LoadBudget.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/FileSystem.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/StringBuf.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Autotile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileFormattedText.hpp"
#include "tiles/TileAnimation.hpp"
#include "runtime/LogText.hpp"

namespace orvexfl::adv {

using orvex::common::Lang;
using rt::Dynamic;
using rt::String;

namespace {

// Type of the event dispatched at the end of loadMods, once the mods are enabled and the language
// is chosen.
const rt::Atom kReload("reload");

// A static method of one of our classes as a function value.
Dynamic staticFunction(const rt::ClassInfo& ci, const char* name) {
  // The lookup goes by name at run time, through the names registered in __reflect. A method
  // renamed there but not at the call here still compiles.
  return rt::Reflect::field(Dynamic(ci.value()), rt::Atom(name));
}

// For messages: a missing name or path shows up as the word "null".
String str(const String& s) { return s.isNull() ? String("null") : s; }

// First argument of a loader call as an element. A missing argument or one of another type raises
// the runtime's null reference error, so the loaders themselves need no check.
rt::Ref<rt::Xml> elementArg(rt::Args a) {
  rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
  if (!x) rt::throwNullReference();
  return x;
}

String attr(const rt::Ref<rt::Xml>& x, const char* name) { return x->get(String(name)); }

// A resource reference of a data element resolved against its file's
// folder; null when the path is refused (the resolver has said why).
String resource(const String& folder, const String& path) { return AdvApp::getResource(folder, path); }

// The folder of a data file, with its closing "/" ("" for a bare name).
String folderOf(const String& file) {
  // Cuts after the last slash: "data/core/mod.xml" gives "data/core/". A null path gives "" like a
  // bare name.
  const size_t slash = file.isNull() ? std::string_view::npos : file.view().rfind('/');
  return slash == std::string_view::npos ? String("") : String(std::string(file.view().substr(0, slash + 1)));
}

// The failure being handled, as text.
String failureText() { return rt::currentExceptionValue().toString(); }

// --- layered views as plain elements --------------------------------------------------------

void writeElement(std::ostringstream& out, const pugi::xml_node& n) {
  // Raw output adds no indentation or line breaks, so no extra blank text appears among the
  // children when the element is parsed again.
  n.print(out, "", pugi::format_raw | pugi::format_no_escapes | pugi::format_no_declaration);
}

// A layered view written out as one element (for the registries that keep
// plain elements: tilesheets, layer definitions): the owning layer's
// attributes, the children in the view's order.
rt::Ref<rt::Xml> flatten(const rt::Ref<IXml>& view) {
  // A single layer is returned as it is, not copied, so the registry then shares the element with
  // the file it was read from. A view that is neither a single layer nor a dual one gives null.
  if (auto* p = dynamic_cast<XmlPath*>(view.get())) return p->xml;
  auto* d = dynamic_cast<XmlDual*>(view.get());
  if (!d) return nullptr;
  // Both sides are flattened first, so a chain of several extends collapses from the innermost
  // base outwards. `first` is the owning layer and `second` its base; if one side has no element,
  // the other stands alone.
  rt::Ref<rt::Xml> own = flatten(d->first), base = flatten(d->second);
  if (!own) return base;
  if (!base) return own;
  const bool reverse = dynamic_cast<XmlDualReverse*>(view.get()) != nullptr;
  pugi::xml_document doc;
  pugi::xml_node e = doc.append_child(own->node().name());
  // The owner's attributes go in first and the base adds those the owner lacks. With own id="a"
  // w="2" and base id="b" h="3" the result is id="a" w="2" h="3".
  for (pugi::xml_attribute a : own->node().attributes()) e.append_attribute(a.name()) = a.value();
  for (pugi::xml_attribute a : base->node().attributes())
    if (!own->node().attribute(a.name())) e.append_attribute(a.name()) = a.value();
  // A reverse view lists the base's children before the owner's, a plain one after them. This
  // order is what extendAppend selects in layered.
  const rt::Ref<rt::Xml>& firstKids = reverse ? base : own;
  const rt::Ref<rt::Xml>& secondKids = reverse ? own : base;
  for (pugi::xml_node c : firstKids->node().children()) e.append_copy(c);
  for (pugi::xml_node c : secondKids->node().children()) e.append_copy(c);
  // `doc` is local and dies with this call, so the merged element is written to text and parsed
  // into an element of its own. If that text does not parse, the owning layer is kept without its
  // base and a warning is traced.
  std::ostringstream out;
  writeElement(out, e);
  try {
    return rt::Xml::parseElement(String(out.str()));
  } catch (const rt::Throw&) {
    RT_TRACE(Dynamic(String("Warning: Could not merge " + str(own->get_nodeName()).std() + " " +
                            str(own->get(String("id"))).std() + " over its base")));
    return own;
  }
}

// --- the engine loaders -----------------------------------------------------------------------

using Loader = Dynamic (*)(const rt::Ref<rt::Xml>& x, const String& folder);

// An entry whose id is already known takes over the old one's index instead of being appended, so
// later mods can override an entry without changing the order of the list.
Dynamic loadEntry(const rt::Ref<rt::Xml>& x, const String&) {
  const String id = attr(x, "id");
  const int32_t i = ModHandler::_getEntryById(id);
  if (i < 0) {
    ModHandler::entries->push(x);
  } else {
    RT_TRACE(Dynamic(String("Overwrite Entry: " + str(id).std())));
    ModHandler::entries->set(i, x);
  }
  return Dynamic();
}

// Wraps the element together with its folder, so that paths inside it can still be resolved when
// the list is read after the load.
Dynamic loadOnLoad(const rt::Ref<rt::Xml>& x, const String& folder) {
  ModHandler::onLoad->push(rt::make<XmlPath>(x, folder));
  return Dynamic();
}

// The language tables read a language's keyboard and font files through
// the resource resolver (Lang::resolveFile), by folder + name: a name that
// leaves the mod's folder (also through a symbolic link) is refused with the
// resolver's warning, and the language keeps the default keyboard and font.
Dynamic loadLang(const rt::Ref<rt::Xml>& x, const String& folder) {
  Lang::loadLanguage(*x, folder);
  return Dynamic();
}

// Fonts live in boxes, one for each id, and a load changes the content of a box rather than the
// box. Whoever holds a box therefore sees the new font after a reload. A file that cannot be read
// leaves the box empty with a warning; a refused path returns before the box is touched.
Dynamic loadFont(const rt::Ref<rt::Xml>& x, const String& folder) {
  using orvex::common::mutables::Mutable;
  using orvex::text::FontManager;
  const String id = attr(x, "id");
  const String file = resource(folder, attr(x, "path"));
  if (file.isNull()) return Dynamic();
  rt::Ref<orvex::text::Font> font;
  try {
    // Running out of an allowance must end the surrounding load, so that exception is passed on;
    // other failures cost just this one font.
    font = Lang::fontAt(file);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    RT_TRACE(Dynamic(String("Warning: Cannot read the font " + file.std())));
  }
  if (!FontManager::font_map) FontManager::font_map = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  rt::Ref<Mutable> m = FontManager::font_map->get(id);
  if (!m) {
    m = rt::make<Mutable>();
    FontManager::font_map->set(id, m);
  }
  m->set(font ? Dynamic(font) : Dynamic());
  return Dynamic();
}

// The sheet registry keeps plain elements without a folder, so the base is wrapped with an empty
// one to fit the view that makeXML2 expects from a lookup.
Dynamic lookupSheetXml(rt::Args a) {
  rt::Ref<rt::Xml> x = AutoTileBitmap::getXml(rt::arg(a, 0).toString());
  return x ? Dynamic(rt::make<XmlPath>(x, String(""))) : Dynamic();
}

// The image path comes from the id attribute. A refused path skips the whole sheet, before any
// base is looked up. The registry takes one plain element, hence the flattening of the layered
// view.
Dynamic loadTilesheet(const rt::Ref<rt::Xml>& x, const String& folder) {
  const String image = resource(folder, attr(x, "id"));
  if (image.isNull()) return Dynamic();
  static rt::Ref<rt::Function> lookup = rt::nativeFunction(lookupSheetXml);
  rt::Ref<IXml> view = ModHandler::makeXML2(x, folder, Dynamic(lookup));
  tiles::Tile::loadTilesheet(image, flatten(view), folder);
  return Dynamic();
}

Dynamic loadTile(const rt::Ref<rt::Xml>& x, const String& folder) {
  tiles::Tile::setTile(attr(x, "id"), folder, x);
  return Dynamic();
}

Dynamic loadAutotile(const rt::Ref<rt::Xml>& x, const String&) {
  tiles::Autotile::setAutotile(x);
  return Dynamic();
}

Dynamic lookupWindow(rt::Args a) {
  if (!ModHandler::windows) return Dynamic();
  rt::Ref<IXml> v = ModHandler::windows->get(rt::arg(a, 0).toString());
  return v ? Dynamic(v) : Dynamic();
}

// The view is built before it is stored, so a window may extend the very id it replaces: the
// lookup still finds the earlier window at that point. The id is read through the view, not from
// the bare element. The table is made on demand because reloadData sets it to null.
Dynamic loadWindow(const rt::Ref<rt::Xml>& x, const String& folder) {
  static rt::Ref<rt::Function> lookup = rt::nativeFunction(lookupWindow);
  rt::Ref<IXml> view = ModHandler::makeXML2(x, folder, Dynamic(lookup));
  if (!ModHandler::windows) ModHandler::windows = rt::make<rt::StringMap<rt::Ref<IXml>>>();
  const String id = view->get(String("id"));
  if (ModHandler::windows->exists(id)) RT_TRACE(Dynamic(String("Overwrite Window: " + str(id).std())));
  ModHandler::windows->set(id, view);
  return Dynamic();
}

Dynamic loadAnimation(const rt::Ref<rt::Xml>& x, const String&) {
  tiles::TileAnimation::setAnimation(attr(x, "id"), x);
  return Dynamic();
}

Dynamic loadVolume(const rt::Ref<rt::Xml>& x, const String& folder) {
  sound::Sound::loadVolume(*x, folder);
  return Dynamic();
}

Dynamic loadSound(const rt::Ref<rt::Xml>& x, const String& folder) {
  sound::Sound::load(*x, folder);
  return Dynamic();
}

Dynamic loadSoundSet(const rt::Ref<rt::Xml>& x, const String&) {
  sound::Sound::loadSet(*x);
  return Dynamic();
}

// Returns the registered music object, not a view. That is why loadMusic goes through makeXML,
// which reads the base from the "xml" field of what the lookup returns.
Dynamic lookupMusic(rt::Args a) { return Dynamic(sound::Music::get(rt::arg(a, 0).toStringOrNull())); }

Dynamic loadMusic(const rt::Ref<rt::Xml>& x, const String& folder) {
  static rt::Ref<rt::Function> lookup = rt::nativeFunction(lookupMusic);
  rt::Ref<IXml> view = ModHandler::makeXML(x, folder, Dynamic(lookup));
  sound::Music::load(view);
  return Dynamic();
}

Dynamic lookupLayers(rt::Args a) {
  rt::Ref<rt::Xml> x = LayerManager::get(rt::arg(a, 0).toString());
  return x ? Dynamic(rt::make<XmlPath>(x, String(""))) : Dynamic();
}

Dynamic loadLayers(const rt::Ref<rt::Xml>& x, const String& folder) {
  static rt::Ref<rt::Function> lookup = rt::nativeFunction(lookupLayers);
  rt::Ref<IXml> view = ModHandler::makeXML2(x, folder, Dynamic(lookup));
  LayerManager::load(flatten(view));
  return Dynamic();
}

// Turns a plain loader into a two-argument function value for the action map: the element first,
// then the folder of the file it stands in, which may be null.
Dynamic loaderOf(Loader f) {
  return Dynamic(rt::nativeFunction(
      [f](rt::Args a) { return f(elementArg(a), rt::arg(a, 1).toStringOrNull()); }, 2));
}

// The text of a "data" declaration's script, parsed; null when there is
// none or it does not parse.
Dynamic declaredScript(const rt::Ref<rt::Xml>& x) {
  // Looks at the first child alone and takes it when it is a text-like node, not an element.
  // Failures of any kind end as null, so the kind is still declared and its entries are stored
  // without a script. The shared parser is created here if nothing has made it yet.
  try {
    rt::Ref<rt::Xml> child = x->firstChild();
    if (!child) return Dynamic();
    const rt::Xml::Type t = child->nodeType();
    if (t == rt::Xml::Element || t == rt::Xml::Document) return Dynamic();
    const String text = Lang::escape(Lang::escape(child->get_nodeValue()));
    if (!events::EventHandler::parser) events::EventHandler::parser = rt::make<ember::Parser>();
    rt::Ref<ember::Expr> tree = ember::ScriptRunner::parse(text);
    return tree ? Dynamic(tree) : Dynamic();
  } catch (...) {
    return Dynamic();
  }
}

// Adds a loader for a new kind to the running action map, so later elements of that kind are
// stored through parseData. The script is parsed once here and the tree is shared by all entries
// of the kind.
Dynamic declareKind(const rt::WeakRef<rt::DynStringMap>& mapRef, const rt::Ref<rt::Xml>& x) {
  rt::Ref<rt::DynStringMap> map = mapRef.lock();
  if (!map) return Dynamic();
  const String kind = attr(x, "type");
  const Dynamic script = declaredScript(x);
  // The first declaration wins, and built-in names count as taken: a "data" element with type
  // "tile" leaves loadTile in place. Two mods can thus declare the same kind, and the script of
  // the first one is used for both.
  if (map->exists(kind)) return Dynamic();
  map->set(kind, Dynamic(rt::nativeFunction(
                     [kind, script](rt::Args a) {
                       ModHandler::parseData(kind, script, elementArg(a), rt::arg(a, 1).toStringOrNull());
                       return Dynamic();
                     },
                     2)));
  return Dynamic();
}

// Runs a declared kind's script with "this" bound to the entry; failures
// are dropped (the entry is kept).
void runKindScript(const rt::Ref<ember::Expr>& tree, const rt::Ref<rt::Anon>& entry) {
  // A fresh variable table for each entry keeps names assigned by one run from showing up in the
  // next.
  rt::Ref<rt::DynStringMap> vars = events::EventHandler::createVariables();
  vars->set(String("this"), Dynamic(entry));
  if (!events::EventHandler::interp)
    events::EventHandler::interp = rt::make<ember::Interp>(events::EventHandler::createVariables());
  rt::Ref<ember::Interp> in = events::EventHandler::interp;
  // A run started inside another run draws on the outer allowance, so nesting cannot gain extra
  // steps or memory. The local budget applies when no run is active.
  rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
  rt::RunBudget::Use use(rt::RunBudget::current() ? rt::RunBudget::current() : &own);
  // The interpreter is shared and this call may come from within another script's run. Its
  // variable table is swapped for the run and put back afterwards; the empty catch makes sure that
  // the restore is reached after a failure too.
  rt::Ref<rt::DynStringMap> previous = in->variables;
  in->variables = vars;
  try {
    in->execute(tree);
  } catch (...) {
  }
  in->variables = previous;
}

// A class value lists its static names, an instance lists the field names of its class, and a
// value without a class gives an empty array, never null.
Dynamic classFields(rt::Args a) {
  const Dynamic& o = rt::arg(a, 0);
  auto out = rt::make<rt::Array<String>>();
  if (auto* cv = dynamic_cast<rt::ClassValue*>(o.object())) {
    for (rt::Atom n : cv->info()->staticNames()) out->push(String(n.view()));
    return Dynamic(out);
  }
  if (const rt::ClassInfo* ci = rt::Reflect::classOf(o))
    for (rt::Atom n : ci->fieldNames()) out->push(String(n.view()));
  return Dynamic(out);
}

// The scripts' "getMod" and "getMods": views of the descriptions, never the
// descriptions themselves (see ModInfoView).
Dynamic scriptGetMod(rt::Args a) {
  const Dynamic& name = rt::arg(a, 0);
  return ModInfoView::of(ModHandler::getModInfo(name.isNull() ? String() : name.toString()));
}

// Views are built anew on each call into a separate array, so a script that keeps the iterator
// holds a snapshot, not the loader's own list.
Dynamic scriptGetMods(rt::Args) {
  auto views = rt::make<rt::DynArray>();
  for (const rt::Ref<ModInfo>& m : ModHandler::mods->items()) views->push(ModInfoView::of(m));
  return rt::Reflect::iterator(Dynamic(views));
}

Dynamic defaultShouldEnableFn(rt::Args a) {
  return Dynamic(ModHandler::defaultShouldEnable(rt::arg(a, 0).as<ModInfo>()));
}

}  // namespace

// --- statics -------------------------------------------------------------------------------------------

rt::Ref<rt::Array<rt::Ref<ModInfo>>> ModHandler::mods = rt::make<rt::Array<rt::Ref<ModInfo>>>();
// Descriptions by normalised name (see modKey), including mods that are switched off. Null before
// the first load.
rt::Ref<rt::StringMap<rt::Ref<ModInfo>>> ModHandler::modInfo;
// Mods that have finished loading, keyed by the name exactly as the description writes it, unlike
// modInfo. Requirements are checked against these keys.
rt::Ref<rt::StringMap<bool>> ModHandler::enabled;
// Decides for each description whether it joins the load queue; checkRequires asks it again for
// load-after wishes, so its answer should not change during a load.
rt::Ref<rt::Function> ModHandler::shouldEnable = rt::nativeFunction(defaultShouldEnableFn, 1);
rt::Ref<rt::DynStringMap> ModHandler::vars;
rt::Ref<rt::EventDispatcher> ModHandler::dispatcher = rt::make<rt::EventDispatcher>();
String ModHandler::coreFile = String("data/core/mod.xml");
String ModHandler::uiFile = String("data/ui/ui.xml");
// Folders to scan for mods, in this order; null means defaultRoots.
rt::Ref<rt::Array<String>> ModHandler::modRoots;
rt::Ref<rt::Array<rt::Ref<rt::Xml>>> ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
rt::Ref<rt::Array<rt::Ref<XmlPath>>> ModHandler::onLoad = rt::make<rt::Array<rt::Ref<XmlPath>>>();
// Kind, then id, then an entry object with the fields "id" and "xml". parseData keeps it in step
// with dataOrdered, which holds the same entries in reading order; reloadData drops both together.
rt::Ref<rt::StringMap<rt::Ref<rt::DynStringMap>>> ModHandler::data;
rt::Ref<rt::StringMap<rt::Ref<rt::DynArray>>> ModHandler::dataOrdered;
rt::Ref<rt::StringMap<rt::Ref<IXml>>> ModHandler::windows;
// Hook called with each new action map, for adding loaders or replacing the built-in ones.
rt::Ref<rt::Function> ModHandler::addActionEntries;
rt::Ref<rt::Function> ModHandler::onReset;

// --- discovery and load order ------------------------------------------------------------------------

rt::Ref<rt::Array<String>> ModHandler::defaultRoots() {
  // The first two roots are relative to the working folder; the third lies in the user's storage
  // folder.
  std::string storage = platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath + "/";
  return rt::make<rt::Array<String>>(
      std::vector<String>{String("data/mods"), String("import"), String(storage + ".modio/mods")});
}

// Folds names so that "My Mod" and "my_mod" both give "my_mod". Two mods whose names fold to the
// same key count as one name in loadMods. Null stays null.
String ModHandler::modKey(const String& name) {
  if (name.isNull()) return name;
  std::string s = name.toLowerCase().std();
  std::replace(s.begin(), s.end(), ' ', '_');
  return String(s);
}

namespace {

// Loads running now (a load's scripts may start another through reload).
int loadsRunning = 0;

// Counts a load for as long as the object lives, also when an exception leaves the scope. It is a
// counter and not a flag because loads nest: loadData holds one and loadMods a second, and the end
// of the inner one must not look like the end of the load.
struct LoadRunning {
  LoadRunning() { ++loadsRunning; }
  ~LoadRunning() { --loadsRunning; }
  LoadRunning(const LoadRunning&) = delete;
  LoadRunning& operator=(const LoadRunning&) = delete;
};

}  // namespace

// Identifies the current variable table by its address and size, together with the achievement
// store in use. There is no stamp while a load runs, since the mods being enabled are still handed
// that table to work with.
std::optional<ModHandler::VarsStamp> ModHandler::varsStamp() {
  if (loadsRunning > 0) return std::nullopt;
  return VarsStamp{vars.get(), vars ? vars->table().size() : 0, achievement::Achievements::instance.get()};
}

// Starts a load from the beginning. The lists of entries, onLoad blocks and mods are emptied in
// place, so holders of these arrays see the new content, whereas modInfo, enabled and vars are
// replaced by new objects.
void ModHandler::loadData() {
  LoadRunning running;
  modInfo = rt::make<rt::StringMap<rt::Ref<ModInfo>>>();
  entries->items().clear();
  onLoad->items().clear();
  mods->items().clear();
  // While the new variables are made, nothing of the last load is copied in.
  vars = nullptr;
  vars = events::EventHandler::createVariables();
  // The core description must stay at the front: loadMods gives a name to the first description
  // that uses it, and this is what lets the core keep its own.
  auto files = rt::make<rt::Array<String>>(std::vector<String>{coreFile});
  enabled = rt::make<rt::StringMap<bool>>();
  rt::Ref<rt::Array<String>> roots = modRoots ? modRoots : defaultRoots();
  for (const String& root : roots->items()) {
    if (root.isNull() || !platform::FileSystem::isDirectory(root)) continue;
    // Sorting is by bytes within one root, so "Zeta" comes before "alpha"; the roots themselves
    // keep their given order. Earlier files win a disputed name, and later ones override data with
    // the same id.
    std::vector<String> names = platform::FileSystem::readDirectory(root);
    // Sorted, so that the load order of mods without requirements (and so
    // which of them overrides the other) is the same everywhere.
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return a.std() < b.std(); });
    for (const String& name : names) {
      const String dir(root.std() + "/" + name.std());
      const String file(dir.std() + "/mod.xml");
      // A folder without a mod.xml, or with a folder of that name, is passed over without a
      // message, as it need not be a mod at all.
      if (!platform::FileSystem::isDirectory(dir) || !platform::FileSystem::exists(file) ||
          platform::FileSystem::isDirectory(file))
        continue;
      // A folder or description that is a link to somewhere else is no mod
      // of this root.
      if (!AdvApp::staysInside(dir, root)) {
        RT_TRACE(Dynamic(String("Warning: resource path refused, it leaves the folder " + root.std() + ": " + dir.std())));
        continue;
      }
      if (!AdvApp::staysInside(file, dir)) {
        RT_TRACE(Dynamic(String("Warning: resource path refused, it leaves the folder " + dir.std() + ": " + file.std())));
        continue;
      }
      files->push(file);
    }
  }
  // One map and one variable table serve the interface file and all mods. Kinds declared in uiFile
  // are therefore known when the mods load, and what it defines can be extended or overwritten by
  // them.
  rt::Ref<rt::DynStringMap> actionMap = createActionMap();
  events::EventHandler::parse(uiFile, actionMap, vars);
  loadMods(files, actionMap);
}

// First reads all the descriptions, then loads the chosen mods in passes. Nothing is loaded until
// each description has been seen, because requirements and load-after wishes may name mods that
// come later in the list.
void ModHandler::loadMods(const rt::Ref<rt::Array<String>>& files, const rt::Ref<rt::DynStringMap>& actionMap) {
  LoadRunning running;
  events::LoadBudget budget;  // all mods' descriptions and loads together
  std::vector<rt::Ref<ModInfo>> queue;
  rt::Ref<ModInfo> core;  // the description read from coreFile
  // Names given again by later descriptions: who keeps each, how many more
  // (the first kTakenFollowed names; further ones are each reported once).
  constexpr size_t kTakenFollowed = 256;
  struct Taken {
    std::string key, name, owner;
    size_t count;
  };
  std::vector<Taken> taken;
  for (const String& file : files->items()) {
    if (Assets::getAsset(file)->file.isNull()) {
      RT_TRACE(Dynamic(String("Warning: Mod doesn't exist: " + str(file).std() + "!")));
      continue;
    }
    try {
      // The description is charged to its own file inside the common budget. One that fails to
      // parse is reported in the catch below and left out of the queue, modInfo and mods alike.
      events::LoadBudget::Mod descriptionBudget(file);
      auto mod = rt::make<ModInfo>(file);
      // A description may keep its "init" block in a file of its own, but
      // inside its folder: the block's folder becomes the mod's path, the
      // key of its stored choice and of its "{mod:...}" paths, which must
      // not be another mod's (or the core's).
      const String own = folderOf(file);
      if (!AdvApp::staysInside(mod->path, own))
        rt::throwString(String("The init block of " + str(mod->name).std() + " lies outside its folder " +
                               str(own).std() + ": " + str(mod->path).std()));
      // A name is the key of "{mod:...}" paths, of getMod and of the
      // requirements: the first description to give it keeps it, and the
      // core, read first, keeps its own.
      const String key = modKey(mod->name);
      // A description without a name has no key to compare, so it skips the duplicate test.
      if (!key.isNull() && modInfo->exists(key)) {
        // The first description to give a taken name is reported, without
        // a stack; later ones are counted and reported together after the
        // loop, so a folder of copies writes a few lines, not one trace each.
        const std::string name = str(mod->name).std();
        const std::string folded = str(key).std();
        // With three folders naming a mod "Foo", the first keeps the name, the second is traced
        // here and recorded with count 0, and the third raises the count to 1, which the summary
        // after the loop reports as one more.
        auto it = std::find_if(taken.begin(), taken.end(), [&](const Taken& t) { return t.key == folded; });
        if (it != taken.end()) {
          ++it->count;
          continue;
        }
        const rt::Ref<ModInfo> owner = modInfo->get(key);
        const std::string by = owner && owner == core ? std::string("the core data")
                                                      : "the mod in " + str(owner ? owner->path : String()).std();
        if (taken.size() < kTakenFollowed) taken.push_back({folded, name, by, 0});
        RT_TRACE(Dynamic(String("Failed to load mod: " + str(file).std() + "\nFile: " + str(file).std() +
                                "\nError: The mod name " + rt::LogText::escape(name) + " is taken by " +
                                rt::LogText::escape(by))));
        continue;
      }
      // A mod that is switched off stays out of the queue but is still registered below, so it can
      // be listed and looked up, and its name remains taken.
      if (rt::callFunction(Dynamic(shouldEnable), {Dynamic(mod)}).toBool()) queue.push_back(mod);
      modInfo->set(key, mod);
      mods->push(mod);
      // Set by the first description read from coreFile, so that a later clash can be reported as
      // one with the core data rather than with another mod.
      if (file == coreFile && !core) core = mod;
    } catch (...) {
      const String why = failureText();
      orvex::common::Utils::printExceptionTrace(Dynamic(String("Failed to load mod: " + str(file).std() + "\nFile: " +
                                                               str(file).std() + "\nError: " + str(why).std())));
    }
  }
  for (const Taken& t : taken)
    if (t.count > 0)
      RT_TRACE(Dynamic(String("Failed to load mod: " + std::to_string(t.count) + " more mods named " +
                              rt::LogText::escape(t.name) + " (the name is taken by " + rt::LogText::escape(t.owner) +
                              ")")));
  // Strict passes (load-after wishes honoured) while they load anything;
  // then a relaxed pass; strict passes resume after a relaxed pass that
  // loaded anything, so the loop ends only when even a relaxed pass is idle.
  bool relaxed = false;
  // Example: B wishes to load after A and the queue is B, A. The first pass puts B back and loads
  // A, the second loads B. If A and B each wish to follow the other, the strict pass loads neither
  // and the relaxed pass then loads both in queue order.
  while (!queue.empty()) {
    int32_t loaded = 0;
    // The size is taken before the pass because mods that must wait go back to the end; without
    // the fixed count they would be tried again within the same pass.
    const size_t n = queue.size();
    for (size_t i = 0; i < n; ++i) {
      rt::Ref<ModInfo> mod = queue.front();
      // Removed before loading, so a mod that fails is not tried again. It does not count as
      // loaded either, and a pass with nothing but failures leads to a relaxed one.
      queue.erase(queue.begin());
      if (checkRequires(mod, !relaxed))
        loadOne(mod, actionMap, loaded);
      else
        queue.push_back(mod);
    }
    if (relaxed && loaded == 0) break;
    relaxed = loaded == 0;
  }
  // What is left failed the relaxed check too: a requirement is absent, switched off, has itself
  // failed, or forms a circle, as when two mods require each other.
  for (const rt::Ref<ModInfo>& mod : queue) {
    mod->error = true;
    RT_TRACE(Dynamic(String("Failed to load mod: " + str(mod->name).std() +
                            "\nMissing requirements: " + Dynamic(missingRequires(mod)).toString().std())));
  }
  budget.report();
  // The language comes after the mods, since they may register languages of their own. Listeners
  // are told last, so they find the mods and the language already settled.
  chooseLanguage();
  dispatcher->dispatchEvent(rt::make<rt::Event>(kReload, true, true));
}

// Enables one mod and runs its start. The catch removes nothing that the mod's files had already
// registered; it marks the mod with an error and lets the others go on. Mods that require it then
// stay unloaded.
void ModHandler::loadOne(const rt::Ref<ModInfo>& mod, const rt::Ref<rt::DynStringMap>& actionMap, int32_t& loaded) {
  events::LoadBudget::Mod budget(mod->name);
  rt::Ref<events::EventHandler> handler;
  try {
    handler = mod->enable(actionMap, vars);
    handler->start();
  } catch (...) {
    const String why = failureText();
    mod->error = true;
    // The handler exists only if enable returned. A failure inside enable itself is therefore
    // reported with "null" as its file.
    const String current = handler ? handler->currentFile : String();
    orvex::common::Utils::printExceptionTrace(Dynamic(String("Failed to load mod: " + str(mod->name).std() +
                                                             "\nFile: " + str(current).std() +
                                                             "\nError: " + str(why).std())));
    return;
  }
  RT_TRACE(Dynamic(String("Enable Mod: " + str(mod->name).std())));
  // Reached after a start without failure, so these marks mean that the mod has fully loaded, not
  // merely that it was chosen. The entry in `enabled` is what releases the mods that require this
  // one.
  mod->enabled = true;
  ++loaded;
  enabled->set(mod->name, true);
}

// Takes the stored language if it is registered, else the first registered one. With none
// registered, setLang is not called and the language tables stay as they are.
void ModHandler::chooseLanguage() {
  String id;
  if (rt::Ref<rt::Anon> record = ModInfo::settingsRecord()) {
    const Dynamic stored = record->get(rt::Atom("language"));
    if (!stored.isNull()) id = stored.toString();
  }
  if (id.isNull() || !Lang::exists(id)) {
    id = String();
    if (Lang::languageIds && Lang::languageIds->length() > 0) id = Lang::languageIds->get(0);
  }
  if (!id.isNull()) Lang::setLang(id);
}

// Tells whether a mod may load now. Each requirement must have loaded already, under its exact
// written name; strict adds the load-after wishes.
bool ModHandler::checkRequires(const rt::Ref<ModInfo>& mod, bool strict) {
  if (!mod) rt::throwNullReference();
  for (const String& name : mod->requires_->items())
    if (!enabled || !enabled->exists(name)) return false;
  if (strict) {
    for (const String& name : mod->load_after->items()) {
      // A wish holds the mod back only when the named mod is known, chosen to load and not yet
      // loaded. Names of absent or switched-off mods are ignored. A chosen mod that failed never
      // becomes enabled, so mods wishing to follow it wait for the relaxed pass.
      rt::Ref<ModInfo> other = modInfo ? modInfo->get(modKey(name)) : nullptr;
      if (other && rt::callFunction(Dynamic(shouldEnable), {Dynamic(other)}).toBool() &&
          (!enabled || !enabled->exists(name)))
        return false;
    }
  }
  return true;
}

rt::Ref<rt::Array<String>> ModHandler::missingRequires(const rt::Ref<ModInfo>& mod) {
  if (!mod) rt::throwNullReference();
  auto out = rt::make<rt::Array<String>>();
  for (const String& name : mod->requires_->items())
    if (!enabled || !enabled->exists(name)) out->push(name);
  return out;
}

bool ModHandler::defaultShouldEnable(const rt::Ref<ModInfo>& mod) {
  if (!mod) rt::throwNullReference();
  // The stored choice goes by folder path, not by name, so a mod that changes its name keeps it.
  return ModInfo::storedChoice(mod->path);
}

// True once the mod has finished loading in this load. An unknown name, a switched-off mod and one
// that failed all give false.
bool ModHandler::modEnabled(const String& name) {
  rt::Ref<ModInfo> m = getModInfo(name);
  return m && m->enabled;
}

rt::Ref<ModInfo> ModHandler::getModInfo(const String& name) {
  if (!modInfo || name.isNull()) return nullptr;
  return modInfo->get(modKey(name));
}

// A snapshot: the iterator hands out no way to change the loader's list.
Dynamic ModHandler::getMods() { return rt::Reflect::iterator(Dynamic(mods->copy())); }

rt::Ref<ModInfo> ModHandler::getModFromPath(const String& path) {
  for (const rt::Ref<ModInfo>& m : mods->items())
    if (m && m->path == path && m->path.isNull() == path.isNull()) return m;
  return nullptr;
}

// --- data kinds --------------------------------------------------------------------------------------

rt::Ref<rt::DynStringMap> ModHandler::createActionMap() {
  // Built anew for each load, so kinds declared by the mods of an earlier load are gone.
  auto map = rt::make<rt::DynStringMap>();
  // The "data" loader adds to this very map; it holds it weakly (the map
  // owns the loader).
  rt::WeakRef<rt::DynStringMap> self(map);
  map->set(String("entry"), loaderOf(loadEntry));
  map->set(String("data"), Dynamic(rt::nativeFunction(
                               [self](rt::Args a) { return declareKind(self, elementArg(a)); }, 2)));
  map->set(String("onLoad"), loaderOf(loadOnLoad));
  map->set(String("lang"), loaderOf(loadLang));
  map->set(String("font"), loaderOf(loadFont));
  map->set(String("tilesheet"), loaderOf(loadTilesheet));
  map->set(String("tile"), loaderOf(loadTile));
  map->set(String("autotile"), loaderOf(loadAutotile));
  map->set(String("window"), loaderOf(loadWindow));
  map->set(String("animation"), loaderOf(loadAnimation));
  map->set(String("volume"), loaderOf(loadVolume));
  map->set(String("sound"), loaderOf(loadSound));
  map->set(String("soundSet"), loaderOf(loadSoundSet));
  map->set(String("music"), loaderOf(loadMusic));
  map->set(String("layers"), loaderOf(loadLayers));
  // Called after the built-in loaders are in place, so the hook can replace them, and before any
  // file is read, so a "data" declaration cannot take a name the hook has set.
  if (addActionEntries) rt::callFunction(Dynamic(addActionEntries), {Dynamic(map)});
  return map;
}

// Stores one element of a declared kind under its id and keeps the reading order. The tables are
// made on first use, since reloadData leaves them null.
void ModHandler::parseData(const String& kind, const Dynamic& script, const rt::Ref<rt::Xml>& x,
                           const String& folder) {
  if (!x) rt::throwNullReference();
  if (!data) {
    data = rt::make<rt::StringMap<rt::Ref<rt::DynStringMap>>>();
    dataOrdered = rt::make<rt::StringMap<rt::Ref<rt::DynArray>>>();
  }
  rt::Ref<rt::DynStringMap> byId = data->get(kind);
  if (!byId) {
    byId = rt::make<rt::DynStringMap>();
    data->set(kind, byId);
    dataOrdered->set(kind, rt::make<rt::DynArray>());
  }
  const String id = x->get(String("id"));
  const Dynamic* old = byId->find(id);
  // Copied out now because byId->set below replaces the value; the old entry is still needed to
  // find its place in the ordered list.
  const Dynamic previous = old ? *old : Dynamic();
  if (old) RT_TRACE(Dynamic(String("Overwrite Data[" + str(kind).std() + "]: " + str(id).std())));
  const String k = kind;
  // Bases are looked up within the same kind. The new entry is not stored yet, so an element with
  // id "sword" that extends "sword" is layered over the earlier "sword" it is about to replace.
  rt::Ref<rt::Function> lookup = rt::nativeFunction([k](rt::Args a) { return getData(k, rt::arg(a, 0).toString()); });
  rt::Ref<IXml> view = makeXML(x, folder, Dynamic(lookup));
  auto entry = rt::make<rt::Anon>();
  entry->set(rt::Atom("id"), Dynamic(id));
  entry->set(rt::Atom("xml"), Dynamic(view));
  // Runs before the entry is stored, so a getData call for this id inside the script still answers
  // with the previous entry. The script works on `entry` through "this" and can add fields to it.
  if (rt::Ref<ember::Expr> tree = script.as<ember::Expr>()) runKindScript(tree, entry);
  byId->set(id, Dynamic(entry));
  rt::Ref<rt::DynArray> ordered = dataOrdered->get(kind);
  if (!ordered) {
    ordered = rt::make<rt::DynArray>();
    dataOrdered->set(kind, ordered);
  }
  // A redefinition takes the replaced entry's place in reading order, so
  // readers of the ordered list see each id once.
  if (old) {
    // Reading a, b and then a again gives the order new a, b. If the old entry is no longer in the
    // list, the new one is appended.
    const int32_t at = ordered->indexOf(previous);
    if (at >= 0) {
      ordered->set(at, Dynamic(entry));
      return;
    }
  }
  ordered->push(Dynamic(entry));
}

// --- views and entry access ---------------------------------------------------------------------------

namespace {

// The attribute on the element outranks the caller's default, and any text other than "true"
// counts as false.
bool appendFlag(const rt::Ref<rt::Xml>& x, const Dynamic& appendDefault) {
  if (x->exists(String("extendAppend"))) return x->get(String("extendAppend")) == String("true");
  return appendDefault.toBool();
}

// Without a base the result is the plain layer, so an element whose extends names something
// unknown still loads on its own.
rt::Ref<IXml> layered(const rt::Ref<rt::Xml>& x, const String& folder, const rt::Ref<IXml>& base, bool append) {
  rt::Ref<IXml> own = rt::make<XmlPath>(x, folder);
  if (!base) return own;
  if (append) return rt::make<XmlDualReverse>(own, base);
  return rt::make<XmlDual>(own, base);
}

}  // namespace

// For lookups that answer with an entry object: the base is taken from its "xml" field. The lookup
// is not called when there is no extends attribute.
rt::Ref<IXml> ModHandler::makeXML(const rt::Ref<rt::Xml>& x, const String& folder, const Dynamic& lookup,
                                  const Dynamic& appendDefault) {
  if (!x) rt::throwNullReference();
  const bool append = appendFlag(x, appendDefault);
  rt::Ref<IXml> base;
  if (x->exists(String("extends"))) {
    const Dynamic found = rt::callFunction(lookup, {Dynamic(x->get(String("extends")))});
    if (!found.isNull()) base = rt::Reflect::field(found, rt::Atom("xml")).as<IXml>();
  }
  return layered(x, folder, base, append);
}

// Like makeXML, but for lookups that answer with the view itself, as those for windows, tilesheets
// and layers do.
rt::Ref<IXml> ModHandler::makeXML2(const rt::Ref<rt::Xml>& x, const String& folder, const Dynamic& lookup,
                                   const Dynamic& appendDefault) {
  if (!x) rt::throwNullReference();
  const bool append = appendFlag(x, appendDefault);
  rt::Ref<IXml> base;
  if (x->exists(String("extends")))
    base = rt::callFunction(lookup, {Dynamic(x->get(String("extends")))}).as<IXml>();
  return layered(x, folder, base, append);
}

Dynamic ModHandler::getData(const String& kind, const String& id) {
  if (kind.isNull() || id.isNull() || !data) return Dynamic();
  rt::Ref<rt::DynStringMap> byId = data->get(kind);
  if (!byId) return Dynamic();
  if (const Dynamic* e = byId->find(id)) return *e;
  // The kind and id can come straight from a script, so both are escaped before they reach the
  // log. An unknown kind returns earlier, without a message.
  RT_TRACE(Dynamic(String("No Data[" + rt::LogText::escape(kind.view()) + "] found: " + rt::LogText::escape(id.view()))));
  return Dynamic();
}

bool ModHandler::dataExists(const String& kind, const String& id) {
  if (kind.isNull() || id.isNull() || !data) return false;
  rt::Ref<rt::DynStringMap> byId = data->get(kind);
  return byId && byId->exists(id);
}

// Hands out a copy, so sorting or clearing the array does not disturb the stored order. An unknown
// kind gives null, unlike getDataByType, which answers with an iterator in that case.
rt::Ref<rt::DynArray> ModHandler::getDataArray(const String& kind) {
  if (kind.isNull() || !dataOrdered) return nullptr;
  rt::Ref<rt::DynArray> list = dataOrdered->get(kind);
  return list ? list->copy() : nullptr;
}

Dynamic ModHandler::getDataByType(const String& kind) {
  rt::Ref<rt::DynArray> list = kind.isNull() || !dataOrdered ? nullptr : dataOrdered->get(kind);
  if (!list) return Dynamic(rt::make<orvex::common::NullIterator>());
  return rt::Reflect::iterator(Dynamic(list));
}

int32_t ModHandler::_getEntryById(const String& id) {
  const auto& items = entries->items();
  for (size_t i = 0; i < items.size(); ++i) {
    const String own = items[i] ? items[i]->get(String("id")) : String();
    // The second test keeps a null id and an empty one apart, so an entry without an id is not
    // found by "".
    if (own == id && own.isNull() == id.isNull()) return static_cast<int32_t>(i);
  }
  return -1;
}

// An id that is not found falls back to index 0. Callers that must tell an unknown id apart use
// _getEntryById, which answers -1.
rt::Ref<rt::Xml> ModHandler::getEntryById(const String& id) {
  const int32_t i = _getEntryById(id);
  return entries->get(i < 0 ? 0 : i);
}

rt::Ref<IXml> ModHandler::getWindow(const String& id) {
  if (!windows) return nullptr;
  return windows->get(id);
}

// Names already present in the target keep their value; the source just fills the gaps.
void ModHandler::copyVars(const rt::Ref<rt::DynStringMap>& from, const rt::Ref<rt::DynStringMap>& to) {
  if (!from || !to) rt::throwNullReference();
  for (const String& k : from->keys())
    if (!to->exists(k)) to->set(k, from->get(k));
}

void ModHandler::installScriptHooks() {
  events::EventHandler::getResource =
      rt::fn([](rt::String root, rt::String path) { return AdvApp::_getResource(root, path); });
  events::EventHandler::additionalVars = rt::fn([](rt::Ref<rt::DynStringMap> m) { addVars(m); });
  // Takes the value assigned in the statement before, so both hooks hold the same function. Moved
  // above it, this would keep the earlier hook.
  events::EventHandler::sharedAdditionalVars = events::EventHandler::additionalVars;
}

// Fills a script's variable table with the engine's functions and the variables of the current
// load. The order of the steps decides who wins when a mod variable has the name of an engine
// function.
void ModHandler::addVars(const rt::Ref<rt::DynStringMap>& m) {
  if (!m) rt::throwNullReference();
  const rt::ClassInfo& self = __staticClass();
  m->set(String("getTile"), staticFunction(tiles::Tile::__staticClass(), "get"));
  m->set(String("getAnimation"), staticFunction(tiles::TileAnimation::__staticClass(), "get"));
  m->set(String("getAutotile"), staticFunction(tiles::Autotile::__staticClass(), "get"));
  m->set(String("getText"), staticFunction(Lang::__staticClass(), "getTextFromTitle"));
  // Scripts get the store's game operations, never the store's record or
  // the settings store behind it.
  m->set(String("achievements"), ScriptAchievements::of(achievement::Achievements::instance));
  m->set(String("getMusic"), staticFunction(sound::Music::__staticClass(), "get"));
  m->set(String("XmlPath"), Dynamic(XmlPath::__staticClass().value()));
  m->set(String("StringBuf"), Dynamic(rt::StringBuf::__staticClass().value()));
  m->set(String("StringTools"), Dynamic(rt::StringTools::__staticClass().value()));
  m->set(String("getData"), staticFunction(self, "getData"));
  m->set(String("getDataByType"), staticFunction(self, "getDataByType"));
  m->set(String("dataExists"), staticFunction(self, "dataExists"));
  m->set(String("getDataArray"), staticFunction(self, "getDataArray"));
  // Descriptions as read-only views: a script cannot move a mod, rename it,
  // switch it off for later starts or run its blocks again.
  m->set(String("getMod"), Dynamic(rt::nativeFunction(scriptGetMod, 1)));
  m->set(String("getMods"), Dynamic(rt::nativeFunction(scriptGetMods, 0)));
  m->set(String("modEnabled"), staticFunction(self, "modEnabled"));
  // copyVars leaves the names set above untouched, so a mod variable called "getTile" does not
  // reach scripts through here. The two names set below overwrite what was copied, so "Reflect" is
  // the facade even if a mod defines that name. During createVariables in loadData `vars` is null
  // and nothing is copied.
  if (vars) copyVars(vars, m);
  m->set(String("classFields"), Dynamic(rt::nativeFunction(classFields, 1)));
  // Scripts get our escaping facade, never the runtime's raw reflection.
  m->set(String("Reflect"), ScriptReflect::value());
}

// --- reload -------------------------------------------------------------------------------------------

void ModHandler::reloadData() {
  using orvex::text::FontManager;
  // The boxes are emptied but kept, since text made earlier may hold them. loadFont fills the same
  // boxes again by id.
  if (FontManager::font_map)
    for (const auto& m : FontManager::font_map->values())
      if (m) m->set(Dynamic());
  // All registries are emptied before loadData runs. Otherwise old definitions would be reported
  // as overwritten, would stay when their mod is gone, and could serve as the base of their own
  // new version.
  Lang::reset();
  AutoTileBitmap::reset();
  tiles::Tile::reset();
  tiles::TileFormattedText::reset();
  tiles::TileAnimation::anims = nullptr;
  tiles::Autotile::reset();
  LayerManager::reset();
  Assets::reset();
  sound::Sound::reset();
  sound::SoundManager::music_failed = nullptr;  // files may have changed: try them again
  sound::Music::reset();
  // Null is the empty state here: the getters test for it, and parseData and loadWindow create the
  // tables again on first use. The lists of mods, entries and onLoad blocks are left to loadData,
  // which clears them itself.
  data = nullptr;
  dataOrdered = nullptr;
  windows = nullptr;
  events::EventHandler::forgetIncludedDocuments();
  // The hook runs when the tables above are empty and nothing new is loaded, the point at which
  // state built on the old data can be dropped.
  if (onReset) rt::callFunction(Dynamic(onReset), {});
  loadData();
  orvexfl::DeveloperConsole::reset();  // fresh variables for the console, when it exists
}

// --- reflection ---------------------------------------------------------------------------------------

RT_REGISTER(ModHandler, "com.tamsinvoll.orvexfl.adv.ModHandler", rt::Object)
void ModHandler::__reflect(rt::ClassBuilder<ModHandler>& b) {
  using T = ModHandler;
  // The strings are the names scripts and reflection see, and addVars looks up getData,
  // getDataByType, dataExists, getDataArray and modEnabled by them. Changing one means changing
  // both places. The optional last argument of makeXML and makeXML2 defaults to null, which leaves
  // the choice of child order to the element.
  b.staticField("mods", &T::mods)
      .staticField("modInfo", &T::modInfo)
      .staticField("enabled", &T::enabled)
      .staticField("shouldEnable", &T::shouldEnable)
      .staticField("vars", &T::vars)
      .staticField("dispatcher", &T::dispatcher)
      .staticField("coreFile", &T::coreFile)
      .staticField("uiFile", &T::uiFile)
      .staticField("modRoots", &T::modRoots)
      .staticField("entries", &T::entries)
      .staticField("onLoad", &T::onLoad)
      .staticField("data", &T::data)
      .staticField("dataOrdered", &T::dataOrdered)
      .staticField("windows", &T::windows)
      .staticField("addActionEntries", &T::addActionEntries)
      .staticField("onReset", &T::onReset)
      .staticMethod("defaultRoots", &T::defaultRoots)
      .staticMethod("loadData", &T::loadData)
      .staticMethod("loadMods", &T::loadMods)
      .staticMethod("checkRequires", &T::checkRequires)
      .staticMethod("missingRequires", &T::missingRequires)
      .staticMethod("defaultShouldEnable", &T::defaultShouldEnable)
      .staticMethod("modEnabled", &T::modEnabled)
      .staticMethod("getModInfo", &T::getModInfo)
      .staticMethod("getMods", &T::getMods)
      .staticMethod("getModFromPath", &T::getModFromPath)
      .staticMethod("modKey", &T::modKey)
      .staticMethod("createActionMap", &T::createActionMap)
      .staticMethod("parseData", &T::parseData)
      .staticMethod("makeXML", &T::makeXML, rt::opt(rt::Dynamic()))
      .staticMethod("makeXML2", &T::makeXML2, rt::opt(rt::Dynamic()))
      .staticMethod("getData", &T::getData)
      .staticMethod("dataExists", &T::dataExists)
      .staticMethod("getDataArray", &T::getDataArray)
      .staticMethod("getDataByType", &T::getDataByType)
      .staticMethod("getEntryById", &T::getEntryById)
      .staticMethod("_getEntryById", &T::_getEntryById)
      .staticMethod("getWindow", &T::getWindow)
      .staticMethod("addVars", &T::addVars)
      .staticMethod("copyVars", &T::copyVars)
      .staticMethod("reloadData", &T::reloadData);
}

}  // namespace orvexfl::adv
