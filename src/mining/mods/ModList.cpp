/*
 * Lists the loader's mods in a scrolling window and lets the player switch them, visit their sites
 * and sign in to the mod service. A chosen row arrives in onSelect, which goes on to enable
 * directly or through a menu; enable asks first when a warning is due, and setEnabled stores the
 * choice and reloads the data. The reload event comes back through update, which makes the rows
 * anew, so a switch does not edit its row in place. The sign-in row follows ModIO::username
 * between init and destroy, and exists only if ModIO::instance was set when the window was made.
 */
#include "mining/mods/ModList.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "mining/Main.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/mods/ModInfoItem.hpp"
#include "mining/mods/ModRenderer.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/System.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::mods {

using orvex::common::Lang;
using orvexfl::adv::ModHandler;
using orvexfl::adv::ModInfo;

rt::String ModList::MOD_SITE = rt::String("https://mod.io/g/cragmere");

namespace {

// A missing text and a null value both come back as an empty string, so callers can join and
// replace without checks of their own.
std::string langText(const char* section, const char* key) {
  rt::Ref<orvex::common::MutableString> t = Lang::getText(rt::String(section), rt::String(key));
  if (!t) return std::string();
  const rt::Dynamic v = t->getValue();
  return v.isNull() ? std::string() : v.toString().std();
}

// Every "{key}" of a text replaced by a value.
std::string replaceAll(const std::string& text, const char* from, const std::string& to) {
  return rt::StringTools::replace(rt::String(text), rt::String(from), rt::String(to)).std();
}

// Where the window's prompts and menus go: the application's container.
rt::Ref<orvexfl::ContainerSprite> modListAppContainer() {
  // Null while there is no application instance; the callers then return without opening anything.
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Prompt takes a text object rather than a plain string, so a text composed here is wrapped before
// it is handed over.
rt::Ref<orvex::common::mutables::Mutable> fixedText(const std::string& s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
}

}  // namespace

// Compares folders as text: with a core file of a/b/core.xml the part before the last slash is
// a/b, and a mod path of a/b/ loses its closing slash and matches. A null mod, path or core file
// gives false.
bool ModList::isCore(const rt::Ref<ModInfo>& mod) {
  if (!mod || mod->path.isNull() || ModHandler::coreFile.isNull()) return false;
  const std::string file = ModHandler::coreFile.std();
  const size_t cut = file.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string() : file.substr(0, cut);
  std::string path = mod->path.std();
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path == folder;
}

int32_t ModList::visibleRows() {
  const double l = ModRenderer::rowHeight();
  // Written as a negation so that a NaN height gives one row too, just as zero and negative
  // heights do.
  if (!(l > 0)) return 1;
  // Only full rows count: a row height of 12 gives 100 / 12 = 8.33, so 8 rows, while a height of
  // 120 gives 0, which is raised to 1.
  return std::max(1, static_cast<int32_t>(std::floor(LIST_HEIGHT / l)));
}

// The base class is built before this window can be handed out, so the renderer starts without a
// handler and receives it in the body. Rows must be added after that, because ModRenderer::create
// reads the handler at the moment it makes a row.
ModList::ModList(const rt::Ref<rt::Object>& parent)
    : controls::scroll::ScrollWindow(parent, Main::window_factory, rt::make<ModRenderer>(nullptr), visibleRows(), 1,
                                     X_ALIGN) {
  // The rows report to this window; the renderer and they reach it weakly.
  if (auto* r = dynamic_cast<ModRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  const double w = getWidth(), h = getHeight(), l = ModRenderer::rowHeight();

  addMods();
  ui::InventoryWindow::addLabel(self, Lang::getText(rt::String("common"), rt::String("mods")), w, 0, TITLE_WIDTH);

  details = rt::make<ui::Details>(static_cast<int32_t>(std::floor(ModRenderer::WIDTH + 0.5)));
  // The pane is placed by its left edge: 243.2 - 140 = 103.2.
  details->set_x(DETAILS_RIGHT - ModRenderer::WIDTH);
  addChild(details);

  // From here on everything belongs to the sign-in row. Without a session its members stay null,
  // and init and updateLoggedIn test logged_in to tell.
  if (!ModIO::instance) return;
  // Empty until init calls updateLoggedIn. The button and the state line are given these text
  // objects, so later wording is changed by setting the objects and not the controls.
  logged_in = rt::make<orvex::common::mutables::Mutable>();
  logged_in->set(rt::Dynamic(rt::String("")));
  const double y = h + l * 0.5;
  loginButton = rt::make<ui::TextButton>(20, y, logged_in, rt::self(this, &ModList::login), w * 0.5);
  clickables->clickables->addClickable(loginButton, self, 1);
  // 20 - 20 leaves the button at x 0, so the two half-width buttons meet at w * 0.5.
  loginButton->moveBy(-20, 0);
  addChild(loginButton);
  browseButton = rt::make<ui::TextButton>(w * 0.5, y, Lang::getText(rt::String("modio"), rt::String("button_browse")),
                                          rt::self(this, &ModList::browse), w * 0.5);
  clickables->clickables->addClickable(browseButton, self, 1);
  addChild(browseButton);

  login_as = rt::make<orvex::common::mutables::Mutable>();
  login_as->set(rt::Dynamic(rt::String("")));
  tooltip = rt::make<orvexfl::ui::Tooltip>(w * 0.5, h, login_as, 0xFFFFFF, 0);
  // The band behind the state line: at half scale it spans the window's
  // width and half a row, down to the buttons.
  rt::Ref<platform::display::Graphics> g = tooltip->get_graphics();
  // Traced with w = 200 and l = 12: the band is drawn from -200 to 200 and 12 high, which half
  // scale makes -100 to 100 and 6 high. Around the line's x of 100 that covers 0 to 200, and it
  // ends at h + 6, the buttons' y.
  g->beginFill(0, 1.0);
  g->drawRect(-w, 0, 2 * w, l);
  g->endFill();
  tooltip->set_scaleX(0.5);
  tooltip->set_scaleY(0.5);
  addChild(tooltip);
}

void ModList::addMods() {
  if (!ModHandler::mods) return;
  // A copy: a row's making must not see the loader's list change under it.
  std::vector<rt::Ref<ModInfo>> mods(ModHandler::mods->items().begin(), ModHandler::mods->items().end());
  for (const rt::Ref<ModInfo>& m : mods) addItem(rt::Dynamic(m));
}

void ModList::init(const rt::Ref<rt::Event>& event) {
  ScrollWindow::init(event);
  reload_ = rt::Subscription(ModHandler::dispatcher, rt::Atom("reload"), rt::self(this, &ModList::update));
  // Cleared before the session test, so no earlier name listener is left over when there is no
  // sign-in row.
  username_.clear();
  if (logged_in) {
    username_ = rt::Subscription(ModIO::username, rt::Atom("updated"), rt::self(this, &ModList::updateLoggedIn));
    // The name may have changed while nothing listened, and on the first run the texts are still
    // empty, so the row is filled without waiting for an event.
    updateLoggedIn(nullptr);
  }
}

void ModList::destroy(const rt::Ref<rt::Event>& event) {
  ScrollWindow::destroy(event);
  reload_.clear();
  username_.clear();
}

// An item that is not a ModInfo counts as disabled. The answer is read from the stored choice and
// not from the row, so it is current as soon as setEnabled has stored a new one.
bool ModList::isEnabled(const rt::Dynamic& item) {
  rt::Ref<ModInfo> mod = item.as<ModInfo>();
  return mod && ModInfo::storedChoice(mod->path);
}

void ModList::onHover(const rt::Dynamic& item) {
  if (!details) return;
  rt::Ref<ModInfo> mod = item.as<ModInfo>();
  // An item that is no mod passes a null value instead of a record.
  details->setInfo(mod ? rt::Dynamic(rt::make<ModInfoItem>(mod)) : rt::Dynamic());
  // Measured after setInfo, since the pane's height depends on what it shows. The half is rounded
  // up to a whole pixel: a window of 100 and a pane of 51 give 24.5, so y is 25.
  details->set_y(std::floor((getHeight() - details->getHeight()) * 0.5 + 0.5));
}

void ModList::onSelect(const rt::Dynamic& item) {
  rt::Ref<ModInfo> mod = item.as<ModInfo>();
  // The core data offers nothing: it cannot be switched off.
  if (!mod || isCore(mod)) return;
  const bool enabled = isEnabled(item);
  // The menu sits in the application's container and may outlast this window; a weak reference
  // lets a late choice do nothing instead of keeping the window alive.
  rt::WeakRef<ModList> weak(rt::Ref<ModList>(this));
  auto toggle = rt::fn([weak, mod]() {
    if (rt::Ref<ModList> w = weak.lock()) w->enable(mod);
  });
  // The menu is needed only when there are two things to offer. A disabled mod, or one without a
  // website, goes straight to enable, which works even without a container.
  if (!(enabled && !mod->website.isNull())) {
    enable(mod);
    return;
  }
  auto visit = rt::fn([weak, mod]() {
    if (rt::Ref<ModList> w = weak.lock()) w->visitWebsite(mod);
  });
  rt::Ref<orvexfl::ContainerSprite> box = modListAppContainer();
  if (!box) return;
  // The two arrays run in parallel, entry 0 being the switch and entry 1 the visit, so a new entry
  // must go into both at the same position.
  auto ids = rt::make<rt::DynArray>();
  ids->push(rt::Dynamic(rt::String("disable")));
  ids->push(rt::Dynamic(rt::String("visit_website")));
  auto fns = rt::make<rt::DynArray>();
  fns->push(rt::Dynamic(toggle));
  fns->push(rt::Dynamic(visit));
  box->addDisplay(rt::make<ui::Choice>(rt::Ref<rt::Object>(box), rt::String("modio"), ids, fns), 2);
}

// Switches to the opposite of the stored state, so it disables as well as enables. The menu's
// "disable" entry also comes through here, which is why the warning is still asked after the menu.
void ModList::enable(const rt::Ref<ModInfo>& mod) {
  // The core data is the game itself: without it nothing would load.
  if (!mod || isCore(mod)) return;
  const bool enabled = isEnabled(rt::Dynamic(mod));
  if (enabled && !mod->disableWarning.isNull()) {
    rt::Ref<orvexfl::ContainerSprite> box = modListAppContainer();
    if (!box) return;
    const rt::String shown = ModInfoItem::shownName(mod->name);
    const std::string name = shown.isNull() ? std::string() : shown.std();
    const std::string text =
        replaceAll(langText("modio", "disable_warning"), "{mod}", name) + "\n\n" + mod->disableWarning.std();
    rt::WeakRef<ModList> weak(rt::Ref<ModList>(this));
    // Passes a fixed false rather than switching over again, so a confirmed question cannot turn
    // the mod on if its state changed while the prompt was open.
    auto yes = rt::fn([weak, mod]() {
      if (rt::Ref<ModList> w = weak.lock()) w->setEnabled(mod, false);
    });
    box->addDisplay(rt::make<ui::Prompt>(rt::Ref<rt::Object>(box), fixedText(text), yes), 2);
    return;
  }
  setEnabled(mod, !enabled);
}

void ModList::setEnabled(const rt::Ref<ModInfo>& mod, bool flag) {
  // ModInfo stores the Boolean under the path and flushes the store; a mod
  // without a path stores nothing.
  if (isCore(mod) && !flag) return;
  if (mod) mod->setEnabled(flag);
  // Runs after the choice is stored, because the reload must see it. The loader's "reload" event
  // then leads to update while the window is listening.
  ModHandler::reloadData();
}

void ModList::update(const rt::Ref<rt::Event>&) {
  rebuildRows([this] { addMods(); });
}

// The event is not looked at, which lets init call this with null.
void ModList::updateLoggedIn(const rt::Ref<rt::Event>&) {
  if (!logged_in) return;
  const rt::Dynamic name = ModIO::username ? ModIO::username->get() : rt::Dynamic();
  // A fresh transform leaves colours as they are, so applying it after a sign-in also removes the
  // red of the signed-out state.
  platform::geom::ColorTransform shade;
  if (name.isNull() || name.toString().view().empty()) {
    logged_in->set(rt::Dynamic(rt::String(langText("modio", "button_login"))));
    login_as->set(rt::Dynamic(rt::String(langText("modio", "not_logged_in"))));
    // The white text shown red.
    shade.greenMultiplier = 0;
    shade.blueMultiplier = 0;
  } else {
    login_as->set(rt::Dynamic(rt::String(replaceAll(langText("cloud", "logged_in"), "{username}", ModInfoItem::shownName(name.toString()).std()))));
    logged_in->set(rt::Dynamic(rt::String(langText("modio", "button_logout"))));
  }
  if (tooltip) tooltip->setColorTransform(shade);
}

// One button serves both directions, decided by the session's state at the click and not by the
// label shown.
void ModList::login() {
  if (ModIO::isLoggedIn()) {
    rt::Ref<orvexfl::ContainerSprite> box = modListAppContainer();
    if (!box) return;
    auto yes = rt::fn([]() { ModIO::logout(); });
    // The question names mod.io: the cloud saves' own question would say the cloud saves are left.
    box->addDisplay(rt::make<ui::Prompt>(rt::Ref<rt::Object>(box),
                                         Lang::getText(rt::String("modio"), rt::String("confirm_logout")), yes),
                    2);
    return;
  }
  // The session may have ended while the window was open: nothing to sign in to.
  if (ModIO::instance) ModIO::login();
}

void ModList::browse() { platform::System::openURL(MOD_SITE); }

// The website is tested again here because this method can also be called by name, without the
// menu that checks it.
void ModList::visitWebsite(const rt::Ref<ModInfo>& mod) {
  if (mod && !mod->website.isNull()) platform::System::openURL(mod->website);
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModList, "com.tamsinvoll.mining.mods.ModList", controls::scroll::ScrollWindow)
void mining::mods::ModList::__reflect(rt::ClassBuilder<mining::mods::ModList>& b) {
  using M = mining::mods::ModList;
  // The strings are the names other code looks members up by, so renaming a member here means
  // deciding whether its string may change too. addMods, visibleRows and the two subscriptions are
  // not listed.
  b.ctor<rt::Ref<rt::Object>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &M::details)
      .field("logged_in", &M::logged_in)
      .field("tooltip", &M::tooltip)
      .field("login_as", &M::login_as)
      .field("loginButton", &M::loginButton)
      .field("browseButton", &M::browseButton)
      .staticField("MOD_SITE", &M::MOD_SITE)
      .method("init", &M::init)
      .method("destroy", &M::destroy)
      .method("isEnabled", &M::isEnabled)
      .method("onHover", &M::onHover)
      .method("onSelect", &M::onSelect)
      .method("enable", &M::enable)
      .method("setEnabled", &M::setEnabled)
      .method("update", &M::update)
      .method("updateLoggedIn", &M::updateLoggedIn)
      .method("login", &M::login)
      .method("browse", &M::browse)
      .method("visitWebsite", &M::visitWebsite)
      .staticMethod("isCore", &M::isCore);
}
