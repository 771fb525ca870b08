// This build's mod-service library: the calls of modio.h answered from
// memory, from a script file (CRAGMERE_MODIO_SCRIPT, read at `modioInit`) and
// from a test's scripted answers (modio_test.h). Every call is written to the
// call log; every completion and notice waits for the next `modioProcess`.
// Nothing here throws: file errors are ignored (a failed copy leaves the
// download unfinished on disk, as a broken transfer would).

#include "modio.h"
#include "modio_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Owns the texts and lists that copied records point into.
struct Store {
  // Deques, because appending to one leaves its elements where they are. In a vector, growth would
  // move the strings and break pointers already handed out by keep().
  std::deque<std::string> texts;
  std::deque<std::vector<ModioTag>> tagLists;
  std::deque<std::vector<char*>> textLists;

  // The returned pointer is good for as long as the Store lives. Null stays null, so a missing
  // text remains distinct from an empty one.
  char* keep(const char* text) {
    if (text == nullptr) return nullptr;
    texts.emplace_back(text);
    return texts.back().data();
  }
  // The list ends with a null entry that `count` does not include. Its address is taken only after
  // the last push_back, since growth may move the array.
  char** keepList(const char* const* list, int32_t count) {
    auto& out = textLists.emplace_back();
    for (int32_t i = 0; i < count; ++i) out.push_back(keep(list[i]));
    out.push_back(nullptr);
    return out.data();
  }
  // The fix overloads work on a record already copied from the caller: each text pointer is
  // replaced by one to a copy in this Store, after which the caller may free its own.
  void fix(ModioAvatar& a) {
    a.filename = keep(a.filename);
    a.original = keep(a.original);
    a.thumb_50x50 = keep(a.thumb_50x50);
    a.thumb_100x100 = keep(a.thumb_100x100);
  }
  void fix(ModioUser& u) {
    u.username = keep(u.username);
    u.name_id = keep(u.name_id);
    u.timezone = keep(u.timezone);
    u.language = keep(u.language);
    u.profile_url = keep(u.profile_url);
    fix(u.avatar);
  }
  void fix(ModioModfile& f) {
    f.filename = keep(f.filename);
    f.version = keep(f.version);
    f.virustotal_hash = keep(f.virustotal_hash);
    f.changelog = keep(f.changelog);
    f.metadata_blob = keep(f.metadata_blob);
    f.download.binary_url = keep(f.download.binary_url);
    f.filehash.md5 = keep(f.filehash.md5);
  }
  void fix(ModioMod& m) {
    for (char** t : {&m.homepage_url, &m.name, &m.name_id, &m.summary, &m.description, &m.description_plaintext,
                     &m.metadata_blob, &m.profile_url, &m.logo.filename, &m.logo.original, &m.logo.thumb_320x180,
                     &m.logo.thumb_640x360, &m.logo.thumb_1280x720})
      *t = keep(*t);
    fix(m.submitted_by);
    fix(m.modfile);
    // The tags are gathered in full before tags_array points at them. A null array or a size below
    // 1 ends as a null array with size 0.
    auto& tags = tagLists.emplace_back();
    for (int32_t i = 0; i < m.tags_array_size && m.tags_array != nullptr; ++i) {
      ModioTag tag = m.tags_array[i];
      tag.name = keep(tag.name);
      tags.push_back(tag);
    }
    m.tags_array = tags.empty() ? nullptr : tags.data();
    m.tags_array_size = static_cast<int32_t>(tags.size());
  }
};

// One answer of an asynchronous operation, with everything it points to.
struct Answer {
  // The response, the mods and the user point into this store. Answers are therefore shared by
  // pointer and not copied, as a copy's records would still point into the first one's store.
  Store store;
  ModioResponse response{};
  std::vector<ModioMod> mods;
  ModioUser user{};
  bool hasUser = false;

  // With no record to give, the caller still gets one: blank except for the id it asked about.
  ModioMod firstMod(int32_t id) const {
    if (!mods.empty()) return mods.front();
    ModioMod empty{};
    empty.id = id;
    return empty;
  }
};

// Code 200 leaves the error part zeroed. For other codes the message also becomes the single entry
// of the error list; without a message the list stays empty.
std::shared_ptr<Answer> makeAnswer(int32_t code, const char* message = nullptr) {
  auto a = std::make_shared<Answer>();
  a->response.code = code;
  if (code != 200) {
    a->response.error.code = code;
    a->response.error.message = a->store.keep(message);
    const char* list[] = {message};
    if (message != nullptr) {
      a->response.error.errors_array = a->store.keepList(list, 1);
      a->response.error.errors_array_size = 1;
    }
  }
  return a;
}

struct ScriptMod {
  // A mod moves from Idle to Downloading in startDownload, to Downloaded in finishDownload and to
  // Installed in modioInstallDownloadedMods. A failed download or an uninstall takes it back to
  // Idle.
  enum Stage { Idle, Downloading, Downloaded, Installed };
  int32_t id = 0;
  std::string name;
  fs::path source;
  fs::path base;  // the script's folder: the source must lie inside it
  // The number of modioProcess calls a download takes while not paused; `remaining` counts them
  // down.
  int32_t calls = 1;
  int32_t remaining = 0;
  Stage stage = Idle;
};

// All calls share this one record and nothing locks it, so the library has to be used from one
// thread.
struct State {
  std::string log;
  std::string logView;
  // The call log is kept only once a test has reset the library: the game never does, and would otherwise grow
  // it with every frame's calls for as long as it runs.
  bool logCalls = false;
  // Works only together with logCalls, as Line writes nothing without it.
  bool logProcess = false;

  // Keyed by the name of the C function. An answer is not used up: it serves each later call of
  // that function until it is replaced or the library is reset.
  std::map<std::string, std::shared_ptr<Answer>> answers;
  // Runs parallel to pendingObjects: the same index in both means the same waiting call, so they
  // are filled and emptied together.
  std::vector<std::function<void()>> pending;
  std::vector<void*> pendingObjects;
  // Indices into `pending`, used up by the next modioProcess.
  std::vector<int32_t> order;
  std::vector<std::function<void()>> notices;

  ModioDownloadListener downloadListener = nullptr;
  ModioUploadListener uploadListener = nullptr;
  ModioEventListener eventListener = nullptr;

  bool loggedIn = false;
  bool paused = false;
  fs::path root = ".";
  std::map<int32_t, int32_t> modStates;

  // Immediate lists a test scripted (override what the script implies).
  Store scripted;
  // Unset means the list is worked out from the script's mods; set but empty means that the test
  // wants an empty list.
  std::optional<std::vector<ModioInstalledMod>> installed;
  std::optional<std::vector<ModioQueuedModDownload>> downloads;
  std::vector<ModioQueuedModfileUpload> uploads;
  // Records the list calls filled last.
  Store filled;
  std::vector<ModioMod> filledMods;

  // The script file's rules.
  std::optional<std::string> email;
  std::optional<std::string> code;
  int32_t userId = 1;
  std::string userName = "Player";
  std::vector<ScriptMod> mods;
};

State& state() {
  static State s;
  return s;
}

// One line of the call log, written when the expression ends.
class Line {
 public:
  // Nothing is built or kept unless the log is on.
  explicit Line(const char* name) : on_(state().logCalls) {
    if (on_) text_ = name;
  }
  ~Line() {
    if (!on_) return;
    state().log += text_;
    state().log += '\n';
  }
  Line& i(int64_t v) {
    if (!on_) return *this;
    text_ += ' ';
    text_ += std::to_string(v);
    return *this;
  }
  Line& b(bool v) {
    if (!on_) return *this;
    text_ += v ? " true" : " false";
    return *this;
  }
  // Text is quoted and a null pointer is not, so the log tells null from the text "null". A call
  // may read: modioSetModCreatorName "Cave".
  Line& t(const char* v) {
    if (!on_) return *this;
    text_ += ' ';
    if (v == nullptr) {
      text_ += "null";
    } else {
      text_ += '"';
      text_ += v;
      text_ += '"';
    }
    return *this;
  }

 private:
  bool on_;
  std::string text_;
};

// Waits for the next `modioProcess`.
void queue(void* object, std::function<void()> deliver) {
  state().pending.push_back(std::move(deliver));
  state().pendingObjects.push_back(object);
}

// The slot must be null or hold a text from malloc or strdup, which is why the creators, editors
// and filters have to be initialised first. `v` must not be the slot's own text, as that is freed
// before `v` is read.
void setText(char*& slot, const char* v) {
  std::free(slot);
  slot = v != nullptr ? strdup(v) : nullptr;
}

fs::path modioFolder() { return state().root / ".modio"; }
fs::path authFile() { return modioFolder() / "authentication"; }

// With duplicate ids the first mod wins. The pointer is good only until the mod list is replaced.
ScriptMod* scriptMod(int32_t id) {
  for (auto& m : state().mods)
    if (m.id == id) return &m;
  return nullptr;
}

// A mod record for a scripted mod (id and name), its texts kept in `store`.
ModioMod modRecord(const ScriptMod& m, Store& store) {
  ModioMod mod{};
  mod.id = m.id;
  mod.name = store.keep(m.name.c_str());
  mod.modfile.mod_id = m.id;
  return mod;
}

std::shared_ptr<Answer> scriptedAnswer(const char* operation) {
  auto it = state().answers.find(operation);
  return it == state().answers.end() ? nullptr : it->second;
}

// Only an idle mod starts, so signing in again or asking twice neither restarts a running download
// nor fetches an installed mod again.
void startDownload(ScriptMod& m) {
  if (m.stage == ScriptMod::Idle) {
    m.stage = ScriptMod::Downloading;
    m.remaining = m.calls;
  }
}

// Leaves a file behind that makes the next modioInit start signed in; only its existence is
// checked there, not its text. It also starts the download of each idle mod.
void signedIn() {
  auto& s = state();
  s.loggedIn = true;
  std::error_code ec;
  fs::create_directories(modioFolder(), ec);
  std::ofstream(authFile()) << s.userName << '\n';
  for (auto& m : s.mods) startDownload(m);
}

// Queues a sign-in answer: the scripted one, else the script's rule `accept`.
void signIn(void* object, ModioResponseCallback callback, const char* operation, bool accept, const char* refusal) {
  auto a = scriptedAnswer(operation);
  // A scripted answer overrides the accept rule, so a test can refuse a correct code or let a
  // wrong one through.
  if (a == nullptr) a = accept ? makeAnswer(200) : makeAnswer(401, refusal);
  queue(object, [object, callback, a] {
    // The sign-in takes effect at delivery, not at the call, so modioIsLoggedIn does not change
    // because of it until then. It comes before the callback, which can already rely on it.
    if (a->response.code == 200) signedIn();
    callback(object, a->response);
  });
}

void respond(void* object, ModioResponseCallback callback, const char* operation) {
  auto a = scriptedAnswer(operation);
  if (a == nullptr) a = makeAnswer(200);
  // The closure shares ownership of the answer, so its texts last through the callback even if a
  // test replaces the answer meanwhile.
  queue(object, [object, callback, a] { callback(object, a->response); });
}

void respondMod(void* object, ModioModCallback callback, const char* operation, int32_t id) {
  auto a = scriptedAnswer(operation);
  if (a == nullptr) {
    a = makeAnswer(200);
    // An id the script does not know still gets code 200, with the blank record from firstMod.
    if (ScriptMod* m = scriptMod(id)) a->mods.push_back(modRecord(*m, a->store));
  }
  queue(object, [object, callback, a, id] { callback(object, a->response, a->firstMod(id)); });
}

void respondMods(void* object, ModioModsCallback callback, const char* operation) {
  auto a = scriptedAnswer(operation);
  if (a == nullptr) {
    a = makeAnswer(200);
    for (auto& m : state().mods) a->mods.push_back(modRecord(m, a->store));
    a->response.result_count = a->response.result_total = static_cast<int32_t>(a->mods.size());
  }
  queue(object, [object, callback, a] {
    // The callee may not keep the list: hand it a copy of the records.
    std::vector<ModioMod> mods = a->mods;
    callback(object, a->response, mods.data(), static_cast<int32_t>(mods.size()));
  });
}

// Whether the path `inner` lies inside (or is) the folder `outer`; both resolved.
bool inside(const fs::path& outer, const fs::path& inner) {
  // Compares whole path components: /a/b contains /a/b/c but not /a/bc, which a comparison of the
  // raw text would accept.
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *o != *i) return false;
  return true;
}

// What a script may ask of this library. It stands in for a player's
// subscriptions, which the real service pages 100 at a time and which the
// game's mod list shows one row each: 1,024 mods is far more than a list a
// player scrolls, and the files and bytes below are those of a thousand
// sizeable mods. A script past any of them is refused whole, with one line,
// before anything is downloaded or written.
constexpr uintmax_t kMaxScriptBytes = uintmax_t(1) << 20;
constexpr size_t kMaxMods = 1024;
constexpr uintmax_t kMaxFiles = 65536;
// 4 GiB. The cast comes before the shift because the result does not fit in a 32-bit int.
constexpr uintmax_t kMaxBytes = uintmax_t(4) << 30;

// Files and bytes a script's mod folders hold, counted up to the bounds.
struct Tally {
  uintmax_t files = 0;
  uintmax_t bytes = 0;
  // Reaching a bound exactly is still allowed.
  bool over() const { return files > kMaxFiles || bytes > kMaxBytes; }
};

// Counts the regular files under `folder` (links not followed) into `t`,
// stopping once a bound is passed.
void tally(const fs::path& folder, Tally& t) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end && !t.over(); it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_regular_file(status)) continue;
    ++t.files;
    const uintmax_t size = it->file_size(ec);
    // A file whose size cannot be read counts as a file but adds no bytes.
    if (!ec) t.bytes += size;
  }
}

void refuseScript(const char* file, const std::string& why) {
  std::fprintf(stderr, "Mod service script %s refused: %s\n", file, why.c_str());
}

void readScript(const char* file) {
  auto& s = state();
  std::error_code ec;
  // A script that does not exist is not refused: no lines are read, and the values stored at the
  // end are the old settings with an empty mod list.
  const uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > kMaxScriptBytes) {
    refuseScript(file, std::to_string(size) + " bytes, more than " + std::to_string(kMaxScriptBytes));
    return;
  }
  std::ifstream in(file);
  fs::path base = fs::path(file).parent_path();
  // Read whole before anything is taken: a refused script changes nothing.
  std::optional<std::string> email = s.email, code = s.code;
  // These copies start from the present values, so a setting the script leaves out stays as it is,
  // while the mod list is built anew.
  std::string userName = s.userName;
  auto userId = s.userId;
  bool loggedIn = s.loggedIn;
  std::vector<ScriptMod> mods;
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a Windows line ending, which would otherwise become
    // part of a name, code or folder.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    // Takes the remainder of the line with its inner spaces: "user 7 Cave Digger" gives id 7 and
    // the name "Cave Digger".
    auto rest = [&words] {
      std::string r;
      std::getline(words >> std::ws, r);
      return r;
    };
    if (key == "email") {
      email = rest();
    } else if (key == "code") {
      code = rest();
    } else if (key == "user") {
      words >> userId;
      userName = rest();
    } else if (key == "signed_in") {
      loggedIn = true;
    } else if (key == "mod") {
      ScriptMod m;
      std::string folder;
      // "mod 42 3 cave Cave Pack" is id 42, three process calls, the folder "cave" and the name
      // "Cave Pack". The folder is read as one word, so it cannot contain spaces. A line without
      // all three parts is skipped.
      if (!(words >> m.id >> m.calls >> folder)) continue;
      // Tested before the mod is added, so 1024 mods pass and the next one refuses the script.
      if (mods.size() == kMaxMods) {
        refuseScript(file, "more than " + std::to_string(kMaxMods) + " mods");
        return;
      }
      // A script path without a folder has an empty parent, which canonical() could not resolve;
      // "." stands for the same place.
      m.base = base.empty() ? fs::path(".") : base;
      // An absolute `folder` replaces the base altogether and one with ".." can climb out of it,
      // so this path is not used until inside() has compared the resolved forms.
      m.source = m.base / folder;
      m.name = rest();
      mods.push_back(std::move(m));
    }
  }
  // Only folders inside the script's own are counted (the others are never
  // read: their downloads are refused).
  Tally t;
  for (const ScriptMod& m : mods) {
    // canonical() resolves links and ".." and fails on a path that does not exist; inside() needs
    // both paths in this form.
    const fs::path root = fs::canonical(m.base, ec);
    const fs::path source = ec ? fs::path() : fs::canonical(m.source, ec);
    if (ec || !inside(root, source)) continue;
    // One tally runs through all the mods, so the bounds apply to their sum, and a folder named by
    // two mods counts twice.
    tally(source, t);
    if (t.over()) {
      refuseScript(file, "its mods hold more than " + std::to_string(kMaxFiles) + " files or " +
                             std::to_string(kMaxBytes) + " bytes");
      return;
    }
  }
  s.email = std::move(email);
  s.code = std::move(code);
  s.userId = userId;
  s.userName = std::move(userName);
  s.loggedIn = loggedIn;
  s.mods = std::move(mods);
}

// Copies the folder `from` into `to`, entry by entry: folders and regular
// files only. Links, to files or to folders, are neither copied nor followed,
// so nothing outside `from` is read; other kinds of entries are skipped.
// A folder that grew past the script's bounds since the script was read
// fails the copy.
bool copyFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // Counts this one mod alone, whereas readScript counts them all together.
  Tally t;
  fs::recursive_directory_iterator it(from, fs::directory_options::none, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    // Rebuilds the entry's place under `to`: with `from` /s/cave, the entry /s/cave/a/b.txt goes
    // to a/b.txt there.
    const fs::path copy = to / it->path().lexically_relative(from);
    // The iterator yields a folder before its contents, so the folder exists by the time its files
    // are copied.
    if (fs::is_directory(status)) {
      fs::create_directories(copy, ec);
    } else if (fs::is_regular_file(status)) {
      ++t.files;
      t.bytes += it->file_size(ec);
      // Leaves a partial copy behind, which finishDownload removes when it sees the failure.
      if (ec || t.over()) return false;
      fs::copy_file(it->path(), copy, fs::copy_options::overwrite_existing, ec);
    }
  }
  return !ec;
}

// The download's outcome, as the service reports it: 200 with the mod's
// folder in downloads/<id>; 403 when the script names a folder outside its
// own (or one that does not exist); 500 when the copy fails. A failed
// download leaves nothing behind and is not tried again.
void finishDownload(ScriptMod& m) {
  auto& s = state();
  fs::path target = modioFolder() / "downloads" / std::to_string(m.id);
  std::error_code ec;
  // Cleared first so that files of an earlier download cannot mix with the new ones.
  fs::remove_all(target, ec);
  int32_t code = 200;
  // The paths are resolved again at this point because folders and links may have changed since
  // the script was read, and because readScript only left outside folders uncounted without
  // dropping their mods.
  const fs::path base = fs::canonical(m.base, ec);
  const fs::path source = ec ? fs::path() : fs::canonical(m.source, ec);
  if (ec || !inside(base, source) || !fs::is_directory(fs::symlink_status(source, ec))) {
    code = 403;
  } else {
    fs::create_directories(target, ec);
    if (ec || !copyFolder(source, target)) code = 500;
  }
  if (code != 200) fs::remove_all(target, ec);
  // tickDownloads passes over an idle mod, so a failure does not repeat by itself; a new
  // modioDownloadMod or sign-in can start it again.
  m.stage = code == 200 ? ScriptMod::Downloaded : ScriptMod::Idle;
  int32_t id = m.id;
  // modioProcess advances the downloads before it empties the notices, so the listener hears of
  // the outcome within the same call. The listener is looked up at delivery and may be set after
  // this.
  s.notices.push_back([id, code] {
    if (auto listener = state().downloadListener) listener(code, id);
  });
}

void tickDownloads() {
  // A pause stops the countdown as a whole, and each download resumes with the calls it had left.
  if (state().paused) return;
  for (auto& m : state().mods) {
    if (m.stage != ScriptMod::Downloading) continue;
    // A mod with 3 calls finishes on the third tick. With 0 or fewer it finishes on the first,
    // since the count is lowered before it is tested.
    if (--m.remaining <= 0) finishDownload(m);
  }
}

}  // namespace

extern "C" {

// ---- Initialisation and processing ------------------------------------

void modioInit(int32_t environment, int32_t game_id, bool retrieve_mods_from_other_games, bool polling_enabled,
               const char* api_key, const char* root_path) {
  Line("modioInit").i(environment).i(game_id).b(retrieve_mods_from_other_games).b(polling_enabled).t(api_key).t(
      root_path);
  auto& s = state();
  // A null or empty root means the current folder.
  s.root = root_path != nullptr && *root_path != '\0' ? fs::path(root_path) : fs::path(".");
  std::error_code ec;
  fs::create_directories(modioFolder(), ec);
  // Emptied before the script is read, so that without a script, or with a refused one, no mods of
  // an earlier initialisation remain.
  s.mods.clear();
  if (const char* script = std::getenv("CRAGMERE_MODIO_SCRIPT"); script != nullptr && *script != '\0')
    readScript(script);
  if (fs::exists(authFile(), ec)) s.loggedIn = true;
  // Has to come before signedIn() below, which starts every idle mod: without this mark, mods
  // installed in an earlier run would be downloaded again.
  for (auto& m : s.mods)
    if (fs::exists(modioFolder() / "mods" / std::to_string(m.id), ec)) m.stage = ScriptMod::Installed;
  // Covers both ways of starting signed in, the file of an earlier run and the script's own line,
  // and begins the downloads for either.
  if (s.loggedIn) signedIn();
}

void modioProcess(void) {
  auto& s = state();
  if (s.logProcess) Line("modioProcess");
  tickDownloads();
  // Only what waits now is delivered; calls made by the callbacks wait for a later process.
  std::vector<std::function<void()>> batch;
  batch.swap(s.pending);
  s.pendingObjects.clear();
  std::vector<int32_t> order;
  // Taken out together with the batch, so the order a test sets applies to one modioProcess only.
  order.swap(s.order);
  std::vector<bool> done(batch.size(), false);
  std::vector<size_t> sequence;
  // Indices that are out of range or repeated are dropped, and calls the order does not name
  // follow in their own sequence: with three waiting, the order 2, 2, 9 delivers 2, 0, 1.
  for (int32_t i : order)
    if (i >= 0 && static_cast<size_t>(i) < batch.size() && !done[i]) {
      done[i] = true;
      sequence.push_back(static_cast<size_t>(i));
    }
  for (size_t i = 0; i < batch.size(); ++i)
    if (!done[i]) sequence.push_back(i);
  for (size_t i : sequence) batch[i]();
  std::vector<std::function<void()>> notices;
  // Taken only after the callbacks have run, so a notice that one of them raises, say through
  // modioAddModfile, is still delivered in this call. Those raised by the listeners wait for the
  // next.
  notices.swap(state().notices);
  for (auto& notice : notices) notice();
}

void modioSetDownloadListener(ModioDownloadListener listener) {
  Line("modioSetDownloadListener");
  // Null is accepted; notices that fall due without a listener are dropped, not saved up. The same
  // holds for the other two listeners.
  state().downloadListener = listener;
}
void modioSetUploadListener(ModioUploadListener listener) {
  Line("modioSetUploadListener");
  state().uploadListener = listener;
}
void modioSetEventListener(ModioEventListener listener) {
  Line("modioSetEventListener");
  state().eventListener = listener;
}

// ---- Sign-in ----------------------------------------------------------

void modioEmailRequest(void* object, const char* email, ModioResponseCallback callback) {
  Line("modioEmailRequest").t(email);
  auto& s = state();
  // Without an email line in the script any address is accepted, even null. With one, the address
  // must match exactly, and null is refused.
  bool accept = !s.email || (email != nullptr && *s.email == email);
  auto a = scriptedAnswer("modioEmailRequest");
  if (a == nullptr) a = accept ? makeAnswer(200) : makeAnswer(422, "The e-mail address is not accepted.");
  queue(object, [object, callback, a] { callback(object, a->response); });
}

void modioEmailExchange(void* object, const char* security_code, ModioResponseCallback callback) {
  Line("modioEmailExchange").t(security_code);
  auto& s = state();
  bool accept = !s.code || (security_code != nullptr && *s.code == security_code);
  signIn(object, callback, "modioEmailExchange", accept, "The security code is not valid.");
}

void modioGalaxyAuth(void* object, const char* appdata, ModioResponseCallback callback) {
  Line("modioGalaxyAuth").t(appdata);
  // Always accepted unless a test scripted another answer, since the script file has no rule for
  // it.
  signIn(object, callback, "modioGalaxyAuth", true, nullptr);
}

void modioLinkExternalAccount(void* object, int32_t service, const char* service_id, const char* email,
                              ModioResponseCallback callback) {
  Line("modioLinkExternalAccount").i(service).t(service_id).t(email);
  respond(object, callback, "modioLinkExternalAccount");
}

bool modioIsLoggedIn(void) {
  Line("modioIsLoggedIn");
  return state().loggedIn;
}

void modioLogout(void) {
  Line("modioLogout");
  state().loggedIn = false;
  std::error_code ec;
  // Without this, the next modioInit would find the file and sign in again. Downloads already
  // under way are not stopped.
  fs::remove(authFile(), ec);
}

void modioGetAuthenticatedUser(void* object, ModioUserCallback callback) {
  Line("modioGetAuthenticatedUser");
  auto& s = state();
  auto a = scriptedAnswer("modioGetAuthenticatedUser");
  if (a == nullptr) {
    // Judged at the time of the call: a sign-in or logout before the delivery does not change this
    // answer.
    a = s.loggedIn ? makeAnswer(200) : makeAnswer(401, "Not signed in.");
    if (s.loggedIn) {
      a->user.id = s.userId;
      a->user.username = a->store.keep(s.userName.c_str());
      a->hasUser = true;
    }
  }
  queue(object, [object, callback, a] { callback(object, a->response, a->user); });
}

// ---- Listing and subscriptions ----------------------------------------

void modioInitFilter(ModioFilterCreator* filter) {
  Line("modioInitFilter");
  *filter = ModioFilterCreator{-1, -1, nullptr, false};
}
void modioSetFilterLimit(ModioFilterCreator* filter, int32_t limit) {
  Line("modioSetFilterLimit").i(limit);
  filter->limit = limit;
}
void modioSetFilterOffset(ModioFilterCreator* filter, int32_t offset) {
  Line("modioSetFilterOffset").i(offset);
  filter->offset = offset;
}
void modioSetFilterSort(ModioFilterCreator* filter, const char* field, bool ascending) {
  Line("modioSetFilterSort").t(field).b(ascending);
  // Frees an earlier sort text, so the filter must have been through modioInitFilter, which sets
  // the pointer to null.
  setText(filter->sort_field, field);
  filter->sort_ascending = ascending;
}
void modioGetAllMods(void* object, ModioFilterCreator filter, ModioModsCallback callback) {
  Line("modioGetAllMods");
  // The filter is passed by value, but its text now belongs to this call, and the caller must not
  // use or free it again. The limit, offset and sort do not affect the answer.
  std::free(filter.sort_field);
  respondMods(object, callback, "modioGetAllMods");
}
void modioGetUserSubscriptions(void* object, ModioFilterCreator filter, ModioModsCallback callback) {
  Line("modioGetUserSubscriptions");
  std::free(filter.sort_field);
  respondMods(object, callback, "modioGetUserSubscriptions");
}
void modioSubscribeToMod(void* object, int32_t mod_id, ModioModCallback callback) {
  Line("modioSubscribeToMod").i(mod_id);
  respondMod(object, callback, "modioSubscribeToMod", mod_id);
}
void modioUnsubscribeFromMod(void* object, int32_t mod_id, ModioResponseCallback callback) {
  Line("modioUnsubscribeFromMod").i(mod_id);
  respond(object, callback, "modioUnsubscribeFromMod");
}
int32_t modioGetModState(int32_t mod_id) {
  Line("modioGetModState").i(mod_id);
  auto& s = state();
  // A state set by a test wins over whatever stage the scripted mod is in.
  if (auto it = s.modStates.find(mod_id); it != s.modStates.end()) return it->second;
  if (ScriptMod* m = scriptMod(mod_id)) {
    switch (m->stage) {
      case ScriptMod::Downloading: return s.paused ? MODIO_MOD_PAUSED : MODIO_MOD_DOWNLOADING;
      // A finished download that still waits for modioInstallDownloadedMods is reported as being
      // extracted.
      case ScriptMod::Downloaded: return MODIO_MOD_EXTRACTING;
      case ScriptMod::Installed: return MODIO_MOD_INSTALLED;
      // Falls through to the same result as an unknown id, so a failed download looks like a mod
      // that was never fetched.
      case ScriptMod::Idle: break;
    }
  }
  return MODIO_MOD_NOT_INSTALLED;
}

// ---- Downloads and installation ---------------------------------------

void modioDownloadMod(int32_t mod_id) {
  Line("modioDownloadMod").i(mod_id);
  if (ScriptMod* m = scriptMod(mod_id)) startDownload(*m);
}
void modioPauseDownloads(void) {
  Line("modioPauseDownloads");
  state().paused = true;
}
void modioResumeDownloads(void) {
  Line("modioResumeDownloads");
  state().paused = false;
}
void modioInstallDownloadedMods(void) {
  Line("modioInstallDownloadedMods");
  for (auto& m : state().mods) {
    if (m.stage != ScriptMod::Downloaded) continue;
    fs::path from = modioFolder() / "downloads" / std::to_string(m.id);
    fs::path to = modioFolder() / "mods" / std::to_string(m.id);
    std::error_code ec;
    // A folder cannot be renamed onto one that has contents, so a previous installation is removed
    // first.
    fs::remove_all(to, ec);
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    if (ec) {
      ec.clear();
      // rename cannot cross file systems; in that case the folder is copied and the download
      // removed.
      fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
      fs::remove_all(from, ec);
    }
    m.stage = ScriptMod::Installed;
  }
}
void modioUninstallMod(int32_t mod_id) {
  Line("modioUninstallMod").i(mod_id);
  // A mod in any other stage is left alone, so this does not cancel a download. Once idle, the mod
  // can be downloaded again.
  if (ScriptMod* m = scriptMod(mod_id); m != nullptr && m->stage == ScriptMod::Installed) {
    std::error_code ec;
    fs::remove_all(modioFolder() / "mods" / std::to_string(mod_id), ec);
    m->stage = ScriptMod::Idle;
  }
}

int32_t modioGetAllInstalledModsCount(void) {
  Line("modioGetAllInstalledModsCount");
  auto& s = state();
  // This count and the list below take the same branch and apply the same test, so an array sized
  // by the count fits the list as long as nothing changes between the two calls.
  if (s.installed) return static_cast<int32_t>(s.installed->size());
  int32_t count = 0;
  for (auto& m : s.mods) count += m.stage == ScriptMod::Installed;
  return count;
}
// The array's size is not passed: the caller must have room for as many records as
// modioGetAllInstalledModsCount reports.
void modioGetAllInstalledMods(ModioInstalledMod* installed_mods) {
  Line("modioGetAllInstalledMods");
  auto& s = state();
  if (s.installed) {
    std::copy(s.installed->begin(), s.installed->end(), installed_mods);
    return;
  }
  // Frees the texts of the previous list. The download queue uses the same store, so a call to
  // either function ends the life of the paths and names that both gave out before.
  s.filled = Store();
  for (auto& m : s.mods) {
    if (m.stage != ScriptMod::Installed) continue;
    ModioInstalledMod out{};
    out.mod_id = m.id;
    out.path = s.filled.keep((modioFolder() / "mods" / std::to_string(m.id)).string().c_str());
    out.mod = modRecord(m, s.filled);
    *installed_mods++ = out;
  }
}
int32_t modioGetModDownloadQueueCount(void) {
  Line("modioGetModDownloadQueueCount");
  auto& s = state();
  if (s.downloads) return static_cast<int32_t>(s.downloads->size());
  int32_t count = 0;
  for (auto& m : s.mods) count += m.stage == ScriptMod::Downloading;
  return count;
}
void modioGetModDownloadQueue(ModioQueuedModDownload* queue) {
  Line("modioGetModDownloadQueue");
  auto& s = state();
  if (s.downloads) {
    std::copy(s.downloads->begin(), s.downloads->end(), queue);
    return;
  }
  s.filled = Store();
  for (auto& m : s.mods) {
    if (m.stage != ScriptMod::Downloading) continue;
    ModioQueuedModDownload out{};
    out.state = s.paused ? MODIO_MOD_PAUSED : MODIO_MOD_DOWNLOADING;
    // Progress is counted as 1024 bytes for each process call: with 4 calls and 3 remaining, 1024
    // of 4096 are done.
    out.total_size = 1024.0 * m.calls;
    out.current_progress = 1024.0 * (m.calls - m.remaining);
    out.mod_id = m.id;
    out.url = s.filled.keep("");
    out.path = s.filled.keep((modioFolder() / "downloads" / std::to_string(m.id)).string().c_str());
    out.mod = modRecord(m, s.filled);
    *queue++ = out;
  }
}

// ---- Creation and editing ---------------------------------------------

void modioInitModCreator(ModioModCreator* creator) {
  Line("modioInitModCreator");
  *creator = ModioModCreator{};
  // The other fields start at zero or null; -1 here lets an untouched field be told from one set
  // to 0.
  creator->visible = -1;
  creator->maturity_option = -1;
}
void modioSetModCreatorLogoPath(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorLogoPath").t(v);
  setText(c->logo, v);
}
void modioSetModCreatorName(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorName").t(v);
  setText(c->name, v);
}
void modioSetModCreatorSummary(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorSummary").t(v);
  setText(c->summary, v);
}
void modioSetModCreatorVisible(ModioModCreator* c, int32_t v) {
  Line("modioSetModCreatorVisible").i(v);
  c->visible = v;
}
void modioSetModCreatorMaturityOption(ModioModCreator* c, int32_t v) {
  Line("modioSetModCreatorMaturityOption").i(v);
  c->maturity_option = v;
}
void modioSetModCreatorNameid(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorNameid").t(v);
  setText(c->name_id, v);
}
void modioSetModCreatorDescription(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorDescription").t(v);
  setText(c->description, v);
}
void modioSetModCreatorHomepageURL(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorHomepageURL").t(v);
  setText(c->homepage_url, v);
}
void modioSetModCreatorMetadataBlob(ModioModCreator* c, const char* v) {
  Line("modioSetModCreatorMetadataBlob").t(v);
  setText(c->metadata_blob, v);
}
void modioAddModCreatorTag(ModioModCreator* c, const char* tag) {
  Line("modioAddModCreatorTag").t(tag);
  // The result goes into a separate pointer because a failed realloc returns null and leaves the
  // old block valid; the earlier tags are then kept and the new one is left out. The first tag
  // starts from a null array, which realloc treats as a new allocation.
  auto* grown = static_cast<char**>(std::realloc(c->tags, sizeof(char*) * (c->tags_size + 1)));
  if (grown == nullptr) return;
  c->tags = grown;
  c->tags[c->tags_size++] = tag != nullptr ? strdup(tag) : nullptr;
}
void modioAddMod(void* object, ModioModCreator c, ModioModCallback callback) {
  Line("modioAddMod");
  // Takes over every text the setters allocated. The caller's own copy of the creator is left with
  // freed pointers and must be initialised again before it is reused.
  for (char* t : {c.logo, c.name, c.name_id, c.summary, c.description, c.homepage_url, c.metadata_blob}) std::free(t);
  for (int32_t i = 0; i < c.tags_size; ++i) std::free(c.tags[i]);
  std::free(c.tags);
  // Id 0, as no script mod is being asked for: unless a test scripted an answer, the new mod
  // normally comes back as a blank record.
  respondMod(object, callback, "modioAddMod", 0);
}

void modioInitModEditor(ModioModEditor* editor) {
  Line("modioInitModEditor");
  *editor = ModioModEditor{};
  // The same -1 marks as in modioInitModCreator.
  editor->visible = -1;
  editor->maturity_option = -1;
}
void modioSetModEditorVisible(ModioModEditor* e, int32_t v) {
  Line("modioSetModEditorVisible").i(v);
  e->visible = v;
}
void modioSetModEditorMaturityOption(ModioModEditor* e, int32_t v) {
  Line("modioSetModEditorMaturityOption").i(v);
  e->maturity_option = v;
}
void modioSetModEditorName(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorName").t(v);
  setText(e->name, v);
}
void modioSetModEditorNameid(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorNameid").t(v);
  setText(e->name_id, v);
}
void modioSetModEditorSummary(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorSummary").t(v);
  setText(e->summary, v);
}
void modioSetModEditorDescription(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorDescription").t(v);
  setText(e->description, v);
}
void modioSetModEditorHomepageURL(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorHomepageURL").t(v);
  setText(e->homepage_url, v);
}
void modioSetModEditorMetadataBlob(ModioModEditor* e, const char* v) {
  Line("modioSetModEditorMetadataBlob").t(v);
  setText(e->metadata_blob, v);
}
void modioEditMod(void* object, int32_t mod_id, ModioModEditor e, ModioModCallback callback) {
  Line("modioEditMod").i(mod_id);
  // Ownership passes as in modioAddMod: the editor's texts end here and the new values are not
  // applied to the scripted mod.
  for (char* t : {e.name, e.name_id, e.summary, e.description, e.homepage_url, e.metadata_blob}) std::free(t);
  respondMod(object, callback, "modioEditMod", mod_id);
}

void modioInitModfileCreator(ModioModfileCreator* creator) {
  Line("modioInitModfileCreator");
  *creator = ModioModfileCreator{};
}
void modioSetModfileCreatorPath(ModioModfileCreator* c, const char* v) {
  Line("modioSetModfileCreatorPath").t(v);
  setText(c->path, v);
}
void modioSetModfileCreatorVersion(ModioModfileCreator* c, const char* v) {
  Line("modioSetModfileCreatorVersion").t(v);
  setText(c->version, v);
}
void modioSetModfileCreatorChangelog(ModioModfileCreator* c, const char* v) {
  Line("modioSetModfileCreatorChangelog").t(v);
  setText(c->changelog, v);
}
void modioSetModfileCreatorActive(ModioModfileCreator* c, bool v) {
  Line("modioSetModfileCreatorActive").b(v);
  c->active = v;
}
void modioSetModfileCreatorFilehash(ModioModfileCreator* c, const char* v) {
  Line("modioSetModfileCreatorFilehash").t(v);
  setText(c->filehash, v);
}
void modioAddModfile(int32_t mod_id, ModioModfileCreator c) {
  Line("modioAddModfile").i(mod_id);
  // The path is freed without being opened, so the upload counts as a success whether or not the
  // file exists.
  for (char* t : {c.path, c.version, c.changelog, c.filehash}) std::free(t);
  // The upload is reported to the upload listener once it is through.
  state().notices.push_back([mod_id] {
    if (auto listener = state().uploadListener) listener(200, mod_id);
  });
}
int32_t modioGetModfileUploadQueueCount(void) {
  Line("modioGetModfileUploadQueueCount");
  // Filled only by modioTestSetUploadQueue; modioAddModfile does not put its upload here.
  return static_cast<int32_t>(state().uploads.size());
}
void modioGetModfileUploadQueue(ModioQueuedModfileUpload* queue) {
  Line("modioGetModfileUploadQueue");
  std::copy(state().uploads.begin(), state().uploads.end(), queue);
}

// ---- Test control -----------------------------------------------------

void modioTestReset(void) {
  // Drops everything in memory, including listeners, scripted answers and waiting callbacks, which
  // are never called. Pointers from earlier lists or the log become invalid. Files under the root
  // stay on disk.
  state() = State();
  state().logCalls = true;
}

const char* modioTestLog(void) {
  // Returns a copy, so that calls logged afterwards do not disturb the text a test is reading. It
  // holds until the next modioTestLog or reset.
  state().logView = state().log;
  return state().logView.c_str();
}
void modioTestClearLog(void) { state().log.clear(); }
void modioTestLogProcess(bool on) { state().logProcess = on; }

void modioTestSetAnswer(const char* operation, const ModioTestAnswer* in) {
  // Builds a deep copy, so the caller may free or reuse `in` and all it points to as soon as this
  // returns.
  auto a = std::make_shared<Answer>();
  a->response.code = in->code;
  a->response.result_count = in->result_count;
  a->response.result_limit = in->result_limit;
  a->response.result_offset = in->result_offset;
  a->response.result_total = in->result_total;
  a->response.error.code = in->error_code;
  a->response.error.message = a->store.keep(in->error_message);
  a->response.error.error_ref = in->error_ref;
  if (in->errors_size > 0) {
    a->response.error.errors_array = a->store.keepList(in->errors, in->errors_size);
    a->response.error.errors_array_size = in->errors_size;
  }
  for (int32_t i = 0; i < in->mods_size; ++i) {
    // The plain copy still shares the caller's pointers until fix() replaces them.
    ModioMod m = in->mods[i];
    a->store.fix(m);
    a->mods.push_back(m);
  }
  if (in->user != nullptr) {
    a->user = *in->user;
    a->store.fix(a->user);
    a->hasUser = true;
  }
  // Calls already queued hold the earlier answer and still deliver it; only later calls see this
  // one.
  state().answers[operation] = a;
}

int32_t modioTestPendingCount(void) { return static_cast<int32_t>(state().pending.size()); }
void* modioTestPendingObject(int32_t index) {
  auto& objects = state().pendingObjects;
  // The index is the same one that modioTestSetDeliveryOrder uses, so a test can look up whose
  // call it is about to move. Out of range gives null.
  return index >= 0 && static_cast<size_t>(index) < objects.size() ? objects[index] : nullptr;
}
void modioTestSetDeliveryOrder(const int32_t* order, int32_t count) { state().order.assign(order, order + count); }

void modioTestQueueEvents(int32_t response_code, const ModioEvent* events, int32_t events_size) {
  auto a = makeAnswer(response_code);
  // Copied because the caller's array may be gone by the time modioProcess delivers it.
  std::vector<ModioEvent> list(events, events + events_size);
  state().notices.push_back([a, list]() mutable {
    if (auto listener = state().eventListener)
      listener(a->response, list.empty() ? nullptr : list.data(), static_cast<int32_t>(list.size()));
  });
}
void modioTestQueueDownload(int32_t response_code, int32_t mod_id) {
  state().notices.push_back([response_code, mod_id] {
    if (auto listener = state().downloadListener) listener(response_code, mod_id);
  });
}
void modioTestQueueUpload(int32_t response_code, int32_t mod_id) {
  state().notices.push_back([response_code, mod_id] {
    if (auto listener = state().uploadListener) listener(response_code, mod_id);
  });
}

// Changes the flag alone: unlike signedIn() it writes no file and starts no downloads.
void modioTestSetLoggedIn(bool logged_in) { state().loggedIn = logged_in; }
void modioTestSetModState(int32_t mod_id, int32_t mod_state) { state().modStates[mod_id] = mod_state; }

void modioTestSetInstalledMods(const ModioInstalledMod* mods, int32_t count) {
  auto& s = state();
  // Sets the list even when `count` is 0, so that a test can ask for no installed mods whatever
  // the script says.
  s.installed.emplace();
  for (int32_t i = 0; i < count; ++i) {
    ModioInstalledMod m = mods[i];
    // Kept in `scripted`, which the list calls never clear, so these texts last until the next
    // reset.
    m.path = s.scripted.keep(m.path);
    s.scripted.fix(m.mod);
    s.installed->push_back(m);
  }
}
void modioTestSetDownloadQueue(const ModioQueuedModDownload* queue, int32_t count) {
  auto& s = state();
  // Replaces the queue only as reported; the scripted mods' own downloads go on as before.
  s.downloads.emplace();
  for (int32_t i = 0; i < count; ++i) {
    ModioQueuedModDownload d = queue[i];
    d.url = s.scripted.keep(d.url);
    d.path = s.scripted.keep(d.path);
    s.scripted.fix(d.mod);
    s.downloads->push_back(d);
  }
}
void modioTestSetUploadQueue(const ModioQueuedModfileUpload* queue, int32_t count) {
  auto& s = state();
  s.uploads.clear();
  for (int32_t i = 0; i < count; ++i) {
    ModioQueuedModfileUpload u = queue[i];
    u.path = s.scripted.keep(u.path);
    s.uploads.push_back(u);
  }
}

}  // extern "C"
