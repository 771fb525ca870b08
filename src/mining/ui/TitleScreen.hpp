#pragma once
// The title screen, on layer 0 of the application container: the title
// picture, a grid of eight text buttons along the bottom (four columns;
// ITEMS_MP while multiplayer is allowed, else ITEMS), the core data's version
// at the right above the grid, a sync-now button with a red "unsynced" label
// while signed-in cloud saves wait for upload, and, when the version service
// knows a newer version than the core data's, an out-of-date notice.
//
// Each item opens its window on layer 2 of the application container (the
// continue list, the new-game list, the options menu, the multiplayer
// dialogue, the achievements, the mod list), starts the credits after
// closing the open windows, opens the forum page or ends the program. The
// sync-now button closes the open windows, starts the queued cloud
// synchronisation of every slot (CloudSaves.syncAll) and then shows the
// sync list (network::SyncList) on layer 2.
// Cancel opens the options menu. The screen is placed at the top-left
// corner of its grid; its other children are placed from there.
//
// The version check runs once per run (`cur_version`: null before it, ""
// while it runs or when nothing newer is known, else the newer version, which
// every later title screen shows without asking again). The reply is a JSON
// object whose "latest" names the latest version; letters are dropped and the
// dotted numbers compared part by part, so only a newer version counts. The
// reply's text reaches the notice only as the template's parameter value,
// with markup escaped.
//
// The reply is read a slice per frame (orvexfl::FrameJsonReader), so a large
// one does not hold up the title screen's frames. A reply whose screen has
// gone is read by the title screen showing now; with none, or when the
// screen goes away while it reads, the reading stops and `cur_version` goes
// back to null, so the next title screen asks again.

#include "controls/ClickableSprite.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListSprite.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/FrameJsonReader.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {



class TitleScreen : public controls::ClickableSprite, public controls::ItemHandler {
 public:
  RT_CLASS(TitleScreen)

  static constexpr double BUTTON_WIDTH = 63;
  static constexpr int32_t COLUMNS = 4;
  static constexpr double SPACING = 1;
  static constexpr double SCREEN_W = 256;
  static constexpr double SCREEN_H = 144;
  static constexpr const char* IMAGE = "data/ui/title.png";
  // Longest version text a notice shows.
  static constexpr int32_t VERSION_MAX = 32;

  TitleScreen();
  explicit TitleScreen(rt::EmptyTag) {}

  // The sync-now button (with the "unsynced" label as its child).
  rt::Ref<TextButton> unsynced;
  // The menu grid and its item keys.
  rt::Ref<controls::ListSprite> grid;
  rt::Ref<rt::Array<rt::String>> items;
  // The version line (coreVersion() drawn as a tooltip).
  rt::Ref<platform::display::Sprite> versionLine;
  // The out-of-date notice once shown, else null.
  rt::Ref<platform::display::Sprite> notice;
  // The version reply being read (a slice per frame), or the last one read.
  rt::Ref<orvexfl::FrameJsonReader> versionReply;

  static rt::String cur_version;
  static rt::Ref<rt::Array<rt::String>> ITEMS_MP;
  static rt::Ref<rt::Array<rt::String>> ITEMS;
  // The community forum page "forums" opens.
  static rt::String FORUMS_URL;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void onCancel() override;

  // ItemHandler.
  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

  void updateSync(const rt::Dynamic& event);
  void sync_now();
  void getUpdate(const rt::String& url);
  // Reads the version service's reply (a slice per frame; a short one at
  // once) and shows the notice when it names a newer version.
  void checkVersion(const rt::Dynamic& data);
  void showUpdate();

  // The core data's version (its record, Main::coreModInfo: keyed "core" or
  // the description in the core folder); "0.0.0" without a record or a
  // version in it.
  static rt::String coreVersion();
  // Whether the remote version is newer than the local one: letters dropped,
  // dotted parts compared as numbers (a missing part counts as 0); false when
  // either has a part that is not a number.
  static bool isNewer(const rt::String& remote, const rt::String& local);
  // A version text as it may stand in markup: control characters dropped,
  // at most VERSION_MAX characters, "[" doubled.
  static rt::String escapeVersion(const rt::String& version);

 private:
  // What the read reply names: a newer "latest" becomes cur_version.
  void useVersion(const rt::Dynamic& reply);
  // Stops a reading still under way; the next title screen asks again.
  void stopVersionReply();

  std::vector<rt::Subscription> sync_;
  // Destroyed (off the stage) since the last init.
  bool gone_ = false;
  // The title screen on the stage, if any.
  static rt::WeakRef<TitleScreen> showing_;
};

}  // namespace mining::ui
