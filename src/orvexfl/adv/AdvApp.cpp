#include "orvexfl/adv/AdvApp.hpp"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Button.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::adv {

rt::Ref<platform::SharedObject> AdvApp::settings;
rt::Ref<platform::SharedObject> AdvApp::_saves;
rt::Ref<rt::DynStringMap> AdvApp::saves = rt::make<rt::DynStringMap>();
bool AdvApp::shiftDown = false;
bool AdvApp::ctrlDown = false;
bool AdvApp::hasFocus = true;
rt::Ref<platform::geom::Point> AdvApp::keyCenter;
rt::Ref<rt::Function> AdvApp::modLookup;

namespace {

void endProcess(int code) { std::exit(code); }

constexpr int32_t KEY_SHIFT = 16, KEY_CONTROL = 17, KEY_ENTER = 13, KEY_M = 77, KEY_D = 68;

void warn(const std::string& what, const rt::String& path) {
  RT_TRACE(rt::Dynamic(rt::String("Warning: resource path refused, " + what + ": ") + path));
}

// --- path normalising -----------------------------------------------------------------

// The segments of a relative path with "." and empty segments dropped and
// ".." applied; false when a ".." climbs above the start.
bool segmentsOf(std::string_view path, std::vector<std::string_view>& out) {
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (seg == "..") {
      if (out.empty()) return false;
      out.pop_back();
    } else if (!seg.empty() && seg != ".") {
      out.push_back(seg);
    }
    i = j + 1;
  }
  return true;
}

std::string join(bool absolute, const std::vector<std::string_view>& segs) {
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i) out += '/';
    out += segs[i];
  }
  return out;
}

// A whole path normalised (a leading "/" kept); false when it climbs above its start.
bool normalise(std::string_view path, std::string& out, std::vector<std::string_view>* segsOut = nullptr) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> segs;
  if (!segmentsOf(absolute ? path.substr(1) : path, segs)) return false;
  out = join(absolute, segs);
  if (segsOut) *segsOut = std::move(segs);
  return true;
}

bool within(const std::string& path, const std::string& folder) {
  if (folder.empty()) return path.empty() || path.front() != '/';
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// The segments of a root the loader scans for mods, normalised; false
// when it cannot be normalised.
bool rootSegments(const rt::String& root, bool& absolute, std::vector<std::string>& out) {
  if (root.isNull()) return false;
  std::string norm;
  if (!normalise(root.view(), norm)) return false;
  absolute = !norm.empty() && norm.front() == '/';
  std::vector<std::string_view> segs;
  segmentsOf(absolute ? std::string_view(norm).substr(1) : std::string_view(norm), segs);
  out.assign(segs.begin(), segs.end());
  return !out.empty();
}

// The folder a plain path must stay in: the mod folder its root lies in (a
// folder directly under "data/mods", "import", a ".modio/mods" folder or a
// root the loader scans), else "data" for roots inside data/, else the root
// itself.
std::string anchorOf(const std::string& root, const std::vector<std::string_view>& segs) {
  const bool absolute = !root.empty() && root.front() == '/';
  auto prefix = [&](size_t n) {
    return join(absolute, std::vector<std::string_view>(segs.begin(), segs.begin() + static_cast<std::ptrdiff_t>(n)));
  };
  if (!absolute && segs.size() >= 3 && segs[0] == "data" && segs[1] == "mods") return prefix(3);
  if (!absolute && segs.size() >= 2 && segs[0] == "import") return prefix(2);
  for (size_t i = 0; i + 2 < segs.size(); ++i)
    if (segs[i] == ".modio" && segs[i + 1] == "mods") return prefix(i + 3);
  rt::Ref<rt::Array<rt::String>> roots = ModHandler::modRoots ? ModHandler::modRoots : ModHandler::defaultRoots();
  for (const rt::String& r : roots->items()) {
    bool rootAbsolute = false;
    std::vector<std::string> rs;
    if (!rootSegments(r, rootAbsolute, rs) || rootAbsolute != absolute || segs.size() <= rs.size()) continue;
    if (std::equal(rs.begin(), rs.end(), segs.begin())) return prefix(rs.size() + 1);
  }
  if (!segs.empty() && segs[0] == "data") return "data";
  return root;
}

// What the resource checks learned of the file system, kept from one check
// to the next while the mods stay as loaded: the folders found to be no
// link, the real form of folders, the real form of the data directory. A
// load of the mods (a new `ModHandler::modInfo`), another working folder or
// another data directory drops it all, so the checks after a change to the
// mods see the folders as they are then. A file's own name is asked of the
// file system by every check. Bounded: past kMaxFolders entries it starts
// over.
struct FolderFacts {
  static constexpr size_t kMaxFolders = 4096;
  static constexpr size_t kMaxAnswers = 8192;
  // An accepted answer of getResource, kept with the kind of file its result
  // named when every name of it was found plain (see AdvApp::getResource).
  struct Answer {
    rt::String result;
    mode_t type = 0;
  };
  rt::WeakRef<rt::StringMap<rt::Ref<ModInfo>>> mods;
  bool learned = false;
  std::string cwd;
  std::unordered_set<std::string> plainFolders;
  std::unordered_map<std::string, std::optional<std::filesystem::path>> realFolders;
  std::string dataDir;
  std::optional<std::filesystem::path> dataReal;
  bool dataKnown = false;
  // Answers by root, path and dot test, while `answersFor` (the data
  // directory and the game's folders the checks compare with) holds.
  std::string answersFor;
  std::unordered_map<std::string, Answer> answers;

  void forget() {
    plainFolders.clear();
    realFolders.clear();
    dataKnown = false;
    dataReal.reset();
    answersFor.clear();
    answers.clear();
  }
};

// The facts, first dropped when the mods, the working folder (`cwd`, empty
// when unknown: nothing is kept then) or their number say so.
FolderFacts& folderFacts(const std::string& cwd) {
  static FolderFacts facts;
  const rt::Ref<rt::StringMap<rt::Ref<ModInfo>>> seen = facts.mods.lock();
  if (!facts.learned || seen.get() != ModHandler::modInfo.get() || facts.cwd != cwd || cwd.empty() ||
      facts.plainFolders.size() + facts.realFolders.size() > FolderFacts::kMaxFolders ||
      facts.answers.size() > FolderFacts::kMaxAnswers) {
    facts.forget();
    facts.mods = ModHandler::modInfo;
    facts.cwd = cwd;
    facts.learned = true;
  }
  return facts;
}

std::string workingFolder() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string() : cwd;
}

// Paths with their symbolic links resolved (relative ones against the
// working folder), each resolved once for as long as the resolver lives: a
// check of one path against several folders walks the file system for each
// spelling once, not once per comparison. It lives for one check only, so it
// never answers from links that have changed since. The working folder is
// asked once per check, and each name once (the kind lstat found is kept).
class Resolved {
 public:
  // `cwd`: the working folder, empty when it cannot be told.
  explicit Resolved(std::string cwd) : cwd_(std::move(cwd)) {}
  const std::string& cwd() const { return cwd_; }

  // The resolved form of `p`; null when it cannot be resolved.
  const std::filesystem::path* of(const std::string& p) {
    for (const auto& [spelt, out] : known_)
      if (spelt == p) return out ? &*out : nullptr;
    namespace fs = std::filesystem;
    std::optional<fs::path> out;
    std::error_code ec;
    // Absolute first: a path none of whose parts exists stays relative otherwise.
    const fs::path whole = fs::absolute(p.empty() ? fs::path(".") : fs::path(p), ec);
    if (!ec) {
      fs::path r = fs::weakly_canonical(whole, ec);
      if (!ec) {
        if (!r.has_filename() && r != r.root_path()) r = r.parent_path();
        out = std::move(r);
      }
    }
    known_.emplace_back(p, std::move(out));
    byNamesOnly_ = false;
    return known_.back().second ? &*known_.back().second : nullptr;
  }

  // Spellings found to be no link during this check (asked once each: the
  // path is held against its anchor and then against a game folder).
  bool knownPlain(const std::string& p) const {
    return plainKind(p) != 0 || facts().plainFolders.count(p) > 0;
  }
  // `mode`: what lstat found, no link; a folder later checks may take as
  // known (see FolderFacts).
  void notePlain(const std::string& p, mode_t mode) {
    plain_.emplace_back(p, mode & S_IFMT);
    if (S_ISDIR(mode)) facts().plainFolders.insert(p);
  }
  // The kind of file (S_IFMT bits) lstat found for the spelling `p` in this
  // check, no link; 0 when it was not asked or is a link.
  mode_t plainKind(const std::string& p) const {
    for (const auto& [spelt, kind] : plain_)
      if (spelt == p) return kind;
    return 0;
  }
  // A name found missing: what lies below it may later appear as a link.
  void noteMissing() { byNamesOnly_ = false; }
  // True while every answer of this check came from names found present and
  // plain, none from a path resolved in full or a missing name.
  bool byNamesOnly() const { return byNamesOnly_; }
  FolderFacts* factsOrNull() const { return cwd_.empty() ? nullptr : &facts(); }

 private:
  FolderFacts& facts() const {
    if (!facts_) facts_ = &folderFacts(cwd_);
    return *facts_;
  }
  std::string cwd_;
  mutable FolderFacts* facts_ = nullptr;
  bool byNamesOnly_ = true;
  std::vector<std::pair<std::string, mode_t>> plain_;
  std::deque<std::pair<std::string, std::optional<std::filesystem::path>>> known_;
};

// Whether a path spelt as `folder`, then plain names (no ".", "..", or empty
// name) lies inside the folder once links are followed, from those names
// alone: when none of them is a link, the path is the folder's real place
// plus those names, wherever the folder itself leads, so neither side needs
// resolving. Each name is asked of the file system once (lstat, the kernel
// following the folder's own links), up to the first that does not exist:
// nothing below a missing name can be a link. Empty (unknown) for any other
// spelling, a name that is a link, or an error other than a missing name;
// the full resolution of both sides answers those.
std::optional<bool> insideByNames(const std::string& path, std::string_view folder, Resolved& resolved) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (folder == "/" || path.size() <= folder.size() + (folder.empty() ? 0 : 1)) return std::nullopt;
  size_t at = 0;
  if (!folder.empty()) {
    if (path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') return std::nullopt;
    at = folder.size() + 1;
  } else if (path.front() == '/') {
    return std::nullopt;
  }
  // The folder's own names must be plain too: the kernel follows ".." after
  // a link to the link's target, not lexically.
  for (size_t i = !folder.empty() && folder.front() == '/' ? 1 : 0; i < folder.size();) {
    size_t j = folder.find('/', i);
    if (j == std::string_view::npos) j = folder.size();
    const std::string_view seg = folder.substr(i, j - i);
    if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
    i = j + 1;
  }
  std::string prefix(path, 0, at);
  while (at < path.size()) {
    size_t j = path.find('/', at);
    if (j == std::string::npos) j = path.size();
    const std::string_view seg = std::string_view(path).substr(at, j - at);
    if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
    prefix.append(seg);
    struct stat st;
    if (resolved.knownPlain(prefix)) {
      prefix.push_back('/');
      at = j + 1;
      continue;
    }
    if (::lstat(prefix.c_str(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
      resolved.noteMissing();
      // Missing: the rest must still be plain names.
      for (size_t k = j + 1; k < path.size();) {
        size_t e = path.find('/', k);
        if (e == std::string::npos) e = path.size();
        const std::string_view rest = std::string_view(path).substr(k, e - k);
        if (rest.empty() || rest == "." || rest == "..") return std::nullopt;
        k = e + 1;
      }
      return true;
    }
    if (S_ISLNK(st.st_mode)) return std::nullopt;
    resolved.notePlain(prefix, st.st_mode);
    prefix.push_back('/');
    at = j + 1;
  }
  return true;
}

// Whether `path` still lies inside `folder` once the symbolic links of both
// are resolved (relative paths against the working folder). A path that
// cannot be resolved counts as outside.
bool realInside(const std::string& path, const std::string& folder, Resolved& resolved) {
  if (const std::optional<bool> byNames = insideByNames(path, folder, resolved)) return *byNames;
  const std::filesystem::path* f = resolved.of(folder);
  const std::filesystem::path* p = f ? resolved.of(path) : nullptr;
  if (!f || !p) return false;
  auto pi = p->begin();
  for (auto fi = f->begin(); fi != f->end(); ++fi, ++pi)
    if (pi == p->end() || *pi != *fi) return false;
  return true;
}

bool realInside(const std::string& path, const std::string& folder) {
  Resolved resolved(workingFolder());
  return realInside(path, folder, resolved);
}

// The folders the game itself reads from: the data folder, the roots the
// loader scans for mods (the storage folder's mods among them), the folders
// of the core and interface descriptions, and the storage folder. A root a
// script gave (the folder of an XmlPath it made or changed) counts only
// inside one of them.
std::vector<std::string> gameRoots() {
  std::vector<std::string> out{AdvApp::DATA_FOLDER};
  rt::Ref<rt::Array<rt::String>> roots = ModHandler::modRoots ? ModHandler::modRoots : ModHandler::defaultRoots();
  for (const rt::String& r : roots->items())
    if (!r.isNull() && !r.view().empty()) out.push_back(r.std());
  for (const rt::String& file : {ModHandler::coreFile, ModHandler::uiFile}) {
    if (file.isNull()) continue;
    const size_t slash = file.view().rfind('/');
    if (slash != std::string_view::npos && slash > 0) out.emplace_back(file.view().substr(0, slash));
  }
  out.push_back(platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath);
  return out;
}

// Whether a normalised path lies in one of the game's folders, also once
// links are followed. The textual test picks the folder, so a path inside
// resolves links against one folder only.
bool inGameFolder(const std::string& path, Resolved& resolved) {
  namespace fs = std::filesystem;
  // Absolute (against the working folder, asked once per check) and
  // normalised, without a closing "/".
  const bool cwdError = resolved.cwd().empty();
  const fs::path cwd(resolved.cwd());
  auto plainForm = [&](const std::string& p, std::string& out) {
    if (cwdError) return false;
    const fs::path given = p.empty() ? fs::path(".") : fs::path(p);
    const fs::path a = given.is_absolute() ? given : cwd / given;
    out = (a.lexically_normal() / "").parent_path().string();
    return true;
  };
  std::string whole, folder;
  if (!plainForm(path, whole)) return false;
  const std::vector<std::string> roots = gameRoots();
  for (const std::string& root : roots)
    if (plainForm(root, folder) && within(whole, folder) && realInside(path, root, resolved)) return true;
  // Spelt another way (a link in a folder's own name): compare resolved paths.
  for (const std::string& root : roots)
    if (realInside(path, root, resolved)) return true;
  return false;
}

rt::String plain(const rt::String& root, const rt::String& path, Resolved& resolved) {
  const std::string_view p = path.view();
  if (!p.empty() && p.front() == '/') {
    warn("it is absolute", path);
    return rt::String();
  }
  const std::string_view r = root.isNull() ? std::string_view() : root.view();
  std::string rootNorm;
  std::vector<std::string_view> rootSegs;
  if (!normalise(r, rootNorm, &rootSegs)) {
    warn("its folder climbs out of the data root", path);
    return rt::String();
  }
  std::string full;
  if (!normalise(std::string(r) + std::string(p), full)) {
    warn("it climbs out of the data root", path);
    return rt::String();
  }
  const std::string anchor = anchorOf(rootNorm, rootSegs);
  // Textually inside, and still inside once links are followed.
  if (!within(full, anchor) || !realInside(full, anchor, resolved)) {
    warn("it climbs out of its folder " + (anchor.empty() ? std::string("(the working folder)") : anchor), path);
    return rt::String();
  }
  // A root outside the game's folders (an absolute or other one a script
  // gave) is refused as a climb out of them would be. The empty root is the
  // working folder, the game's own folder, as before.
  if (!rootNorm.empty() && !inGameFolder(full, resolved)) {
    warn("it climbs out of the game's folders", path);
    return rt::String();
  }
  return rt::String(full);
}

// folder + rest, kept inside the folder (see the header); the result must
// also stay inside `linkFolder` once links are followed.
rt::String prefixed(const std::string& folder, std::string_view rest, bool glued, const rt::String& path,
                    const std::string& linkFolder, Resolved& resolved) {
  std::string folderNorm;
  if (!normalise(folder, folderNorm)) {
    warn("its folder climbs out of the data root", path);
    return rt::String();
  }
  std::string out;
  if (rest.empty()) {
    out = folderNorm;
  } else if (rest.front() != '/') {
    if (!glued || !normalise(folder + std::string(rest), out) || out.compare(0, folderNorm.size(), folderNorm) != 0) {
      warn("it leaves the folder " + folderNorm, path);
      return rt::String();
    }
  } else {
    std::vector<std::string_view> segs;
    if (!segmentsOf(rest.substr(1), segs)) {
      warn("it leaves the folder " + folderNorm, path);
      return rt::String();
    }
    out = folderNorm;
    for (std::string_view s : segs) (out += '/') += s;
  }
  if (!realInside(out, linkFolder.empty() ? folderNorm : linkFolder, resolved)) {
    warn("it leaves the folder " + folderNorm, path);
    return rt::String();
  }
  return rt::String(out);
}

rt::String modId(std::string_view id) {
  std::string out(id);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    else if (c == ' ') c = '_';
  }
  return rt::String(out);
}

void releaseController() {
  if (rt::Ref<controls::Controller> controller = controls::Controller::instance) controller->releaseAll();
}

rt::Ref<AdvApp> app() { return rt::as<AdvApp>(Application::instance); }

}  // namespace

void (*AdvApp::terminate)(int) = &endProcess;

// --- construction -------------------------------------------------------------------------

AdvApp::AdvApp(const rt::String& title, const rt::String& font, int32_t width, int32_t height,
               const rt::Ref<platform::geom::Point>& center, bool smooth, bool framebuffer, int32_t pixelScale)
    : Application(title, font, width, height, smooth, framebuffer, pixelScale) {
  if (!openGLSupported()) {
    platform::System::messageBox(rt::String(""), rt::String(OPENGL_MESSAGE), true);
    terminate(0);
    return;
  }
  orvexfl::DeveloperConsole::begin(orvex::common::Lang::getFontCached(font, false), rt::self(this, &AdvApp::handleAction));
  platform::render::BlendModeManager::ALPHA_VALUE = 0;  // GL_ZERO
  openStores(title);

  controls::ClickableHandler::globalOnSelect = rt::fn([] { select(); });
  controls::ClickableHandler::globalOnCancel = rt::fn([] { cancel(); });
  controls::ClickableHandler::globalOnMove = rt::fn([] { move(); });
  Button::globalOnRelease = rt::fn([] { select(); });
  events::EventHandler::additionalVars = rt::self(this, &AdvApp::additionalVars);
  // The same entries for every map while the loader's stamp holds.
  events::EventHandler::sharedAdditionalVars = events::EventHandler::additionalVars;
  events::EventHandler::getResource = rt::fn([](rt::String root, rt::String path) { return _getResource(root, path); });

  if (!center) rt::throwNullReference();
  keyCenter = center;
  const auto tw = static_cast<int32_t>(std::floor(2 * center->x + 0.5));
  const auto th = static_cast<int32_t>(std::floor(2 * center->y + 0.5));
  bindings::AbstractKey::key_bitmap = AutoTileBitmap::get(rt::String(KEYS_SHEET), tw, th, center);

  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (settingTrue("fullscreen")) stage->set_displayState(rt::String(platform::display::Stage::FULL_SCREEN_INTERACTIVE));
  focusIn_ = rt::Subscription(stage, platform::events::FocusEvent::FOCUS_IN, rt::self(this, &AdvApp::gain_focus));
  focusOut_ = rt::Subscription(stage, platform::events::FocusEvent::FOCUS_OUT, rt::self(this, &AdvApp::lose_focus));
}

bool AdvApp::openGLSupported() {
  rt::Ref<platform::Application> platformApp = platform::Application::current();
  if (!platformApp || !platformApp->isOpen()) return true;
  return platformApp->get_hasGL();
}

// --- resource paths and stores ------------------------------------------------------------

namespace {
// The user's stores (the settings with the login secrets and passwords they
// keep sealed, the saves) and the key that seals them lie directly in a
// folder of the data directory: no resource path reaches them, however it
// is spelt (links followed). The folders below it (downloaded mods) stay.
//
// The data directory and the folder of the path are resolved once while the
// mods stay as loaded (FolderFacts); the file's own name is asked every time
// (one lstat), and resolved in full when it is a link.
bool userStoreFile(const rt::String& resolved, Resolved& check) {
  namespace fs = std::filesystem;
  if (resolved.isNull()) return false;
  const std::string& cwd = check.cwd();
  if (cwd.empty()) return false;
  FolderFacts& facts = *check.factsOrNull();
  const std::string dataDir = platform::System::dataDirectory();
  std::error_code ec;
  if (!facts.dataKnown || facts.dataDir != dataDir) {
    fs::path data = fs::weakly_canonical(fs::path(dataDir), ec);
    facts.dataDir = dataDir;
    facts.dataKnown = true;
    facts.dataReal.reset();
    if (!ec && !data.empty()) facts.dataReal = std::move(data);
  }
  if (!facts.dataReal) return false;
  const fs::path& data = *facts.dataReal;
  const fs::path given(resolved.std());
  const fs::path whole = given.is_absolute() ? given : fs::path(cwd) / given;
  const fs::path leaf = whole.filename();
  std::optional<fs::path> real;
  if (!leaf.empty() && leaf != "." && leaf != "..") {
    const std::string folder = whole.parent_path().string();
    auto known = facts.realFolders.find(folder);
    if (known == facts.realFolders.end()) {
      // Only a folder that exists is kept: one made later (perhaps as a
      // link) is resolved again by the next check.
      fs::path r = fs::canonical(fs::path(folder), ec);
      if (!ec) known = facts.realFolders.emplace(folder, std::move(r)).first;
      else if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        known = facts.realFolders.emplace(folder, std::nullopt).first;
    }
    if (known != facts.realFolders.end() && !known->second) return false;
    // The name as this check already found it (no link), else asked now.
    const std::string& spelt = resolved.std();
    struct stat st;
    if (known == facts.realFolders.end()) {
      // The folder is missing, so is the name: resolved in full below.
    } else if (check.plainKind(spelt) != 0) {
      real = *known->second / leaf;
    } else if (::lstat(whole.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        check.notePlain(spelt, st.st_mode);
        real = *known->second / leaf;
      }
    } else if (errno == ENOENT || errno == ENOTDIR) {
      check.noteMissing();
      real = *known->second / leaf;
    }
  }
  if (!real) {
    // Any other spelling, or a name that is a link: resolved in full.
    check.noteMissing();
    fs::path r = fs::weakly_canonical(whole, ec);
    if (ec) return false;
    real = std::move(r);
  }
  if (real->parent_path().parent_path() != data) return false;
  return !fs::is_directory(*real, ec);
}

rt::String notAStore(const rt::String& resolved, const rt::String& path, Resolved& check) {
  if (!userStoreFile(resolved, check)) return resolved;
  warn("it names one of the user's stores", path);
  return rt::String();
}

// The path a resource reference names (see getResource), before the stores
// are kept out.
rt::String resolveResource(const rt::String& root, const rt::String& path, bool dotTest, Resolved& resolved) {
  const std::string_view p = path.view();
  if (dotTest && p.find('.') == std::string_view::npos) return path;
  static constexpr std::string_view core = "{core}", mod = "{mod:";
  if (p.substr(0, core.size()) == core)
    return prefixed(AdvApp::CORE_FOLDER, p.substr(core.size()), true, path, AdvApp::DATA_FOLDER, resolved);
  if (p.substr(0, mod.size()) == mod) {
    const size_t close = p.find('}', mod.size());
    if (close == std::string_view::npos) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: resource path without a closing \"}\": ") + path));
      return rt::String();
    }
    const rt::String id = modId(p.substr(mod.size(), close - mod.size()));
    rt::String modPath;
    try {
      rt::Dynamic arg(id);
      if (AdvApp::modLookup) {
        const rt::Dynamic info = AdvApp::modLookup->call(rt::Args(&arg, 1));
        if (!info.isNull()) modPath = rt::Reflect::field(info, "path").toStringOrNull();
      } else if (rt::Ref<ModInfo> info = ModHandler::getModInfo(id)) {
        // The folder the loader read the description from (not writable by name).
        modPath = info->path;
      }
    } catch (const rt::Throw&) {
      return plain(root, path, resolved);
    }
    if (modPath.isNull() || modPath.view().empty()) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: resource path names no loaded mod: ") + path));
      return rt::String();
    }
    const std::string_view mp = modPath.view();
    const std::string folder(mp.substr(0, mp.size() - 1));
    return prefixed(folder, p.substr(close + 1), false, path, folder, resolved);
  }
  return plain(root, path, resolved);
}

// What the answers kept in FolderFacts depend on besides the file system:
// the data directory and the game's own folders.
std::string answersStamp() {
  std::string out = platform::System::dataDirectory();
  for (const std::string& root : gameRoots()) (out += '\n') += root;
  return out;
}
}  // namespace

// An accepted answer is kept (FolderFacts) when every name of its result was
// found present and no link, and then given again while its result is still
// the same kind of file and no link (one lstat): the folders above it are
// taken as known while the mods stay as loaded, as every check takes them,
// and the file's own name is asked each time. Refusals are not kept (each
// traces its warning), nor "{mod:" paths, which ask the mod lookup.
rt::String AdvApp::getResource(const rt::String& root, const rt::String& path, bool dotTest) {
  if (path.isNull()) return path;
  Resolved resolved(workingFolder());
  FolderFacts* facts = path.view().rfind("{mod:", 0) == 0 ? nullptr : resolved.factsOrNull();
  std::string key;
  if (facts) {
    if (std::string stamp = answersStamp(); stamp != facts->answersFor) {
      facts->answers.clear();
      facts->answersFor = std::move(stamp);
    }
    key.reserve((root.isNull() ? 0 : root.view().size()) + path.view().size() + 3);
    (key += root.isNull() ? '\1' : '\2') += root.isNull() ? std::string_view() : root.view();
    ((key += '\0') += path.view()) += dotTest ? '\1' : '\0';
    if (auto hit = facts->answers.find(key); hit != facts->answers.end()) {
      struct stat st;
      if (::lstat(hit->second.result.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == hit->second.type)
        return hit->second.result;
      facts->answers.erase(hit);
    }
  }
  rt::String out = notAStore(resolveResource(root, path, dotTest, resolved), path, resolved);
  if (facts && !out.isNull() && resolved.byNamesOnly()) {
    if (const mode_t kind = resolved.plainKind(out.std()); kind != 0 && kind != S_IFLNK)
      facts->answers[std::move(key)] = FolderFacts::Answer{out, kind};
  }
  return out;
}

rt::String AdvApp::_getResource(const rt::String& root, const rt::String& path) { return getResource(root, path); }

namespace {
// A language's keyboard and font files resolve as every other file of its
// folder does, so a language in an imported or downloaded mod (whose folder
// may be absolute) finds them.
const bool kLangFilesResolved = (orvex::common::Lang::resolveFile = [](const rt::String& folder,
                                                                       const rt::String& file) {
  return AdvApp::getResource(folder, file, false);
}, true);
}  // namespace

bool AdvApp::staysInside(const rt::String& path, const rt::String& folder) {
  return !path.isNull() && !folder.isNull() && realInside(path.std(), folder.std());
}

rt::String AdvApp::storeFolder(const rt::String& title) {
  std::string out;
  if (!title.isNull())
    for (char c : title.view()) {
      if (c == ' ') continue;
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  return rt::String(out);
}

void AdvApp::openStores(const rt::String& title) {
  const rt::String folder = storeFolder(title);
  settings = platform::SharedObject::getLocal(rt::String("settings"), folder);
  _saves = platform::SharedObject::getLocal(rt::String("saves"), folder);
  auto slots = rt::make<rt::DynStringMap>();
  if (_saves->data)
    for (const auto& [key, value] : _saves->data->entries())
      // Stores written before deleting removed the key hold a null entry for
      // a deleted slot: that slot is empty.
      if (!value.isNull()) slots->set(key.str(), value);
  saves = slots;
}

bool AdvApp::settingTrue(const rt::String& key) {
  if (!settings || !settings->data || key.isNull()) return false;
  const rt::Dynamic v = settings->data->get(rt::Atom(key));
  return v.isBool() && v.toBool();
}

// --- display layers ---------------------------------------------------------------------

void AdvApp::dualFunc(const rt::Ref<rt::Function>& a, const rt::Ref<rt::Function>& b) {
  if (a) a->call(rt::Args());
  if (b) b->call(rt::Args());
}

void AdvApp::closeWindows(const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<AdvApp> a = app();
  rt::Ref<ContainerSprite> layers = a ? a->container : nullptr;
  const int32_t ui = a ? a->getUILayer() : -1;
  if (!layers || ui < 0 || ui >= layers->get_numChildren()) {
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  auto layer = rt::cast<platform::display::DisplayObjectContainer>(layers->getChildAt(ui));
  // The children as they are now: closing a window detaches it (and its
  // onClose may add or remove others), so the walk must not follow the list.
  std::vector<rt::Ref<platform::display::DisplayObject>> children;
  for (int32_t i = 0, n = layer->get_numChildren(); i < n; ++i) children.push_back(layer->getChildAt(i));

  struct Pending {
    int32_t count = 1;  // held by the walk itself until every window is asked
    rt::Ref<rt::Function> callback;
  };
  auto pending = std::make_shared<Pending>();
  pending->callback = onComplete;
  rt::Ref<rt::Function> step = rt::fn([pending] {
    if (--pending->count <= 0 && pending->callback) {
      rt::Ref<rt::Function> cb = pending->callback;
      pending->callback = nullptr;
      cb->call(rt::Args());
    }
  });
  for (const auto& child : children) {
    rt::Ref<Window> w = rt::as<Window>(child);
    if (!w) continue;
    if (onComplete) {
      ++pending->count;
      rt::Ref<rt::Function> previous = w->onClose;
      w->onClose = rt::fn([previous, step] { dualFunc(previous, step); });
    }
    w->close();
  }
  if (onComplete) step->call(rt::Args());
}

void AdvApp::showUI(bool visible) {
  rt::Ref<AdvApp> a = app();
  if (!a || !a->container) return;
  const int32_t n = a->container->get_numChildren();
  for (int32_t i = std::max(0, a->getUILayer()); i < n; ++i) a->container->getChildAt(i)->set_visible(visible);
}

void AdvApp::layersBelowVisible(int32_t layer, bool visible) {
  rt::Ref<AdvApp> a = app();
  if (!a || !a->container) return;
  const int32_t n = std::min(a->container->get_numChildren(), layer);
  for (int32_t i = 0; i < n; ++i) a->container->getChildAt(i)->set_visible(visible);
}

bool AdvApp::toggleFullscreen() {
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  const rt::String state = stage->get_displayState();
  const char* normal = platform::display::Stage::NORMAL;
  stage->set_displayState(rt::String(state.isNull() || state != normal ? normal
                                                                       : platform::display::Stage::FULL_SCREEN_INTERACTIVE));
  const bool full = stage->get_displayState() != normal;
  if (settings) {
    if (!settings->data) settings->data = rt::anon();
    settings->data->set(rt::Atom("fullscreen"), rt::Dynamic(full));
  }
  return full;
}

// --- navigation sounds ------------------------------------------------------------------

void AdvApp::playNavigation(const rt::String& id) { sound::Sound::play(id); }

void AdvApp::select() { playNavigation(rt::String("select")); }
void AdvApp::cancel() { playNavigation(rt::String("cancel")); }
void AdvApp::move() { playNavigation(rt::String("move")); }

// --- hooks ------------------------------------------------------------------------------

bool AdvApp::__isPaused() { return WindowCount::window_ct > 0; }

int32_t AdvApp::getUILayer() { RT_ABSTRACT(); }

int32_t AdvApp::getTransitionLayer() { RT_ABSTRACT(); }

rt::Ref<rt::DynStringMap> AdvApp::updatePlayerVars(const rt::Ref<rt::DynStringMap>& vars) { return vars; }

rt::String AdvApp::getForcedTrack() { return rt::String(); }

rt::Ref<platform::geom::Point> AdvApp::getPlayerPos() { return nullptr; }

rt::Dynamic AdvApp::handleAction(const rt::String& command, const rt::Ref<rt::DynStringMap>& vars,
                                 const rt::Dynamic& item) {
  return orvexfl::DeveloperConsole::defaultAction(command, vars, item.as<orvexfl::LogItem>());
}

void AdvApp::updatePlayer() {}

void AdvApp::handleShift(bool down) { shiftDown = down; }

void AdvApp::reload() { ModHandler::reloadData(); }

void AdvApp::additionalVars(const rt::Ref<rt::DynStringMap>& vars) { ModHandler::addVars(vars); }

// --- listeners ----------------------------------------------------------------------------

void AdvApp::init(const rt::Ref<rt::Event>& event) {
  Application::init(event);
  rt::Ref<platform::display::Stage> stage = get_stage();
  if (!stage) stage = platform::Lib::stage();
  keyDown_ = rt::Subscription(stage, platform::events::KeyboardEvent::KEY_DOWN, rt::self(this, &AdvApp::key_down),
                              false, KEY_PRIORITY);
  keyUp_ = rt::Subscription(stage, platform::events::KeyboardEvent::KEY_UP, rt::self(this, &AdvApp::key_up), false,
                            KEY_PRIORITY);
}

void AdvApp::destroy(const rt::Ref<rt::Event>& event) {
  Application::destroy(event);
  keyDown_.clear();
  keyUp_.clear();
}

namespace {

bool isShortcut(const platform::events::KeyboardEvent& e) {
  return (e.keyCode == KEY_ENTER && e.altKey) || (e.keyCode == KEY_M && e.ctrlKey && e.shiftKey) ||
         (e.keyCode == KEY_D && e.ctrlKey && e.shiftKey);
}

}  // namespace

void AdvApp::key_down(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (!e) return;
  handleShift(e->keyCode == KEY_SHIFT ? true : e->shiftKey);
  ctrlDown = e->keyCode == KEY_CONTROL ? true : e->ctrlKey;
  if (isShortcut(*e)) e->stopImmediatePropagation();
}

void AdvApp::key_up(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (!e) return;
  if (e->keyCode == KEY_SHIFT) handleShift(false);
  if (e->keyCode == KEY_CONTROL) ctrlDown = false;
  if (!isShortcut(*e)) return;
  e->stopImmediatePropagation();
  if (e->keyCode == KEY_ENTER) {
    toggleFullscreen();
    if (settings) settings->flush();
  } else if (e->keyCode == KEY_M) {
    reload();
  } else {
    orvexfl::DeveloperConsole::toggle();
    updatePlayer();
  }
}

void AdvApp::drawFocusNotice() {
  rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText(rt::String("warning"), rt::String("focus"));
  ui::Tooltip::draw(focus_popup, rt::make<orvex::common::mutables::Static>(
                                     text ? text->getValue() : rt::Dynamic(rt::String("focus"))));
}

void AdvApp::lose_focus(const rt::Ref<platform::events::FocusEvent>& e) {
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (!e || e->target.get() != static_cast<rt::Object*>(stage.get())) return;
  rt::Ref<AdvApp> hold(this);
  releaseController();
  shiftDown = ctrlDown = hasFocus = false;
  if (!focus_popup) {
    focus_popup = rt::make<lerps::LerpSprite>();
    focus_popup->set_x(_width / 2.0);
    focus_popup->set_y(_height / 2.0);
    drawFocusNotice();
  }
  if (!focus_popup->get_stage()) {
    focus_popup->set_alpha(0);
    focus_popup->get_graphics()->clear();
    focus_popup->removeChildren();
    drawFocusNotice();
    focus_popup->lerp(rt::make<lerps::AlphaKeyframe>(1), FADE_FRAMES);
    container->addDisplay(focus_popup, getTransitionLayer() + 1);
  } else {
    // Still fading out from the last return of the focus: fade back in.
    focus_popup->lerp(rt::make<lerps::AlphaKeyframe>(1), FADE_FRAMES);
  }
  sound::SoundManager::setMuted(true, false);
}

void AdvApp::gain_focus(const rt::Ref<platform::events::FocusEvent>& e) {
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (!e || e->target.get() != static_cast<rt::Object*>(stage.get())) return;
  if (focus_popup && focus_popup->get_stage()) {
    // The completion is kept by the notice's own fade, so it knows the
    // notice weakly: an app that ends mid-fade frees the notice with it.
    rt::WeakRef<lerps::LerpSprite> popup = focus_popup;
    focus_popup->lerp(rt::make<lerps::AlphaKeyframe>(0), FADE_FRAMES, rt::fn([popup] {
                        // A loss of the focus during the fade brought the notice back.
                        if (rt::Ref<lerps::LerpSprite> p = popup.lock(); p && hasFocus) OrvexFL::remove(p);
                      }));
  }
  addFrameListener(rt::fn([]() -> bool {
    hasFocus = true;
    return false;
  }));
  sound::SoundManager::setMuted(settingTrue("muted"), false);
}

void AdvApp::addFrameListener(const rt::Ref<rt::Function>& listener) {
  if (!listener) rt::throwNullFunction();
  // The closure knows itself only weakly (to remove itself): the app's
  // listener list is its one owner, so an app that ends before the listener
  // has answered false frees it, which a closure holding itself could not.
  auto self = std::make_shared<rt::WeakRef<rt::Function>>();
  rt::WeakRef<AdvApp> weak(this);
  rt::Ref<rt::Function> wrapper = rt::nativeFunction(
      [listener, self, weak](rt::Args) {
        const rt::Dynamic keep = listener->call(rt::Args());
        if (!keep.isBool() || !keep.toBool()) {
          if (rt::Ref<AdvApp> a = weak.lock())
            if (rt::Ref<rt::Function> me = self->lock()) a->removeEventListener(rt::Event::ENTER_FRAME, me);
        }
        return rt::Dynamic();
      },
      1);
  *self = rt::WeakRef<rt::Function>(wrapper);
  addEventListener(rt::Event::ENTER_FRAME, wrapper);
}

}  // namespace orvexfl::adv

RT_REGISTER(orvexfl::adv::AdvApp, "com.tamsinvoll.orvexfl.adv.AdvApp", orvexfl::Application)
void orvexfl::adv::AdvApp::__reflect(rt::ClassBuilder<AdvApp>& b) {
  using A = AdvApp;
  b.field("focus_popup", &A::focus_popup)
      .staticField("settings", &A::settings)
      .staticField("_saves", &A::_saves)
      .staticField("saves", &A::saves)
      .staticField("shiftDown", &A::shiftDown)
      .staticField("ctrlDown", &A::ctrlDown)
      .staticField("hasFocus", &A::hasFocus)
      .staticField("keyCenter", &A::keyCenter)
      .staticField("modLookup", &A::modLookup)
      .staticMethod("getResource", &A::getResource, rt::opt(true))
      .staticMethod("_getResource", &A::_getResource)
      .staticMethod("openStores", &A::openStores)
      .staticMethod("settingTrue", &A::settingTrue)
      .staticMethod("closeWindows", &A::closeWindows)
      .staticMethod("dualFunc", &A::dualFunc)
      .staticMethod("showUI", &A::showUI)
      .staticMethod("layersBelowVisible", &A::layersBelowVisible)
      .staticMethod("toggleFullscreen", &A::toggleFullscreen)
      .staticMethod("select", &A::select)
      .staticMethod("cancel", &A::cancel)
      .staticMethod("move", &A::move)
      .method("__isPaused", &A::__isPaused)
      .method("getUILayer", &A::getUILayer)
      .method("getTransitionLayer", &A::getTransitionLayer)
      .method("updatePlayerVars", &A::updatePlayerVars)
      .method("getForcedTrack", &A::getForcedTrack)
      .method("getPlayerPos", &A::getPlayerPos)
      .method("handleAction", &A::handleAction)
      .method("updatePlayer", &A::updatePlayer)
      .method("handleShift", &A::handleShift)
      .method("reload", &A::reload)
      .method("additionalVars", &A::additionalVars)
      .method("init", &A::init)
      .method("destroy", &A::destroy)
      .method("key_down", &A::key_down)
      .method("key_up", &A::key_up)
      .method("gain_focus", &A::gain_focus)
      .method("lose_focus", &A::lose_focus)
      .method("addFrameListener", &A::addFrameListener);
}
