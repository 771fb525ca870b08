/*
 * Builds the options menu, acts on its entries and implements the settings it lists. One static
 * list, ITEMS, is shared by all menus: its option objects hold no value of their own but read and
 * write the sound manager, stage, difficulty or language directly, and its text entries are keys
 * that onSelect turns into windows or actions. Changes made while the menu is open go to the
 * settings store, which destroy flushes. updateSettings runs the other way, applying stored
 * settings to the game. Imports pass from the file dialog through size checks to Main, and end in
 * an ImportList or a failure message.
 */
#include "mining/ui/Options.hpp"

#include <cctype>
#include <string>

#include "controls/ListSprite.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "gog/GoGNetwork.hpp"
#include "mining/ui/Controls.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ExportList.hpp"
#include "mining/ui/GameplayOptions.hpp"
#include "mining/ui/ImportList.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionSettings.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/UIOptions.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "platform/File.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "controls/Controller.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using orvexfl::adv::sound::SoundManager;

namespace {

// The order here is the order on screen. "back" must stay last, because the constructor holds back
// the final entry and adds it below the entries that depend on inGame.
rt::Ref<rt::DynArray> makeItems() {
  auto items = rt::make<rt::DynArray>();
  items->push(rt::Dynamic(rt::make<_Options::MusicVol>()));
  items->push(rt::Dynamic(rt::make<_Options::SFXVol>()));
  items->push(rt::Dynamic(rt::make<_Options::Mute>()));
  items->push(rt::Dynamic(rt::make<_Options::Fullscreen>()));
  items->push(rt::Dynamic(rt::make<_Options::Difficulty>()));
  items->push(rt::Dynamic(rt::make<_Options::Language>()));
  for (const char* key : {"gameplay", "ui", "controls", "back"}) items->push(rt::Dynamic(rt::String(key)));
  return items;
}

// The application's layered container, where the menu shows its windows.
rt::Ref<orvexfl::ContainerSprite> container() {
  // The application's own container comes first; Main's is the fallback while there is no
  // application instance or it has no container.
  if (orvexfl::Application::instance && orvexfl::Application::instance->container)
    return orvexfl::Application::instance->container;
  return Main::getContainer();
}

void show(const rt::Ref<platform::display::DisplayObject>& window) {
  if (!window) return;
  // Without a container the window is simply dropped.
  if (rt::Ref<orvexfl::ContainerSprite> box = container()) box->addDisplay(window, 2);
}

// Text for two-state options. An index other than 0 or 1 gives null.
rt::Ref<Mutable> noYes(int32_t index) {
  if (index == 0) return Lang::getText(rt::String("common"), rt::String("no"));
  if (index == 1) return Lang::getText(rt::String("common"), rt::String("yes"));
  return nullptr;
}

// A missing stage counts as windowed, so WindowedWhileOpen then does nothing. A stage that reports
// no state counts as full screen.
bool windowed() {
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (!stage) return true;
  const rt::String state = stage->get_displayState();
  return !state.isNull() && state == rt::String(platform::display::Stage::NORMAL);
}

void setDisplayState(const char* state) {
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage()) stage->set_displayState(rt::String(state));
}

// Leaves full screen while a system dialog is open and goes back to it
// however the dialog ends, an exception included.
class WindowedWhileOpen {
 public:
  // The state has to be read before it is changed, since the destructor decides by it. A game
  // already in a window is left alone at both ends.
  WindowedWhileOpen() : wasFull_(!windowed()) {
    if (wasFull_) setDisplayState(platform::display::Stage::NORMAL);
  }
  ~WindowedWhileOpen() {
    if (!wasFull_) return;
    // Nothing may escape from a destructor: an exception here would end the program, so a failed
    // return to full screen is traced and the game stays as it is.
    try {
      setDisplayState(platform::display::Stage::FULL_SCREEN_INTERACTIVE);
    } catch (...) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: full screen could not be restored after the file dialog")));
    }
  }
  // A copy would restore full screen a second time, possibly while the dialog is still open.
  WindowedWhileOpen(const WindowedWhileOpen&) = delete;
  WindowedWhileOpen& operator=(const WindowedWhileOpen&) = delete;

 private:
  bool wasFull_;
};

// The file chosen in the open-file dialog, or null when the player cancels.
rt::String chooseImportFile() {
  platform::FileDialogs::Filter filter;
  // saveFilters may be unset; the dialog then gets an empty filter.
  if (const rt::Ref<rt::Anon>& record = Options::saveFilters) {
    // Entries that are not arrays are skipped, leaving that half of the filter empty.
    auto texts = [](const rt::Dynamic& v, std::vector<std::string>& out) {
      if (auto a = v.as<rt::DynArray>())
        for (const rt::Dynamic& e : a->items()) out.push_back(e.toString().std());
    };
    texts(record->get(rt::Atom("descriptions")), filter.descriptions);
    texts(record->get(rt::Atom("extensions")), filter.extensions);
  }
  const rt::String title = Lang::getText(rt::String("options"), rt::String("file_import"))->get().toString();
  return platform::FileDialogs::openFile(title, rt::String("Select an exported save file to import."), rt::String(),
                                         filter);
}

// Number of rows the constructor will add, needed beforehand for the layout. It must match the
// addItem calls: ten ITEMS plus "import" and "export" make 12 outside a game; in a game "title"
// makes 11, and "multiplayer.invite" 12. An entry added in only one of the two places leaves the
// window sized for the wrong number of rows.
int32_t rowsFor(bool inGame) {
  return Options::ITEMS->length() + 1 + ((!inGame || Options::canInvite()) ? 1 : 0);
}

}  // namespace

rt::Ref<rt::DynArray> Options::ITEMS = makeItems();

// Computes the layout once and delegates, because the base class needs both its row height and its
// offset before the body runs.
Options::Options(const rt::Ref<rt::Object>& parent, bool inGame)
    : Options(parent, inGame, OptionRenderer::fit(parent, rowsFor(inGame), 0.3, 8)) {}

// The base needs a renderer while this menu is not yet constructed, so it first gets one without a
// handler but with the same row height. The body then swaps in the one that refers to the menu.
Options::Options(const rt::Ref<rt::Object>& parent, bool inGame, OptionRenderer::Fit layout)
    : controls::ListWindow(parent, Main::window_factory, rt::make<OptionRenderer>(nullptr, layout.rowHeight),
                           rowsFor(inGame), 1, true, true, false, 0.5, 0.3, layout.offsetY) {
  // The rows report to this menu; the renderer reaches it weakly.
  sprite->renderer = rt::make<OptionRenderer>(rt::Ref<rt::Object>(this), layout.rowHeight);
  // The title reads "paused" only in a game that is neither hosting nor joined to a server.
  const bool single = inGame && !network::Server::instance && !network::Client::instance;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  InventoryWindow::addLabel(self, Lang::getText(rt::String("options"), rt::String(single ? "paused" : "options")),
                            controls::ListWindow::widthFor(sprite->renderer, 1));
  // Index of "back", which is left out of the loop and added at the very end.
  const int32_t last = ITEMS->length() - 1;
  for (int32_t i = 0; i < last; ++i) addItem(ITEMS->get(i));
  if (inGame) {
    if (canInvite()) addItem(rt::Dynamic(rt::String("multiplayer.invite")));
    addItem(rt::Dynamic(rt::String("title")));
  } else {
    addItem(rt::Dynamic(rt::String("import")));
    addItem(rt::Dynamic(rt::String("export")));
  }
  addItem(ITEMS->get(last));
}

void Options::init(const rt::Ref<rt::Event>& event) {
  controls::ListWindow::init(event);
  // Dropped before subscribing again, so that a repeated init doesn't leave two listeners and step
  // a value twice per key press.
  tap_.clear();
  // Without a controller the menu still opens, but it gets no taps and so no left and right
  // stepping.
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &Options::tap),
                            false, orvexfl::WindowCount::window_ct + 1);
}

void Options::destroy(const rt::Ref<rt::Event>& event) {
  controls::ListWindow::destroy(event);
  tap_.clear();
  // Settings the options stored while the menu was open are written out here. A call without an
  // event skips the flush.
  if (event && orvexfl::adv::AdvApp::settings) orvexfl::adv::AdvApp::settings->flush();
}

void Options::tap(const rt::Ref<rt::Event>& event) {
  // Stepping a value can close this menu; the reference holds it until the handler returns.
  rt::Ref<Options> keep(this);
  option_settings::stepSelected(clickables, event);
}

// Acts on the text entries by key. A key that matches none of the branches does nothing.
void Options::onSelect(const rt::Dynamic& item) {
  if (item.isNull()) return;
  const std::string key = item.toString().std();
  rt::Ref<orvexfl::ContainerSprite> box = container();
  // The container becomes the parent of the new windows, so they are not children of this menu.
  const rt::Ref<rt::Object> on(box);
  if (key == "gameplay") {
    show(rt::make<GameplayOptions>(on));
  } else if (key == "ui") {
    show(rt::make<UIOptions>(on));
  } else if (key == "controls") {
    show(rt::make<Controls>(on));
  } else if (key == "import") {
    selectImport();
  } else if (key == "export") {
    show(rt::make<ExportList>(on));
  } else if (key == "multiplayer.invite") {
    ::gog::GoGNetwork::inviteFriends();
  } else if (key == "title") {
    // A game saved less than TITLE_SAVE_SECONDS ago is left at once. Otherwise the player is asked
    // first, and titleScreen runs only from the prompt's callback.
    if (Main::time() - Main::lastSaveTime < TITLE_SAVE_SECONDS) {
      titleScreen();
    } else {
      show(rt::make<Prompt>(on, Lang::getText(rt::String("options"), rt::String("quitgame")),
                            rt::fn([] { titleScreen(); })));
    }
  } else if (key == "back") {
    close();
  }
}

void Options::onHover(const rt::Dynamic&) {}

bool Options::isEnabled(const rt::Dynamic&) { return true; }

bool Options::canInvite() { return ::gog::GoGNetwork::canInvite(); }

void Options::showMessage(const char* id) {
  rt::Ref<orvexfl::ContainerSprite> box = container();
  // With no container there is nowhere to show the box, so the message is skipped.
  if (!box) return;
  const rt::String text = Lang::getText(rt::String("options"), rt::String(id))->get().toString();
  // In the middle of the screen: at the top it covered the options' title.
  show(rt::make<DialogueBox>(rt::Ref<rt::Object>(box), text, nullptr, rt::Dynamic(), true, nullptr, 0.5));
}

// Applies the settings in the order of ITEMS. The text entries are neither kind of value and fall
// through both tests.
void Options::updateSettings() {
  for (int32_t i = 0; i < ITEMS->length(); ++i) {
    const rt::Dynamic entry = ITEMS->get(i);
    if (auto choice = entry.as<OptionValue>())
      choice->updateSettings();
    else if (auto fraction = entry.as<FloatValue>())
      fraction->updateSettings();
  }
}

void Options::titleScreen() {
  // The title screen is handed to the fade as a callback instead of being opened here.
  rt::make<orvexfl::transition::FadeOut>(rt::fn([] { Main::titleScreen(); }), FADE_FRAMES);
}

// Asks for a file and imports it. Cancelling ends quietly; a failure from the dialog onwards is
// logged with its source and shown as one message.
void Options::selectImport() {
  // Names the import in the log until a path is known, for instance when the dialog itself throws.
  std::string source = "the save file to import";
  try {
    rt::String path;
    {
      // The inner block ends the guard's life as soon as the dialog closes, so full screen is back
      // before the file is read or a message appears.
      WindowedWhileOpen windowedDialog;
      path = chooseImportFile();
    }
    if (path.isNull()) return;
    source = path.std();
    // Checked before reading, so an oversized file is never loaded into memory. A negative size is
    // treated as a file that can't be read.
    const int64_t size = platform::FileSystem::fileSize(path);
    if (size < 0 || size > MAX_IMPORT_BYTES) {
      Main::logRefusedImport(source, size < 0 ? "it cannot be read" : "it is larger than 64 MiB");
      showMessage("import_fail");
      return;
    }
    importFileFrom(platform::File::getContent(path), source);
  } catch (...) {
    Main::logRefusedImport(source, rt::currentExceptionValue().toString().std());
    showMessage("import_fail");
  }
}

// Entry for text that didn't come from the file dialog. It has no catch of its own, so exceptions
// reach the caller.
void Options::importFile(const rt::String& text) { importFileFrom(text, "a save text"); }

void Options::importFileFrom(const rt::String& text, const std::string& source) {
  // Repeats the limit because text from importFile has had no check, and a file can grow between
  // the size query and the read. Exactly MAX_IMPORT_BYTES is still accepted.
  if (text.isNull() || static_cast<int64_t>(text.std().size()) > MAX_IMPORT_BYTES) {
    Main::logRefusedImport(source, text.isNull() ? "it holds no text" : "it is larger than 64 MiB");
    showMessage("import_fail");
    return;
  }
  rt::Ref<rt::Anon> result = Main::importSlotFrom(text, source);
  // A null result means the text was refused. Otherwise the record's "data" and "header" go on to
  // the ImportList.
  if (!result) {
    showMessage("import_fail");
    return;
  }
  show(rt::make<ImportList>(rt::Ref<rt::Object>(container()), result->get(rt::Atom("data")).as<rt::io::Bytes>(),
                            result->get(rt::Atom("header")).as<rt::Anon>()));
}

namespace _Options {

// The volumes are read from SoundManager each time, so the shared item shows the right position
// even after a change made elsewhere.
MusicVol::MusicVol() : FloatValue(rt::String("music")) {}
double MusicVol::getValue() { return SoundManager::getBGMVol(); }
void MusicVol::setValue(double value) { SoundManager::setBGMVol(value, true); }

SFXVol::SFXVol() : FloatValue(rt::String("sfx")) {}
double SFXVol::getValue() { return SoundManager::getSFXVol(); }
void SFXVol::setValue(double value) { SoundManager::setSFXVol(value, true); }

Mute::Mute() : OptionValue(rt::String("mute")) {}
int32_t Mute::getOption() { return SoundManager::isMuted() ? 1 : 0; }
void Mute::setOption(int32_t index) {
  // The sound manager offers a toggle, so it is called only when the index differs from the
  // current state. An arrow press past either end also differs: from 1, index 2 switches to 0, and
  // from 0, index -1 switches to 1.
  if (index != getOption()) SoundManager::toggleMute();
}
rt::Ref<Mutable> Mute::optionToString(int32_t index) { return noYes(index); }
// This label comes from section "controls", not "options" as in the base class.
rt::Ref<Mutable> Mute::getLabel() { return Lang::getText(rt::String("controls"), id); }

Fullscreen::Fullscreen() : OptionValue(rt::String("fullscreen")) {}
int32_t Fullscreen::getOption() { return windowed() ? 0 : 1; }
// Works like Mute::setOption: any index other than the current one toggles.
void Fullscreen::setOption(int32_t index) {
  if (index != getOption()) orvexfl::adv::AdvApp::toggleFullscreen();
}
rt::Ref<Mutable> Fullscreen::optionToString(int32_t index) { return noYes(index); }
// Going through setOption means a screen already in the stored state is not toggled out of it.
void Fullscreen::updateSettings() { setOption(orvexfl::adv::AdvApp::settingTrue(rt::String("fullscreen")) ? 1 : 0); }

Difficulty::Difficulty() : OptionValue(rt::String("difficulty")) {}

int32_t Difficulty::getOption() { return DifficultyMode::getIndex(DifficultyMode::getCurrent()); }

void Difficulty::setOption(int32_t index) {
  // Wraps at both ends: with 4 modes, index 4 selects 0 and index -1 selects 3. With a single mode
  // the wrapped index equals the current one and the next line returns.
  const int32_t wanted = option_settings::wrapIndex(index, DifficultyMode::getCount());
  if (wanted < 0 || wanted == getOption()) return;
  if (rt::Ref<DifficultyMode> mode = DifficultyMode::getByIndex(wanted)) DifficultyMode::setCurrent(mode);
}

// An index outside the list is shown as "custom" instead of being looked up.
rt::Ref<Mutable> Difficulty::optionToString(int32_t index) {
  rt::Ref<DifficultyMode> mode =
      index >= 0 && index < DifficultyMode::getCount() ? DifficultyMode::getByIndex(index) : nullptr;
  if (mode) return Lang::getText(rt::String("difficulty"), mode->id);
  return Lang::getText(rt::String("colors"), rt::String("custom"));
}

Language::Language() : OptionValue(rt::String("language")) {}

namespace {
int32_t languageCount() { return Lang::languageIds ? Lang::languageIds->length() : 0; }
// Null for an index outside the list, which the callers below test instead of checking the range
// themselves.
rt::String languageAt(int32_t index) {
  return index >= 0 && index < languageCount() ? Lang::languageIds->get(index) : rt::String();
}
}  // namespace

// Gives -1 while the languages or the current one are not loaded. Stepping forward from there asks
// for 0, the first language.
int32_t Language::getOption() {
  if (!Lang::languageIds || !Lang::lang) return -1;
  return Lang::languageIds->indexOf(Lang::lang->name);
}

void Language::setOption(int32_t index) {
  const int32_t wanted = option_settings::wrapIndex(index, languageCount());
  // Returns before setLang, so choosing the current language again neither reloads it nor touches
  // the store.
  if (wanted < 0 || wanted == getOption()) return;
  const rt::String id = languageAt(wanted);
  Lang::setLang(id);
  option_settings::store("language", rt::Dynamic(id));
}

rt::Ref<Mutable> Language::optionToString(int32_t index) {
  const rt::String id = languageAt(index);
  // Falls back in steps: the display name if the language has one, else its id, else an empty
  // text.
  rt::String shown = id.isNull() ? rt::String("") : id;
  if (!id.isNull() && Lang::languages)
    if (const rt::Ref<Lang>* lang = Lang::languages->find(id); lang && *lang && !(*lang)->displayName.isNull())
      shown = (*lang)->displayName;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(shown));
}

void Language::updateSettings() {
  rt::String id;
  const rt::Dynamic stored = option_settings::stored("language");
  if (!stored.isNull()) id = stored.toString();
  // A stored id that is missing or no longer among the loaded languages is replaced by the first
  // language. The store keeps the old id, so that language returns once it is available again.
  if (id.isNull() || !Lang::languages || !Lang::languages->exists(id)) id = languageAt(0);
  if (!id.isNull()) Lang::setLang(id);
}

// Compares the language's version with that of the core data: 0 when they match, OUTDATED when
// they differ or the language has no version.
int32_t Language::getColor(int32_t index) {
  const rt::String id = languageAt(index);
  if (id.isNull()) return 0;
  // The core data's record: under the id "core", else the first mod the
  // loader read, which is always the core data (it keeps its own name).
  using orvexfl::adv::ModHandler;
  rt::Ref<orvexfl::adv::ModInfo> coreInfo;
  if (ModHandler::modInfo)
    if (const auto* info = ModHandler::modInfo->find(rt::String("core")); info) coreInfo = *info;
  if (!coreInfo && ModHandler::mods && ModHandler::mods->length() > 0) coreInfo = ModHandler::mods->get(0);
  // Stands in when there is no core record at all. A record without a version gives an empty text
  // instead, which only an empty language version would match.
  std::string core = "0.0.0";
  if (coreInfo) core = coreInfo->version.isNull() ? std::string() : coreInfo->version.std();
  // Letters are removed from the core version alone: core "1.2.0b" becomes "1.2.0" and matches a
  // language marked "1.2.0". A language marked "1.2.0b" would not match.
  std::string stripped;
  for (char c : core)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) stripped += c;
  rt::Ref<Lang> lang = Lang::getLang(id);
  const std::string version = lang && !lang->version.isNull() ? lang->version.std() : std::string();
  return lang && !lang->version.isNull() && version == stripped ? 0 : OUTDATED;
}

}  // namespace _Options

}  // namespace mining::ui

RT_REGISTER(mining::ui::Options, "com.tamsinvoll.mining.ui.Options", controls::ListWindow)
void mining::ui::Options::__reflect(rt::ClassBuilder<Options>& b) {
  using O = Options;
  // inGame is optional here and defaults to true, so a menu created by reflection without it gets
  // the in-game entries.
  b.ctor<rt::Ref<rt::Object>, bool>(rt::opt(true))
      .implements(controls::ItemHandler::__staticClass())
      .method("tap", &O::tap)
      .method("init", &O::init)
      .method("destroy", &O::destroy)
      .method("onSelect", &O::onSelect)
      .method("onHover", &O::onHover)
      .method("isEnabled", &O::isEnabled)
      .staticField("ITEMS", &O::ITEMS)
      .staticMethod("importFile", &O::importFile)
      .staticMethod("selectImport", &O::selectImport)
      .staticMethod("titleScreen", &O::titleScreen)
      .staticMethod("updateSettings", &O::updateSettings)
      .staticField("saveFilters", &O::saveFilters)
      .staticMethod("saveFile", &O::saveFile);
}

// Registers an option class under its own C++ name, so renaming the class changes the registered
// name too. getLabel and updateSettings are not listed: they are registered on OptionValue and,
// being virtual, still reach the overrides.
#define OPTIONS_CHOICE(Name)                                                                                  \
  RT_REGISTER(mining::ui::_Options::Name, "com.tamsinvoll.mining.ui._Options." #Name, mining::ui::OptionValue) \
  void mining::ui::_Options::Name::__reflect(rt::ClassBuilder<Name>& b) {                                     \
    b.ctor<>()                                                                                                \
        .method("getOption", &Name::getOption)                                                                \
        .method("setOption", &Name::setOption)                                                                \
        .method("optionToString", &Name::optionToString);                                                     \
  }
OPTIONS_CHOICE(Mute)
OPTIONS_CHOICE(Fullscreen)
OPTIONS_CHOICE(Difficulty)
OPTIONS_CHOICE(Language)
#undef OPTIONS_CHOICE

#define OPTIONS_FRACTION(Name)                                                                                \
  RT_REGISTER(mining::ui::_Options::Name, "com.tamsinvoll.mining.ui._Options." #Name, mining::ui::FloatValue)  \
  void mining::ui::_Options::Name::__reflect(rt::ClassBuilder<Name>& b) {                                     \
    b.ctor<>().method("getValue", &Name::getValue).method("setValue", &Name::setValue);                       \
  }
OPTIONS_FRACTION(MusicVol)
OPTIONS_FRACTION(SFXVol)
#undef OPTIONS_FRACTION
