#include "Kelvane/Kelvane.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Kelvane/DefaultAssetLibrary.hpp"
#include "Kelvane/FrameTimes.hpp"
#include "Kelvane/NMEPreloader.hpp"
#include "Version.hpp"
#include "mining/Main.hpp"
#include "mining/StateDigest.hpp"
#include "mining/network/NetTrace.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/Application.hpp"
#include "platform/FileDialogsExtension.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

rt::Ref<rt::Anon> Kelvane::config;
rt::Ref<rt::Object> Kelvane::preloader;
rt::Ref<platform::Application> Kelvane::application;
platform::app::RunOptions Kelvane::runOptions_;

namespace {

constexpr const char* kCompany = "Tamsin Voll";
constexpr const char* kPackage = "com.tamsinvoll.cragmere";
constexpr const char* kBuild = "1";

rt::Dynamic optionalInt(const std::optional<int32_t>& v) { return v ? rt::Dynamic(*v) : rt::Dynamic(); }

std::optional<int32_t> intOrEmpty(const rt::Dynamic& v) {
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}

rt::Ref<rt::Anon> windowRecord() {
  static const rt::Atom windows("windows");
  rt::Dynamic list = rt::Reflect::field(rt::Dynamic(Kelvane::config.get()), windows);
  auto* a = dynamic_cast<rt::ArrayBase*>(list.object());
  if (!a || a->length() < 1) rt::throwString("The configuration has no window");
  return rt::Ref<rt::Anon>(dynamic_cast<rt::Anon*>(a->getDyn(0).object()));
}

}  // namespace

rt::Ref<rt::Anon> Kelvane::defaultConfig() {
  auto window = rt::anon({
      {"antialiasing", 0},
      {"background", 0},
      {"borderless", false},
      {"depthBuffer", false},
      {"display", 0},
      {"fullscreen", false},
      {"hardware", true},
      {"height", 720},
      {"parameters", "{}"},
      {"resizable", true},
      {"stencilBuffer", true},
      {"title", KELVANE_TITLE},
      {"vsync", true},
      {"width", 1280},
      {"x", rt::Dynamic()},
      {"y", rt::Dynamic()},
  });
  auto windows = rt::make<rt::DynArray>();
  windows->push(rt::Dynamic(window));
  return rt::anon({
      {"build", kBuild},
      {"company", kCompany},
      {"file", KELVANE_TITLE},
      {"fps", 500},
      {"name", KELVANE_TITLE},
      {"orientation", "landscape"},
      {"packageName", kPackage},
      {"version", KELVANE_VERSION},
      {"windows", rt::Dynamic(windows)},
  });
}

namespace {
// "--digest-at FRAME": the frame at whose start the world's digest is
// written (-1: none; counted as the input file counts, its waits moving it on), and "--digest-file PATH": where its listing goes.
int32_t digestFrame = -1;
bool digestWritten = false;
std::string digestFile;

// Writes the running game's digest ("Digest at frame N: <hash> (creatures
// <hash>)") on standard output and, with a digest file, the listing it hashes into that file.
void writeDigest(int32_t frame) {
  const std::string listing = mining::StateDigest::listRunningGame();
  const std::string hash = mining::StateDigest::hash(listing);
  if (!digestFile.empty()) {
    if (std::FILE* f = std::fopen(digestFile.c_str(), "wb")) {
      const bool written = std::fwrite(listing.data(), 1, listing.size(), f) == listing.size();
      if (std::fclose(f) != 0 || !written) std::fprintf(stderr, "Could not write the digest file %s\n", digestFile.c_str());
    } else {
      std::fprintf(stderr, "Could not write the digest file %s\n", digestFile.c_str());
    }
  }
  std::fprintf(stdout, "Digest at frame %d: %s (creatures %s)\n", frame, hash.c_str(),
               mining::StateDigest::creaturesHash(listing).c_str());
  std::fflush(stdout);
}

// "--frame-times PATH": the report of the main thread's processor time per
// frame, from frame "--frame-times-from FRAME" on (0 when not given),
// written at the end; "--net-trace PATH": the trace of the network events.
std::string frameTimesFile;
int32_t frameTimesFrom = 0;
std::unique_ptr<FrameTimes> frameTimes;
std::string netTraceFile;

// Whether a file can be made at `path` (it is, empty, and left for the
// report that fills it at the end).
bool canWrite(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  return f && std::fclose(f) == 0;
}

// Whether the last "-fps" read gave a frame rate above 0: a fixed-clock
// run ("--frames") is then paced at it.
bool frameRateGiven = false;
}  // namespace

void Kelvane::configure() {
  config = defaultConfig();
  frameRateGiven = false;
}

void Kelvane::readArguments(const std::vector<rt::String>& args) {
  const size_t n = args.size();
  rt::Dynamic cfg(config.get());
  for (size_t i = 0; i < n; ++i) {
    if (args[i] == "-fps") {
      ++i;
      std::optional<int32_t> fps;
      if (i < n && !args[i].isNull()) fps = platform::WindowConfig::parseFrameRate(args[i].view());
      rt::Reflect::setField(cfg, "fps", optionalInt(fps));
      frameRateGiven = fps && *fps > 0;
    } else if (args[i] == "-vsync") {
      ++i;
      const bool on = i < n && args[i] == "true";
      rt::Reflect::setField(rt::Dynamic(windowRecord()), "vsync", on);
    }
  }
}

platform::WindowConfig Kelvane::windowConfig() {
  rt::Dynamic w(windowRecord());
  auto get = [&](const char* key) { return rt::Reflect::field(w, key); };
  platform::WindowConfig c;
  c.title = get("title").toStringOrNull();
  c.width = get("width").toInt();
  c.height = get("height").toInt();
  c.x = intOrEmpty(get("x"));
  c.y = intOrEmpty(get("y"));
  c.display = get("display").toInt();
  c.resizable = get("resizable").toBool();
  c.borderless = get("borderless").toBool();
  c.fullscreen = get("fullscreen").toBool();
  c.vsync = get("vsync").toBool();
  c.stencilBuffer = get("stencilBuffer").toBool();
  c.depthBuffer = get("depthBuffer").toBool();
  c.antialiasing = get("antialiasing").toInt();
  c.background = get("background").toInt();
  c.hardware = get("hardware").toBool();
  c.fps = intOrEmpty(rt::Reflect::field(rt::Dynamic(config.get()), "fps"));
  c.frameRateGiven = frameRateGiven && c.fps && *c.fps > 0;
  return c;
}

const std::vector<Kelvane::Option>& Kelvane::options() {
  static const std::vector<Option> list = {
      {"-fps", 1, "N", "frame rate limit (a number; anything else leaves the rate unlimited)"},
      {"-vsync", 1, "true|false", "wait for the display's refresh: on only for \"true\" (on when not given)"},
      {"-port", 1, "N", "the TCP port a hosted game listens on (the next one carries its datagrams): 1 to 65534"},
      {"-max_players", 1, "N", "the players a hosted game takes, the host included (4 when not given)"},
      {"-mp", 0, "", "offer multiplayer on the title screen (the default)"},
      {"-nomp", 0, "", "offer no multiplayer on the title screen"},
      {"-pScale", 1, "N", "the pixel scale, 1 to 8"},
      {"+connect", 1, "ADDRESS", "a game address to join (stored only)"},
      {"+connect_lobby", 1, "ID", "a GOG Galaxy lobby to join (stored only)"},
      {"-connect", 1, "ID", "join this GOG Galaxy lobby once signed in"},
      {"--headless", 0, "", "run without a display: offscreen video, messages on standard error"},
      {"--frames", 1, "N",
       "run exactly N frames on a fixed clock, then exit: 20 ms a frame, or with -fps F 1000/F ms a frame, F a second"},
      {"--screenshot", 1, "PATH", "write the last frame to a PNG file before exiting"},
      {"--input", 1, "FILE", "play back the key and pad events of FILE at their frames (\"30 key down Right\")"},
      {"--seed", 1, "N", "start the random generator from N (0 to 2^64-1): the same world and looks every run"},
      {"--lobbies", 1, "N",
       "test option: play on a scripted GOG Galaxy service, signed in, that lists N public lobbies of other players "
       "(0 to 50)"},
      {"--digest-at", 1, "FRAME",
       "test option: at the start of frame FRAME (moved on by the input file's waits) print a digest of the world (its players, the areas they stand in, "
       "the shared state) as \"Digest at frame FRAME: HASH (creatures HASH)\""},
      {"--digest-file", 1, "PATH", "test option: with --digest-at, write the listing the digest hashes to PATH"},
      {"--mod-folder", 1, "PATH",
       "test option: also load the mods in the folders of PATH (each with its mod.xml), after the game's own folders; "
       "may be given more than once"},
      {"--frame-times", 1, "PATH",
       "measuring option: at exit write the main thread's processor time per frame (frames, median, mean, 99th "
       "percentile, max, total) to PATH"},
      {"--frame-times-from", 1, "FRAME", "measuring option: with --frame-times, measure from frame FRAME on"},
      {"--net-trace", 1, "PATH",
       "measuring option: at exit write a line per network event sent or applied and per tile change of this game, "
       "each with the monotonic clock in microseconds, to PATH"},
      {"--help", 0, "", "print this text and exit (also -h)"},
  };
  return list;
}

std::string Kelvane::usage() {
  std::string text = "Usage: Kelvane [options]\n\nOptions:\n";
  for (const Option& o : options()) {
    std::string head = std::string("  ") + o.name;
    if (o.values > 0) head += std::string(" ") + o.placeholder;
    if (head.size() < 26) head.resize(26, ' ');
    else head += "  ";
    text += head + o.help + "\n";
  }
  return text;
}

std::optional<int32_t> Kelvane::checkArguments(const std::vector<rt::String>& args, std::string& out,
                                               std::string& err) {
  const auto& known = options();
  for (size_t i = 0; i < args.size(); ++i) {
    const rt::String& a = args[i];
    if (a.isNull() || a.view().empty()) continue;
    const std::string_view v = a.view();
    if (v == "--help" || v == "-h") {
      out = usage();
      return 0;
    }
    if (v.front() != '-' && v.front() != '+') continue;
    const Option* found = nullptr;
    for (const Option& o : known)
      if (v == o.name) found = &o;
    if (!found) {
      err = "Unknown option: " + std::string(v) + " (Kelvane --help lists the options)\n";
      return 2;
    }
    // Values are never read as options ("-fps -1" is a rate of -1).
    i += static_cast<size_t>(found->values);
  }
  return std::nullopt;
}

int32_t Kelvane::main(const std::vector<rt::String>& args) {
  std::string out, err;
  if (std::optional<int32_t> stop = checkArguments(args, out, err)) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    std::fflush(stdout);
    return *stop;
  }
  // The unattended-run options (an input file among them) are checked
  // before anything starts: a bad one is a usage error.
  try {
    runOptions_ = platform::app::RunOptions::parse(args);
  } catch (const rt::Throw& t) {
    std::fputs((t.value().toString().std() + "\n").c_str(), stderr);
    return 2;
  }
  if (runOptions_.seed) {
    rt::Math::seed(*runOptions_.seed);
    // What else the game draws from the wall clock (a new player's looks,
    // play time, calendar days) must repeat too: the clock stands at a fixed
    // day and moves with the frames.
    mining::Main::clock = [] { return kSeededEpoch + platform::Lib::getTimer() / 1000.0; };
    // A new player's looks come from the seed, not from the second at which
    // the appearance window first opens: a joining game's window opens when
    // the host's answer arrives, which no frame count fixes.
    mining::ui::CharacterColorWindow::rnd = orvex::common::Random::fromSeed(*runOptions_.seed);
  }
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i].view() == "--lobbies") {
      const std::optional<int32_t> n = rt::parseInt(args[i + 1].view());
      if (!n || *n < 0 || *n > 50 || std::to_string(*n) != args[i + 1].std()) {
        std::fputs("--lobbies takes a number from 0 to 50\n", stderr);
        return 2;
      }
      scriptLobbies(*n);
    }
  digestFrame = -1;
  digestWritten = false;
  digestFile.clear();
  frameTimesFile.clear();
  frameTimesFrom = 0;
  netTraceFile.clear();
  std::vector<std::string> modFolders;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool last = i + 1 >= args.size();
    const std::string_view a = args[i].view();
    if (a == "--frame-times" || a == "--net-trace") {
      if (last || args[i + 1].isNull() || args[i + 1].view().empty()) {
        std::fprintf(stderr, "Missing path after %s\n", std::string(a).c_str());
        return 2;
      }
      const std::string path = args[i + 1].std();
      if (!canWrite(path)) {
        std::fprintf(stderr, "Could not write the file %s\n", path.c_str());
        return 2;
      }
      (a == "--net-trace" ? netTraceFile : frameTimesFile) = path;
      ++i;
      continue;
    }
    if (a == "--mod-folder") {
      if (last || args[i + 1].isNull() || args[i + 1].view().empty()) {
        std::fputs("Missing path after --mod-folder\n", stderr);
        return 2;
      }
      const std::string path = args[i + 1].std();
      if (!platform::FileSystem::isDirectory(rt::String(path))) {
        std::fprintf(stderr, "No folder %s\n", path.c_str());
        return 2;
      }
      modFolders.push_back(path);
      ++i;
      continue;
    }
    if (a == "--frame-times-from") {
      const std::optional<int32_t> n = last ? std::nullopt : rt::parseInt(args[i + 1].view());
      if (!n || *n < 0 || std::to_string(*n) != args[i + 1].std()) {
        std::fputs("--frame-times-from takes a frame number from 0 on\n", stderr);
        return 2;
      }
      frameTimesFrom = *n;
      ++i;
      continue;
    }
    if (args[i].view() == "--digest-at") {
      const std::optional<int32_t> n = last ? std::nullopt : rt::parseInt(args[i + 1].view());
      if (!n || *n < 0 || std::to_string(*n) != args[i + 1].std()) {
        std::fputs("--digest-at takes a frame number from 0 on\n", stderr);
        return 2;
      }
      digestFrame = *n;
      ++i;
    } else if (args[i].view() == "--digest-file") {
      if (last || args[i + 1].isNull() || args[i + 1].view().empty()) {
        std::fputs("Missing path after --digest-file\n", stderr);
        return 2;
      }
      digestFile = args[i + 1].std();
      ++i;
    }
  }
  // Scanned after the game's own folders, so a run's extra mods load as
  // though they were installed; without the option the roots stay as they
  // are (a test in the same process may have set them).
  if (!modFolders.empty()) {
    rt::Ref<rt::Array<rt::String>> roots = orvexfl::adv::ModHandler::defaultRoots();
    for (const std::string& folder : modFolders) roots->push(rt::String(folder));
    orvexfl::adv::ModHandler::modRoots = roots;
  }
  configure();
  readArguments(args);
  return create();
}

void Kelvane::scriptLobbies(int32_t count) {
  auto service = std::make_shared<platform::galaxy::ScriptedBackend>();
  service->addOtherGames(count);
  platform::galaxy::Galaxy::setBackend(service);
}

int32_t Kelvane::create() {
  // The file was found writable while the arguments were read.
  if (!netTraceFile.empty()) mining::network::NetTrace::open(netTraceFile);
  application = rt::make<platform::Application>(windowConfig(), runOptions_.headless);
  // Given before opening, so its pad is there from the start like a real one.
  if (runOptions_.input) application->replay(runOptions_.input);
  application->open();
  // The desktop's file dialogs for import and export; a headless run has none (every dialog cancels).
  if (!runOptions_.headless) platform::FileDialogsExtension::install();
  // The preloader display shows while start-up loads; its "complete" ends start-up.
  auto display = rt::make<NMEPreloader>();
  preloader = display;
  platform::Lib::current()->addChild(display);
  display->addEventListener(rt::Event::COMPLETE, rt::fn([](rt::Ref<rt::Event>) { init(); }));
  display->onInit();
  // The asset library lists nothing to preload, so loading is complete at once.
  display->onUpdate(0, 0);
  display->onLoaded();
  if (digestFrame >= 0) {
    // Read through the static (not captured), so the listener holds no
    // reference back to the application that holds it.
    platform::Lib::current()->addEventListener(rt::Event::ENTER_FRAME, rt::fn([](rt::Ref<rt::Event>) {
      // The frame counts on the input file's timeline: a wait in the file
      // moves the digest on with the entries after it (once, however long
      // the frame stands waiting).
      if (application && !digestWritten &&
          application->get_frameCount() - application->scriptDelay() == digestFrame) {
        digestWritten = true;
        writeDigest(digestFrame);
      }
    }));
  }
  if (!frameTimesFile.empty()) {
    // Room for every frame of a fixed-length run, or for some nine minutes
    // at 120 frames a second, so the list seldom grows while frames run.
    const int32_t expected = runOptions_.frames ? *runOptions_.frames - frameTimesFrom : 1 << 16;
    frameTimes = std::make_unique<FrameTimes>(frameTimesFrom, static_cast<size_t>(std::max(expected, 0)) + 16);
    platform::Lib::current()->addEventListener(rt::Event::ENTER_FRAME, rt::fn([](rt::Ref<rt::Event>) {
      if (application && frameTimes) frameTimes->frameStarts(application->get_frameCount());
    }));
  }
  const int32_t code = application->exec(runOptions_);
  if (frameTimes && !frameTimes->write(frameTimesFile))
    std::fprintf(stderr, "Could not write the frame times to %s\n", frameTimesFile.c_str());
  frameTimes.reset();
  if (mining::network::NetTrace::on() && !mining::network::NetTrace::close())
    std::fprintf(stderr, "Could not write the network trace to %s\n", netTraceFile.c_str());
  return code;
}

void Kelvane::init() {
  if (auto display = rt::as<platform::display::DisplayObject>(preloader))
    if (auto parent = display->get_parent()) parent->removeChild(display);
  preloader = nullptr;
  start();
}

void Kelvane::start() {
  // The game's class may offer its own static "main", which would then run
  // instead of the document class.
  if (const rt::ClassInfo* main = rt::ClassInfo::byName(MAIN_CLASS)) {
    static const rt::Atom name("main");
    if (const rt::Member* m = main->findStatic(name)) {
      m->call(nullptr, rt::Args());
      return;
    }
  }
  DefaultAssetLibrary::initialize();  // the platform's registry of assets by id: empty
  const rt::ClassInfo* doc = rt::ClassInfo::byName(DOCUMENT_CLASS);
  if (!doc) rt::throwString(rt::String("Missing class ") + DOCUMENT_CLASS);
  doc->create(rt::Args());  // lives on as a child of Lib.current
  if (application) application->announceStart();
}

int32_t Kelvane::entry(const std::vector<rt::String>& args) {
  try {
    return main(args);
  } catch (...) {
    platform::System::messageBox("Error", rt::currentExceptionValue().toString(), true);
    return -1;
  }
}

RT_REGISTER(Kelvane, "com.tamsinvoll.Kelvane", rt::Object)
void Kelvane::__reflect(rt::ClassBuilder<Kelvane>& b) {
  b.staticField("config", &Kelvane::config)
      .staticField("preloader", &Kelvane::preloader)
      .staticField("application", &Kelvane::application)
      .staticMethod("create", &Kelvane::create)
      .staticMethod("init", &Kelvane::init)
      .staticMethod("start", &Kelvane::start);
}
