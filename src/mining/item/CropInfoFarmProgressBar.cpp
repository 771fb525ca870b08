/*
 * Binds a progress bar to one growing product. Construction shows the product's current progress
 * and hooks the bar's own stage events; arriving on the stage then subscribes the bar to the
 * product, and leaving it unsubscribes. While subscribed, each notice from the product makes the
 * bar fetch the progress anew. A null product gives a bar that stays at 0.
 */
#include "mining/item/CropInfoFarmProgressBar.hpp"

#include "mining/Main.hpp"

namespace mining::item::_CropInfo {

namespace {
const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");
}

FarmProgressBar::FarmProgressBar(const rt::Ref<FarmItem>& f, int32_t width)
    : controls::ProgressBar(width, HEIGHT, Main::PROGRESS_COL, f ? f->getProgress() : 0), farm(f) {
  addEventListener(kAddedToStage, rt::self(this, &FarmProgressBar::init));
  addEventListener(kRemovedFromStage, rt::self(this, &FarmProgressBar::destroy));
}

void FarmProgressBar::init(const rt::Ref<rt::Event>&) {
  // Dropping the old subscription first keeps a repeated arrival from adding a second one.
  destroy();
  // One function object is kept for the bar's lifetime, so that removal names the same listener
  // that was added.
  if (!updateListener_) updateListener_ = rt::self(this, &FarmProgressBar::update);
  if (farm) farm->addEventListener(FarmItem::UPDATE_PERCENT, updateListener_);
}

void FarmProgressBar::destroy(const rt::Ref<rt::Event>&) {
  if (farm && updateListener_) farm->removeEventListener(FarmItem::UPDATE_PERCENT, updateListener_);
}

void FarmProgressBar::update(const rt::Ref<rt::Event>&) {
  if (farm) setProgress(farm->getProgress(), FRAMES);
}

}  // namespace mining::item::_CropInfo

RT_REGISTER(mining::item::_CropInfo::FarmProgressBar, "com.tamsinvoll.mining.item._CropInfo.FarmProgressBar",
            controls::ProgressBar)
void mining::item::_CropInfo::FarmProgressBar::__reflect(rt::ClassBuilder<FarmProgressBar>& b) {
  using P = FarmProgressBar;
  b.ctor<rt::Ref<FarmItem>, int32_t>()
      .field("farm", &P::farm)
      .method("init", &P::init, rt::opt(nullptr))
      .method("destroy", &P::destroy, rt::opt(nullptr))
      .method("update", &P::update, rt::opt(nullptr));
}
