/*
 * Redraws a small hover pane when the achievement given to it changes, and holds the rule for
 * which picture an achievement shows. setAchievement asks iconOf, which asks gained and falls back
 * on lockedTile; the buttons of the achievements window use the same two helpers, so pane and grid
 * agree. The gained state is read while drawing and is not stored, so a pane already drawn keeps
 * its icon.
 */
#include "mining/ui/AchievementDetails.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Achievement.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

AchievementDetails::AchievementDetails(const rt::Ref<rt::Function>& hasAchievement)
    : hasAchievement(hasAchievement) {
  set_visible(false);
}

bool AchievementDetails::gained(const rt::Ref<rt::Function>& hasAchievement,
                                const rt::Ref<AchievementInfo>& achievement) {
  if (!hasAchievement || !achievement) return false;
  return rt::callFunction(rt::Dynamic(hasAchievement), {rt::Dynamic(achievement->id)}).toBool();
}

rt::Dynamic AchievementDetails::lockedTile(const rt::Ref<AchievementInfo>& achievement) {
  if (!achievement) return rt::Dynamic();
  if (achievement->hidden) return rt::Dynamic(tiles::Tile::get(rt::String(HIDDEN_TILE)));
  return achievement->locked;
}

rt::Ref<platform::display::DisplayObject> AchievementDetails::iconOf(const rt::Ref<AchievementInfo>& achievement,
                                                                     const rt::Ref<rt::Function>& hasAchievement) {
  if (gained(hasAchievement, achievement)) return item::ItemInfo::_createIcon(achievement->unlocked);
  return item::ItemInfo::_createIcon(lockedTile(achievement));
}

void AchievementDetails::setAchievement(const rt::Ref<AchievementInfo>& next) {
  // Compared by reference. Hiding also sets the field to null, so the same achievement hovered
  // again later counts as a change and is redrawn with its present gained state.
  if (next == achievement) return;
  achievement = next;
  if (!next) {
    set_visible(false);
    return;
  }
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  orvexfl::OrvexFL::removeAllChildren(self);
  set_visible(true);
  auto content = rt::make<platform::display::Sprite>();
  Achievement::addDetails(next, content, 4, 4, 0, iconOf(next, hasAchievement));
  // The rows are laid out at double size: the description spans 42 to 206 there, which becomes 21
  // to 103 inside the 105 wide frame.
  content->set_scaleX(0.5);
  content->set_scaleY(0.5);
  addChild(content);
  // Added last but at index 0, so the frame lies beneath the rows; without a frame the rows stand
  // alone.
  if (rt::Ref<platform::display::DisplayObject> frame =
          orvexfl::Drawable::createOf(Prompt::frame(WIDTH, HEIGHT), 0, 0))
    addChildAt(frame, 0);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementDetails, "com.tamsinvoll.mining.ui.AchievementDetails", platform::display::Sprite)
void mining::ui::AchievementDetails::__reflect(rt::ClassBuilder<AchievementDetails>& b) {
  using T = AchievementDetails;
  b.ctor<rt::Ref<rt::Function>>()
      .field("achievement", &T::achievement)
      .field("hasAchievement", &T::hasAchievement)
      .method("setAchievement", &T::setAchievement);
}
