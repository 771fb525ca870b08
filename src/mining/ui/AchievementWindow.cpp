/*
 * Builds a scrolling grid of achievements with a counted heading, and answers the hover calls its
 * buttons send back. The constructor makes the renderer, names this window as its handler, counts
 * the gained achievements, adds one item for each and lastly creates the details pane. From then
 * on onHover drives the pane, while the opener's predicate decides what counts as gained
 * throughout.
 */
#include "mining/ui/AchievementWindow.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/ui/AchievementRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvexfl/achievement/Achievements.hpp"

namespace mining::ui {

namespace {

// Null when there is no store or it is not a MyAchievements; the window then opens without rows
// and its heading ends in "0/0".
rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> allAchievements() {
  auto store = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance);
  return store ? store->achievement_list : nullptr;
}

}  // namespace

// The renderer starts with a null handler because the window cannot name itself while its base is
// still being constructed. The handler is set before the first addItem, so the buttons receive it.
AchievementWindow::AchievementWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Function>& hasAchievement)
    : controls::scroll::ScrollWindow(container, Main::window_factory,
                                     rt::make<AchievementRenderer>(nullptr, hasAchievement), ROWS, COLUMNS, X_ALIGN),
      hasAchievement(hasAchievement) {
  // The buttons report to this window; the renderer and they hold it weakly.
  if (auto* r = dynamic_cast<AchievementRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));

  rt::Ref<rt::Array<rt::Ref<AchievementInfo>>> all = allAchievements();
  std::vector<rt::Ref<AchievementInfo>> shown;
  if (all)
    for (const rt::Ref<AchievementInfo>& a : all->items()) shown.push_back(a);
  for (const rt::Ref<AchievementInfo>& a : shown) {
    ++total;
    if (AchievementDetails::gained(hasAchievement, a)) ++gained;
  }
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  // Only the first part follows the language; the counts are fixed text, so 3 gained of 40 gives "
  // 3/40" for as long as the window is open.
  auto text = rt::make<orvex::common::mutables::Concat>(
      orvex::common::Lang::getText(rt::String("options"), rt::String("achievements")),
      rt::String(" " + std::to_string(gained) + "/" + std::to_string(total)));
  heading = InventoryWindow::addLabel(self, text, getWidth(), 0, static_cast<int32_t>(HEADING_WIDTH));

  for (const rt::Ref<AchievementInfo>& a : shown) addItem(rt::Dynamic(a));

  // details is null until here, which is why onHover checks it. The pane starts hidden.
  details = rt::make<AchievementDetails>(hasAchievement);
  details->set_x(getWidth() - 6);
  addChild(details);
}

void AchievementWindow::onSelect(const rt::Dynamic&) {}

void AchievementWindow::onHover(const rt::Dynamic& item) {
  rt::Ref<AchievementInfo> a = item.as<AchievementInfo>();
  // A hidden achievement shows nothing until it is gained.
  if (a && a->hidden && !AchievementDetails::gained(hasAchievement, a)) a = nullptr;
  if (!details) return;
  details->setAchievement(a);
  // Rounded down to a whole pixel: a window height of 125 gives 49.5 and so 49.
  details->set_y(std::floor((getHeight() - AchievementDetails::HEIGHT) * 0.5));
}

bool AchievementWindow::isEnabled(const rt::Dynamic& item) {
  return AchievementDetails::gained(hasAchievement, item.as<AchievementInfo>());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementWindow, "com.tamsinvoll.mining.ui.AchievementWindow",
            controls::scroll::ScrollWindow)
void mining::ui::AchievementWindow::__reflect(rt::ClassBuilder<AchievementWindow>& b) {
  using W = AchievementWindow;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Function>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &W::details)
      .field("hasAchievement", &W::hasAchievement)
      .field("heading", &W::heading)
      .field("gained", &W::gained)
      .field("total", &W::total)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled);
}
