/*
 * Lays out the title menu in the constructor, while init attaches the cloud listeners and destroy
 * drops them. A chosen grid item comes back to onSelect as its key, which picks the window or
 * action. The version check passes through getUpdate, checkVersion, useVersion and showUpdate,
 * spread over several frames if need be. Because a screen may go away in between, the callbacks
 * hold weak references, and the static cur_version and showing_ carry the state from one screen to
 * the next.
 */
#include "mining/ui/TitleScreen.hpp"

#include "mining/ui/ContinueList.hpp"
#include "mining/ui/NewGameList.hpp"

#include "mining/Main.hpp"
#include "mining/mods/ModList.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/SyncList.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TextButtonRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/System.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Utf8.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace mining::ui {

namespace {

using orvex::common::Lang;
using orvexfl::ui::Tooltip;
// The value exceeds the int32_t maximum, so it is written unsigned and cast to keep its bits.
constexpr int32_t VERSION_BG = static_cast<int32_t>(0xAA000000u);

rt::Ref<rt::Array<rt::String>> list(std::initializer_list<const char*> keys) {
  auto out = rt::make<rt::Array<rt::String>>();
  for (const char* k : keys) out->push(rt::String(k));
  return out;
}

void trace(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

// The version as parts: digits between the dots, letters dropped; empty when
// a part holds anything else.
std::vector<long long> versionParts(const rt::String& version) {
  // "v1.20b.3" gives 1, 20, 3, while "1..2", "1." and "1.2-3" give an empty list, which isNewer
  // takes as not comparable.
  std::vector<long long> parts;
  if (version.isNull()) return parts;
  std::string digits;
  bool any = false;
  for (char c : version.std()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if (c == '.') {
      if (digits.empty()) return {};
      // Fifteen digits fit a long long, so std::stoll cannot overflow on a long part; further
      // digits are ignored.
      parts.push_back(std::stoll(digits.substr(0, 15)));
      digits.clear();
      continue;
    }
    if (c < '0' || c > '9') return {};
    digits.push_back(c);
    any = true;
  }
  // Catches a trailing dot, and a text of letters alone, where no digits are left for the last
  // part.
  if (!any || digits.empty()) return {};
  parts.push_back(std::stoll(digits.substr(0, 15)));
  return parts;
}

}  // namespace

rt::String TitleScreen::cur_version;
rt::WeakRef<TitleScreen> TitleScreen::showing_;
// Each key must match a branch in onSelect exactly, as a key without one does nothing when chosen.
rt::Ref<rt::Array<rt::String>> TitleScreen::ITEMS_MP = list(
    {"newgame", "continue", "multiplayer.multiplayer", "exit", "options", "credits", "options.achievements", "mods"});
rt::Ref<rt::Array<rt::String>> TitleScreen::ITEMS =
    list({"newgame", "continue", "options", "exit", "forums", "credits", "options.achievements", "mods"});
rt::String TitleScreen::FORUMS_URL = rt::String("https://forums.cragmere.example/");

TitleScreen::TitleScreen() {
  items = Main::allowMultiplayer ? ITEMS_MP : ITEMS;
  const int32_t n = items->length();
  // Rounds up: 8 items give 11 / 4 = 2 rows, 9 items give 12 / 4 = 3.
  const int32_t rows = (n + COLUMNS - 1) / COLUMNS;
  auto renderer = rt::make<TextButtonRenderer>(rt::String("common"), rt::Ref<rt::Object>(this), BUTTON_WIDTH, SPACING);
  grid = rt::make<controls::ListSprite>(renderer, rows, COLUMNS);
  const double cellW = BUTTON_WIDTH + SPACING;
  const double cellH = renderer->getHeight(rt::Dynamic());
  // Centres the grid without the gap after its last column: cells of 64 make 4 * 64 - 1 = 255, so
  // x is floor(0.5 + 0.5) = 1.
  const double x = std::floor((SCREEN_W - (COLUMNS * cellW - 1)) * 0.5 + 0.5);
  const double y = SCREEN_H - rows * cellH;
  set_x(x);
  set_y(y);

  // The picture, behind everything, at the screen's origin.
  try {
    // The screen itself sits at (x, y), so the picture is moved back by that much. At half scale,
    // 512 by 288 pixels cover the 256 by 144 screen. Without an image the menu has no backdrop.
    if (rt::Ref<platform::display::BitmapData> image = orvexfl::Assets::getBitmapData(rt::String(IMAGE))) {
      auto bitmap = rt::make<platform::display::Bitmap>(image);
      bitmap->set_scaleX(0.5);
      bitmap->set_scaleY(0.5);
      bitmap->set_x(-x);
      bitmap->set_y(-y);
      addChild(bitmap);
    }
  } catch (...) {
    // A failed picture is only logged, and the rest of the menu is still built.
    trace(std::string("Warning: the title picture ") + IMAGE +
          " could not be read: " + rt::currentExceptionValue().toString().std());
  }

  // The grid; a short first row holds the leftover items, centred.
  const int32_t r = n % COLUMNS;
  if (r == 0) {
    for (int32_t i = 0; i < n; ++i) grid->addItem(clickables, rt::Dynamic(items->get(i)));
  } else {
    // With 10 items r is 2: two items, two null fillers to complete the row, then the other eight.
    // The shift is floor((256 - 128) * 0.5 + 0.5) = 64, applied to buttons whose y is still inside
    // the first row.
    for (int32_t i = 0; i < r; ++i) grid->addItem(clickables, rt::Dynamic(items->get(i)));
    for (int32_t i = r; i < COLUMNS; ++i) grid->addItem(clickables, rt::Dynamic());
    for (int32_t i = r; i < n; ++i) grid->addItem(clickables, rt::Dynamic(items->get(i)));
    const double shift = std::floor((COLUMNS * cellW - r * cellW) * 0.5 + 0.5);
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<TextButton>(grid->getChildAt(i)))
        if (b->get_y() < cellH) b->moveBy(shift, 0);
  }

  // The version line, right-aligned 4 pixels from the screen's right edge.
  versionLine = rt::make<platform::display::Sprite>();
  Tooltip::draw(versionLine, rt::make<orvex::common::mutables::Static>(rt::Dynamic(coreVersion())), 0xFFFFFF, VERSION_BG,
                nullptr, 2);
  // In the screen's own coordinates this is 256 - 1 - 4 = 251, which the offset x turns into 252.
  versionLine->set_x(SCREEN_W - x - 4);
  versionLine->set_y(-12);
  addChild(grid);
  addChild(versionLine);

  // The sync-now button: registered while it stands right of the grid, so
  // the navigation files it as a column of its own, then moved above it.
  auto label = rt::make<platform::display::Sprite>();
  Tooltip::draw(label, Lang::getText(rt::String("cloud"), rt::String("unsynced")), 0xFF2222);
  label->set_x(30);
  label->set_y(-12);
  // Starts at x 256, just past the four columns, and the later moveBy brings it to (98, -20). The
  // label is its child, so it moves and hides with the button.
  unsynced = rt::make<TextButton>(COLUMNS * cellW, 0, Lang::getText(rt::String("cloud"), rt::String("sync_now")),
                                  rt::self(this, &TitleScreen::sync_now), 60);
  addChild(unsynced);
  clickables->clickables->addClickable(unsynced, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  unsynced->moveBy(98 - COLUMNS * cellW, -20);
  unsynced->addChild(label);

  // The version check, once per run.
  rt::Ref<orvexfl::adv::ModInfo> core = Main::coreModInfo();
  if (core && !core->versionCheck.isNull()) {
    // The empty string is set before the request goes out, so a title screen built while the reply
    // is pending does not send a second one.
    if (cur_version.isNull()) {
      cur_version = rt::String("");
      getUpdate(core->versionCheck);
    } else if (cur_version.length() > 0) {
      showUpdate();
    }
  }
}

void TitleScreen::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableSprite::init(event);
  gone_ = false;
  showing_ = rt::WeakRef<TitleScreen>(this);
  // Dropping old subscriptions first keeps a repeated init from doubling the listeners. The
  // dispatchers are read after CloudSaves::init, and a null one is skipped.
  sync_.clear();
  network::CloudSaves::init();
  const rt::Ref<rt::Function> listener = rt::self(this, &TitleScreen::updateSync);
  if (network::CloudSaves::dispatcher)
    sync_.emplace_back(network::CloudSaves::dispatcher, rt::Atom("needs_sync"), listener);
  if (rt::Ref<rt::EventDispatcher> user = network::CloudSaves::username)
    sync_.emplace_back(user, rt::Atom("updated"), listener);
  // Sets the button's first visibility, since the listeners only report later changes.
  updateSync(rt::Dynamic());
}

void TitleScreen::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableSprite::destroy(event);
  sync_.clear();
  // The object can outlive its time on the stage if something still refers to it, so a weak
  // reference that locks is not proof enough; getUpdate's callback tests this flag too.
  gone_ = true;
  // Clears the slot only if it is still this screen's, as a newer screen may have run init
  // already.
  if (showing_.lock().get() == this) showing_ = rt::WeakRef<TitleScreen>();
  stopVersionReply();
}

void TitleScreen::onCancel() { onSelect(rt::Dynamic(rt::String("options"))); }

void TitleScreen::onSelect(const rt::Dynamic& item) {
  // An item that is not a string, such as a null filler, becomes an empty key and matches no
  // branch.
  const std::string key = item.isString() ? item.toString().std() : std::string();
  auto box = Main::getContainer();
  if (key == "newgame") {
    if (box) box->addDisplay(BaseSaveList::make<NewGameList>(rt::Ref<rt::Object>(box)), 2);
  } else if (key == "continue") {
    if (box) box->addDisplay(BaseSaveList::make<ContinueList>(rt::Ref<rt::Object>(box), nullptr, nullptr), 2);
  } else if (key == "multiplayer.multiplayer") {
    if (box) box->addDisplay(rt::make<network::MultiplayerLogin>(rt::Ref<rt::Object>(box)), 2);
  } else if (key == "exit") {
    Main::quitGame();
  } else if (key == "options") {
    if (box) box->addDisplay(rt::make<Options>(rt::Ref<rt::Object>(box), false), 2);
  } else if (key == "credits") {
    orvexfl::adv::AdvApp::closeWindows(rt::fn([]() { Main::showCredits(nullptr, rt::Dynamic()); }));
  } else if (key == "options.achievements") {
    if (!box) return;
    // The function given to the window holds the achievements weakly, so it does not prolong their
    // life; once they are gone it answers false.
    rt::WeakRef<orvexfl::achievement::Achievements> keeper(orvexfl::achievement::Achievements::instance);
    auto has = rt::fn([keeper](const rt::String& name) {
      rt::Ref<orvexfl::achievement::Achievements> k = keeper.lock();
      return k ? k->hasAchievement(name) : false;
    });
    box->addDisplay(rt::make<AchievementWindow>(rt::Ref<rt::Object>(box), has), 2);
  } else if (key == "mods") {
    if (box) box->addDisplay(rt::make<mods::ModList>(rt::Ref<rt::Object>(box)), 2);
  } else if (key == "forums") {
    if (!platform::System::openURL(FORUMS_URL)) trace("The forum page could not be opened");
  }
}

void TitleScreen::onHover(const rt::Dynamic&) {}

bool TitleScreen::isEnabled(const rt::Dynamic&) { return true; }

void TitleScreen::updateSync(const rt::Dynamic&) {
  network::CloudSaves::init();
  const auto& sync = network::CloudSaves::sync;
  // Hidden when signed out and also when the sync collection is null or empty.
  if (unsynced) unsynced->set_visible(network::CloudSaves::isLoggedIn() && sync && sync->size() > 0);
}

void TitleScreen::sync_now() {
  // The handler can also be called by name, so a hidden or absent button must make it do nothing.
  if (!unsynced || !unsynced->get_visible()) return;
  // The callback captures nothing, so it does not depend on this screen still existing when it
  // runs.
  orvexfl::adv::AdvApp::closeWindows(rt::fn([]() {
    // Sync first, so the list shows the transfers just queued.
    network::CloudSaves::syncAll(true);
    if (auto box = Main::getContainer())
      box->addDisplay(BaseSaveList::make<network::SyncList>(rt::Ref<rt::Object>(box)), 2);
  }));
}

void TitleScreen::getUpdate(const rt::String& url) {
  try {
    const rt::WeakRef<TitleScreen> weak(this);
    auto done = rt::fn([weak](const rt::Dynamic& data) {
      // A reply after the screen has gone goes to the title screen showing
      // now; with none, the next one asks again.
      rt::Ref<TitleScreen> self = weak.lock();
      // If screen A asked and B has replaced it, B handles the reply. With no screen at all, only
      // the pending "" is reset to null, so a version already found is kept.
      if (!self || self->gone_) self = showing_.lock();
      if (self) self->checkVersion(data);
      else if (!cur_version.isNull() && cur_version.length() == 0) cur_version = rt::String();
    });
    network::CloudSaves::send(url, done);
  } catch (...) {
    // No request: no notice, and none is retried in this run.
  }
}

void TitleScreen::checkVersion(const rt::Dynamic& data) {
  // Only one reading runs at a time: a newer reply cancels the one before it.
  if (versionReply) versionReply->cancel();
  versionReply = nullptr;
  const rt::String text = data.toStringOrNull();
  if (text.isNull()) return;  // a failed request: nothing to show
  const rt::WeakRef<TitleScreen> weak(this);
  // The screen owns the reader, so a strong reference in the callback would tie the two in a
  // cycle. A short reply may call back before start returns, hence useVersion must not rely on
  // versionReply.
  versionReply = orvexfl::FrameJsonReader::start(text, [weak](const rt::Dynamic& reply, const rt::String& error) {
    if (!error.isNull()) return;  // a reply that is not JSON: nothing to show
    if (rt::Ref<TitleScreen> self = weak.lock()) self->useVersion(reply);
  });
}

void TitleScreen::useVersion(const rt::Dynamic& reply) {
  try {
    auto record = reply.as<rt::Anon>();
    if (!record || !record->has(rt::Atom("latest"))) return;
    const rt::Dynamic latest = record->get(rt::Atom("latest"));
    if (latest.isNull()) return;
    const rt::String remote = latest.toString();
    // When the remote version is not newer, cur_version stays "", which keeps later screens from
    // asking again.
    if (!isNewer(remote, coreVersion())) return;
    cur_version = remote;
    showUpdate();
  } catch (...) {
    // A reply that cannot be shown: nothing to show.
  }
}

void TitleScreen::stopVersionReply() {
  // A finished reading leaves cur_version alone, as its result stands; only one cut short makes
  // the check open again.
  if (versionReply && versionReply->reading()) {
    versionReply->cancel();
    if (!cur_version.isNull() && cur_version.length() == 0) cur_version = rt::String();
  }
  versionReply = nullptr;
}

void TitleScreen::showUpdate() {
  if (cur_version.isNull() || !Lang::hasText(rt::String("common"), rt::String("out_of_date"))) return;
  auto params = rt::make<rt::StringMap<rt::Dynamic>>();
  params->set(rt::String("{version}"), rt::Dynamic(escapeVersion(cur_version)));
  auto text =
      rt::make<orvex::common::mutables::MutableTemplateStatic>(Lang::getText(rt::String("common"), rt::String("out_of_date")), params);
  const rt::String shown = text->get().toStringOrNull();
  if (shown.isNull()) return;
  // The old notice goes only once the new text is known to exist, so a second call replaces it
  // instead of stacking another on top.
  if (notice) removeChild(notice);
  notice = rt::make<platform::display::Sprite>();
  orvexfl::ui::FormattedTooltip::draw(notice, shown, false, 0xFFFFFF, VERSION_BG);
  // Subtracting the screen's own x puts this at the middle of the display: 128 - 1 = 127 here.
  notice->set_x(SCREEN_W / 2 - get_x());
  notice->set_y(-68);
  addChild(notice);
}

rt::String TitleScreen::coreVersion() {
  rt::Ref<orvexfl::adv::ModInfo> core = Main::coreModInfo();
  return core && !core->version.isNull() ? core->version : rt::String("0.0.0");
}

bool TitleScreen::isNewer(const rt::String& remote, const rt::String& local) {
  const std::vector<long long> r = versionParts(remote), l = versionParts(local);
  if (r.empty() || l.empty()) return false;
  // The first differing part decides: "1.10" beats "1.9" because 10 > 9, while "1.2" and "1.2.0"
  // are equal and give false.
  for (size_t i = 0; i < std::max(r.size(), l.size()); ++i) {
    const long long a = i < r.size() ? r[i] : 0, b = i < l.size() ? l[i] : 0;
    if (a != b) return a > b;
  }
  return false;
}

rt::String TitleScreen::escapeVersion(const rt::String& version) {
  if (version.isNull()) return rt::String("");
  std::string out;
  int32_t kept = 0;
  const int32_t n = version.length();
  // The limit counts characters kept from the input, not those written: 32 brackets become 64, and
  // dropped control characters use up none of it.
  for (int32_t i = 0; i < n && kept < VERSION_MAX; ++i) {
    const int32_t c = version.charCodeAt(i);
    if (c < 0x20 || c == 0x7F) continue;
    if (c == '[') out += "[[";
    else rt::io::Utf8::encode(c, out);
    ++kept;
  }
  return rt::String(out);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TitleScreen, "com.tamsinvoll.mining.ui.TitleScreen", controls::ClickableSprite)
void mining::ui::TitleScreen::__reflect(rt::ClassBuilder<TitleScreen>& b) {
  using T = TitleScreen;
  // ItemHandler is declared apart from the base class, so that the runtime also knows the screen
  // as the grid's handler.
  b.implements(controls::ItemHandler::__staticClass());
  b.ctor<>()
      .field("unsynced", &T::unsynced)
      .field("grid", &T::grid)
      .field("items", &T::items)
      .field("versionLine", &T::versionLine)
      .field("notice", &T::notice)
      .field("versionReply", &T::versionReply)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("onCancel", &T::onCancel)
      .method("updateSync", &T::updateSync)
      .method("sync_now", &T::sync_now)
      .method("getUpdate", &T::getUpdate)
      .method("checkVersion", &T::checkVersion)
      .method("showUpdate", &T::showUpdate)
      .staticField("cur_version", &T::cur_version)
      .staticField("ITEMS_MP", &T::ITEMS_MP)
      .staticField("ITEMS", &T::ITEMS)
      .staticField("FORUMS_URL", &T::FORUMS_URL)
      .staticMethod("isNewer", &T::isNewer)
      .staticMethod("escapeVersion", &T::escapeVersion);
}
