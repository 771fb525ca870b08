/*
 * Makes the icon buttons of the achievements grid and keeps their pictures up to date. The
 * renderer holds its handler weakly and gives each new button a weak forwarder to it, through
 * which clicks and hovers travel. A button asks the predicate when it is made and again when the
 * store announces its own achievement, and the answer decides which of its two icons is visible.
 * Its subscription follows the stage: init restores it and destroy drops it.
 */
#include "mining/ui/AchievementRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/AchievementDetails.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

// The handler may be null here and be set afterwards, which is how a window that is itself still
// being constructed can become the handler.
AchievementRenderer::AchievementRenderer(const rt::Ref<rt::Object>& handler,
                                         const rt::Ref<rt::Function>& hasAchievement)
    : hasAchievement(hasAchievement), handler_(handler) {}

// The forwarder is made from handler_ at this moment, so the handler has to be set before rows are
// created.
rt::Ref<platform::display::DisplayObject> AchievementRenderer::create(const rt::Dynamic& achievement, double x,
                                                                      double y) {
  return rt::make<_AchievementRenderer::AchievementButton>(controls::ItemHandler::weakly(handler_),
                                                           achievement.as<AchievementInfo>(), x, y, hasAchievement);
}

// Buttons refresh themselves through their subscription, so the list has nothing to pass on.
void AchievementRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double AchievementRenderer::getWidth() { return SIZE; }

double AchievementRenderer::getHeight(const rt::Dynamic&) { return SIZE; }

namespace _AchievementRenderer {

namespace {

// The offset of 2 on a button of 20 leaves 16 between equal margins, which at half scale fits an
// icon 32 wide. A null icon is passed on as null, and the button then goes without that picture.
rt::Ref<platform::display::DisplayObject> placedIcon(const rt::Dynamic& tile) {
  rt::Ref<platform::display::DisplayObject> icon = item::ItemInfo::_createIcon(tile);
  if (!icon) return nullptr;
  icon->set_x(2);
  icon->set_y(2);
  icon->set_scaleX(0.5);
  icon->set_scaleY(0.5);
  return icon;
}

}  // namespace

AchievementButton::AchievementButton(const rt::Ref<rt::Object>& handler, const rt::Ref<AchievementInfo>& achievement,
                                     double x, double y, const rt::Ref<rt::Function>& hasAchievement)
    : controls::Button(x, y, LabelFactory::skin().createBG(AchievementRenderer::SIZE, AchievementRenderer::SIZE),
                       LabelFactory::skin().createHover(AchievementRenderer::SIZE, AchievementRenderer::SIZE)),
      handler(handler),
      achievement(achievement),
      hasAchievement(hasAchievement) {
  disabled = placedIcon(AchievementDetails::lockedTile(achievement));
  if (disabled) addChild(disabled);
  enabled = placedIcon(achievement ? achievement->unlocked : rt::Dynamic());
  if (enabled) addChild(enabled);
  // Has to follow the creation of both icons: showGained skips null ones, so an earlier call would
  // leave both visible.
  showGained();
  listen();
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &AchievementButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &AchievementButton::destroy));
}

// Clearing first keeps a button at one subscription at most. With no store, gained_ stays inactive
// and init tries again when the button reaches the stage.
void AchievementButton::listen() {
  gained_.clear();
  if (orvexfl::achievement::Achievements::instance)
    gained_ = rt::Subscription(orvexfl::achievement::Achievements::instance,
                               rt::Atom(orvexfl::achievement::Achievements::GAIN_ACHIEVEMENT),
                               rt::self(this, &AchievementButton::updateEnabled));
}

void AchievementButton::showGained() {
  const bool on = AchievementDetails::gained(hasAchievement, achievement);
  if (enabled) enabled->set_visible(on);
  if (disabled) disabled->set_visible(!on);
}

bool AchievementButton::onClick() {
  if (handler) controls::ItemHandler::selectOf(handler, rt::Dynamic(achievement));
  return true;
}

void AchievementButton::onHover(bool hovered) {
  controls::Button::onHover(hovered);
  if (handler) controls::ItemHandler::hoverOf(handler, hovered ? rt::Dynamic(achievement) : rt::Dynamic());
}

// The event only selects the button; the predicate still decides the picture. If the predicate
// does not count the announced achievement as gained, the locked icon stays.
void AchievementButton::updateEnabled(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  if (!e || !achievement || e->data.isNull() || e->data.toString() != achievement->id) return;
  showGained();
}

// On first reaching the stage the subscription from the constructor is normally still active and
// is kept; after a removal it is made anew.
void AchievementButton::init(const rt::Ref<rt::Event>&) {
  if (!gained_.active()) listen();
}

void AchievementButton::destroy(const rt::Ref<rt::Event>&) { gained_.clear(); }

}  // namespace _AchievementRenderer

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementRenderer, "com.tamsinvoll.mining.ui.AchievementRenderer", rt::Object)
void mining::ui::AchievementRenderer::__reflect(rt::ClassBuilder<AchievementRenderer>& b) {
  using R = AchievementRenderer;
  // The handler is reflected through its accessors because the member is a weak reference that
  // must be locked to be read.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Function>>()
      .property("handler", &R::get_handler, &R::set_handler)
      .field("hasAchievement", &R::hasAchievement);
  controls::ListItemRenderer::reflectOn(b);
}

RT_REGISTER(mining::ui::_AchievementRenderer::AchievementButton,
            "com.tamsinvoll.mining.ui._AchievementRenderer.AchievementButton", controls::Button)
void mining::ui::_AchievementRenderer::AchievementButton::__reflect(rt::ClassBuilder<AchievementButton>& b) {
  using B = AchievementButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::AchievementInfo>, double, double, rt::Ref<rt::Function>>()
      .field("handler", &B::handler)
      .field("achievement", &B::achievement)
      .field("enabled", &B::enabled)
      .field("disabled", &B::disabled)
      .field("hasAchievement", &B::hasAchievement)
      .method("onClick", &B::onClick)
      .method("onHover", &B::onHover)
      .method("updateEnabled", &B::updateEnabled)
      .method("init", &B::init)
      .method("destroy", &B::destroy);
}
