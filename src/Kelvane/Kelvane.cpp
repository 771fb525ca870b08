#include "Kelvane/Kelvane.hpp"

#include "Version.hpp"
#include "platform/Application.hpp"
#include "platform/System.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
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

void Kelvane::configure() {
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
  config = rt::anon({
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

void Kelvane::readArguments(const std::vector<rt::String>& args) {
  const size_t n = args.size();
  rt::Dynamic cfg(config.get());
  for (size_t i = 0; i < n; ++i) {
    if (args[i] == "-fps") {
      ++i;
      std::optional<int32_t> fps;
      if (i < n && !args[i].isNull()) fps = platform::WindowConfig::parseFrameRate(args[i].view());
      rt::Reflect::setField(cfg, "fps", optionalInt(fps));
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
  return c;
}

int32_t Kelvane::main(const std::vector<rt::String>& args) {
  configure();
  readArguments(args);
  runOptions_ = platform::app::RunOptions::parse(args);
  return create();
}

int32_t Kelvane::create() {
  application = rt::make<platform::Application>(windowConfig(), runOptions_.headless);
  application->open();
  // No preloader display and no asset library to preload: start-up is complete at once.
  init();
  return application->exec(runOptions_);
}

void Kelvane::init() {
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
