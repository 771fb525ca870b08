/*
 * Ties one row of a save list to the cloud transfers of its slot. Being put on the stage
 * subscribes the row to the slot's dispatcher and to the stage's frames; leaving the stage drops
 * both. Events from the dispatcher then switch the turning icon and redraw the header or replace
 * it by a failure text, while the list, reached through the row's handler, decides how strongly
 * the header is drawn. The subscriptions to the row's own stage events are made once in the
 * constructor, so a row can leave the stage and come back.
 */
#include "mining/network/CloudSaveButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/ui/BaseSaveList.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"

namespace mining::network {

namespace {

// Both names have to match the ones the cloud service dispatches; `CloudSaves::logout`, for
// example, sends "end_sync".
const rt::Atom kStartSync("start_sync");
const rt::Atom kEndSync("end_sync");
constexpr int32_t kFailColor = 0xFF0000;

}  // namespace

// `CloudSaves::init` has to come before the array is read, because it creates it. The index is
// checked twice, against the list's slot count and against the array's real length, since the two
// come from different constants.
rt::Ref<rt::EventDispatcher> CloudSaveButton::slotDispatcher(int32_t slot) {
  if (slot < 0 || slot >= ui::BaseSaveList::SLOTS) return nullptr;
  CloudSaves::init();
  if (CloudSaves::slots && slot < CloudSaves::slots->length()) return CloudSaves::slots->get(slot);
  return nullptr;
}

CloudSaveButton::CloudSaveButton(const rt::Ref<rt::Object>& handler, int32_t index, double x, double y)
    : ui::BaseSaveButton(handler, index, x, y) {
  const double l = ui::AbstractSaveButton::lineHeight();
  const double s = tiles::Tile::SIZE;
  sync = rt::make<platform::display::Sprite>();
  // A missing image counts as 0 by 0, so the offsets below still work out.
  rt::Ref<platform::display::BitmapData> data = orvexfl::Assets::getBitmapData(rt::String(SYNC_ICON));
  const double w = data ? data->get_width() : 0, h = data ? data->get_height() : 0;
  auto image = rt::make<platform::display::Bitmap>(data);
  // Centred on the holder, which turns about its origin.
  image->set_x(-w / 2);
  image->set_y(-h / 2);
  sync->addChild(image);
  // With a 16 by 16 icon, L 20 and S 32 the holder lands at (10, 14), and the image, shifted by -8
  // each way, has its corner at (2, 6).
  sync->set_x(2 + w / 2);
  sync->set_y((2 * l - s) / 2 + h / 2 + 2);
  sync->set_alpha(SYNC_ALPHA);
  sync->set_visible(false);
  addChild(sync);
  added_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::ADDED_TO_STAGE,
                            rt::self(this, &CloudSaveButton::init));
  removed_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::REMOVED_FROM_STAGE,
                              rt::self(this, &CloudSaveButton::destroy));
}

void CloudSaveButton::init(const rt::Ref<rt::Event>& event) {
  // A button added twice subscribes once.
  destroy(event);
  // Without a dispatcher the row hears of no transfers, but the rest of the set-up still runs.
  if (rt::Ref<rt::EventDispatcher> d = slotDispatcher(slot)) {
    start_ = rt::Subscription(d, kStartSync, rt::self(this, &CloudSaveButton::startSync));
    end_ = rt::Subscription(d, kEndSync, rt::self(this, &CloudSaveButton::endSync));
  }
  sync->set_visible(CloudSaves::isSlotSyncing(slot));
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    frames_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(stage), rt::Event::ENTER_FRAME,
                               rt::self(this, &CloudSaveButton::rotate));
  updateEnabled();
}

// Also runs at the start of each `init`, so it has to work when nothing is subscribed yet. The
// row's own `added_` and `removed_` must stay, or a returning row would not be set up again.
void CloudSaveButton::destroy(const rt::Ref<rt::Event>&) {
  start_.clear();
  end_.clear();
  frames_.clear();
}

void CloudSaveButton::startSync(const rt::Ref<rt::Event>&) {
  // Keeps the row alive until the end of the call, since `updateEnabled` calls out to the list.
  rt::Ref<CloudSaveButton> hold(this);
  sync->set_visible(true);
  updateEnabled();
}

void CloudSaveButton::endSync(const rt::Ref<rt::Event>& event) {
  // The list may rebuild itself from updateEnabled and drop this row.
  rt::Ref<CloudSaveButton> hold(this);
  sync->set_visible(false);
  auto outcome = rt::as<orvexfl::events::ObjectEvent>(event);
  if (!outcome) {
    // The sign-out notice: nothing was transferred.
    updateEnabled();
    return;
  }
  // Both outcomes draw the header from nothing, so the old content goes before the reply is
  // judged.
  orvexfl::OrvexFL::removeAllChildren(inner);
  previewPlayer = nullptr;
  const rt::String reply = outcome->data.toStringOrNull();
  // Only null and exactly "0" are failures; an empty reply counts as a success.
  if (reply.isNull() || reply.view() == "0") {
    // The failure text stays at full strength until a transfer ends well.
    inner->set_alpha(1);
    const double s = tiles::Tile::SIZE;
    // The text starts one tile in and is one tile narrower than the button, so it ends at the
    // button's right edge.
    auto text = rt::make<orvexfl::TextSprite>(
        orvex::common::Lang::getText(rt::String("cloud"), rt::String("sync_fail")),
        rt::make<orvex::text::CharacterPlacer>(ui::AbstractSaveButton::WIDTH - s, 1), kFailColor, 1.0, nullptr);
    text->set_x(s);
    inner->addChild(text);
    return;
  }
  // The header is fetched again from `Main`, as the transfer may have changed what is stored.
  setHeader(inner, Main::getSlotHeader(slotName()));
  updateEnabled();
}

void CloudSaveButton::rotate(const rt::Ref<rt::Event>&) {
  // One degree a shown frame; kept within a turn, which looks the same.
  const double r = sync->get_rotation() + 1;
  // From 359 the sum is 360, which is stored as 0.
  sync->set_rotation(r >= 360 ? r - 360 : r);
}

void CloudSaveButton::updateEnabled() {
  // With its list gone a row has no one to ask; it keeps its look.
  rt::Ref<rt::Object> list = get_handler();
  // In a list that uses `CloudSaveList::isEnabled`, a slot being transferred gives false and so
  // 0.5.
  if (list) inner->set_alpha(controls::ItemHandler::isEnabledOf(list, rt::Dynamic(slot)) ? 1.0 : 0.5);
}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaveButton, "com.tamsinvoll.mining.network.CloudSaveButton",
            mining::ui::BaseSaveButton)
void mining::network::CloudSaveButton::__reflect(rt::ClassBuilder<CloudSaveButton>& b) {
  using C = CloudSaveButton;
  b.ctor<rt::Ref<rt::Object>, int32_t, double, double>()
      .field("sync", &C::sync)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("startSync", &C::startSync)
      .method("endSync", &C::endSync)
      .method("rotate", &C::rotate)
      .method("updateEnabled", &C::updateEnabled)
      .staticMethod("slotDispatcher", &C::slotDispatcher);
}
