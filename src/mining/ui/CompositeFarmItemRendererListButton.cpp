/*
 * Draws one product row with icon, count and progress bar, or a plain harvest-all row when there
 * is no group. On the stage a row listens to its group for two events: crop changes rewrite the
 * count and percent changes redraw the bar. While a Batch is open, percent changes only queue the
 * row, and the end of the outermost batch redraws each queued row once. Clicks and hovering go to
 * the handler through a weak link.
 */
#include "mining/ui/CompositeFarmItemRendererListButton.hpp"

#include <string>
#include <utility>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/ui/CompositeFarmItemRenderer.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"

namespace mining::ui::_CompositeFarmItemRenderer {

namespace {

constexpr double kWidth = CompositeFarmItemRenderer::WIDTH;
constexpr double kHeight = CompositeFarmItemRenderer::HEIGHT;
constexpr int32_t kCentre = 1, kRight = 2;

// The open batches, and the rows waiting for the outermost one to end.
int batchDepth = 0;
// Holds the rows weakly, so a row dropped during a batch is skipped at its end instead of being
// kept alive. As a function's static, the list is built on first use.
std::vector<rt::WeakRef<ListButton>>& waiting() {
  static std::vector<rt::WeakRef<ListButton>> rows;
  return rows;
}

// "4", or "3-5" for a range.
rt::String range(int32_t min, int32_t max) {
  return rt::String(min == max ? std::to_string(min) : std::to_string(min) + "-" + std::to_string(max));
}

}  // namespace

ListButton::ListButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CompositeFarmItem>& group, double x,
                       double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(kWidth, kHeight),
                       LabelFactory::skin().createHover(kWidth, kHeight)),
      item(group),
      handler_(handler) {
  // Icon and count share this sprite, so one alpha value dims both.
  text = rt::make<platform::display::Sprite>();
  addChild(text);
  if (!group) {
    // The harvest-all row: its label only, following nothing.
    auto label = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText("common", "harvest_all"),
                                               rt::make<orvex::text::CharacterPlacer>(kWidth, kCentre), 0, 1.0,
                                               nullptr);
    addChild(label);
    // Returns before `count` and `progress` are made, so in this row they stay null along with
    // `item`. The update methods test for that.
    return;
  }
  ItemRenderer::addItem(text, rt::Dynamic(group->item), 2);
  count = rt::make<orvex::common::mutables::Mutable>();
  // Two pixels stay free on either side: the text is 90 - 4 = 86 wide and starts at 2, so it ends
  // at 88.
  auto shown = rt::make<orvexfl::TextSprite>(count, rt::make<orvex::text::CharacterPlacer>(kWidth - 4, kRight), 0,
                                             1.0, nullptr);
  shown->set_x(2);
  text->addChild(shown);
  const double p = group->getPercent();
  progress = rt::make<controls::ProgressBar>(static_cast<int32_t>(kWidth), 2, Main::PROGRESS_COL, p, false, true);
  if (p == 1) progress->set_visible(false);
  if (!group->canHarvest()) text->set_alpha(0.5);
  // The bar is 2 high and starts at 16 - 2 = 14, so it fills the bottom two pixels of the row.
  progress->set_y(kHeight - 2);
  addChild(progress);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ListButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ListButton::destroy));
}

void ListButton::init(const rt::Ref<rt::Event>& event) {
  // Drops earlier subscriptions first, so being added to the stage again does not leave two of
  // each.
  destroy(event);
  if (!item) return;
  percentSub_ = rt::Subscription(item, item::CompositeFarmItem::UPDATE_PERCENT,
                                 rt::self(this, &ListButton::updatePercent));
  cropSub_ = rt::Subscription(item, item::CompositeFarmItem::UPDATE_CROP, rt::self(this, &ListButton::update));
  // The count was left empty by the constructor and may be out of date after time off the stage,
  // so it is written now.
  update(nullptr);
}

void ListButton::destroy(const rt::Ref<rt::Event>&) {
  percentSub_.clear();
  cropSub_.clear();
}

void ListButton::update(const rt::Ref<rt::Event>&) {
  if (item && count) count->set(rt::Dynamic(range(item->getMin(), item->getMax())));
}

// Batches nest by depth, and a Batch must be destroyed for queued rows to redraw. With two open,
// three percent changes of one row lead to a single redraw when the outer one ends.
ListButton::Batch::Batch() { ++batchDepth; }

ListButton::Batch::~Batch() {
  if (--batchDepth > 0) return;
  std::vector<rt::WeakRef<ListButton>> rows;
  // Moves the queue out before redrawing, so a row queued during the loop goes into a fresh list
  // and does not disturb the iteration.
  rows.swap(waiting());
  for (const auto& weak : rows)
    if (rt::Ref<ListButton> row = weak.lock()) {
      // Cleared before the redraw, so the row can be queued again from then on.
      row->waiting_ = false;
      row->redrawPercent();
    }
}

void ListButton::updatePercent(const rt::Ref<rt::Event>&) {
  if (batchDepth > 0) {
    // The flag keeps a row from entering the queue twice, without searching it.
    if (!waiting_) {
      waiting_ = true;
      waiting().emplace_back(rt::Ref<ListButton>(this));
    }
    return;
  }
  redrawPercent();
}

// The bar hides only at exactly 1; at 0.4 it is shown and set to 0.4. Dimming follows canHarvest
// instead, so the content can be at full alpha while the bar still shows.
void ListButton::redrawPercent() {
  if (!item || !progress) return;
  const double p = item->getPercent();
  if (p == 1) {
    progress->set_visible(false);
  } else {
    progress->set_visible(true);
    progress->setProgress(p);
  }
  text->set_alpha(item->canHarvest() ? 1.0 : 0.5);
}

bool ListButton::onClick() {
  // The harvest-all row sends its null item, which is how the handler can tell it from a product
  // row.
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(item));
  return true;
}

void ListButton::onHover(bool over) {
  // The base handles the button's own hover state before the handler hears of it.
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(item));
}

}  // namespace mining::ui::_CompositeFarmItemRenderer

RT_REGISTER(mining::ui::_CompositeFarmItemRenderer::ListButton,
            "com.tamsinvoll.mining.ui._CompositeFarmItemRenderer.ListButton", controls::Button)
void mining::ui::_CompositeFarmItemRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<item::CompositeFarmItem>, double, double>()
      .field("item", &L::item)
      .field("count", &L::count)
      .property("handler", &L::get_handler, &L::set_handler)
      .field("progress", &L::progress)
      .field("text", &L::text)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("init", &L::init)
      .method("destroy", &L::destroy)
      .method("update", &L::update)
      .method("updatePercent", &L::updatePercent);
}
