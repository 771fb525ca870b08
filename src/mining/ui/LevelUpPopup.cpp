/*
 * Lays out a small text panel, leaves it waiting on the frame hub, and puts it on screen once no
 * window is open. The constructor does all the drawing and queues the fade-in, but adds nothing to
 * the container; enter_frame does that once and takes the popup off the hub in the same call. From
 * then on init and destroy bracket its time on the stage with the raised keyframe priority, and
 * close starts the fade that ends in doClose.
 */
#include "mining/ui/LevelUpPopup.hpp"

#include <cmath>
#include <string>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

// Called from the constructor's initialiser list, before any member exists, so it is a free
// function. Without an application the base class receives null as its container.
rt::Ref<rt::Object> appContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? rt::Ref<rt::Object>(app->container) : rt::Ref<rt::Object>();
}

// The rounded line height of a text's font (the default font when it has none).
int32_t lineHeightOf(const rt::Ref<orvexfl::TextSprite>& t) {
  // A null text falls back to the default font as well. If that yields no font either, the height
  // is 0 and the next line is placed on top of this one.
  rt::Ref<Mutable> f = t && t->font ? t->font : orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> font = f ? f->get().as<orvex::text::Font>() : nullptr;
  return font ? static_cast<int32_t>(std::floor(font->lineHeight + 0.5)) : 0;
}

// The placer gets width 0, so the text is centred on the parent's x 0; the panel drawn from -50 to
// 50 shares that centre line.
rt::Ref<orvexfl::TextSprite> centredText(const rt::Ref<platform::display::Sprite>& parent, const rt::Ref<Mutable>& text,
                                         int32_t colour, double y) {
  auto t = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, 1), colour, 1.0, nullptr);
  t->set_y(y);
  parent->addChild(t);
  return t;
}

}  // namespace

rt::Ref<rt::Array<rt::Ref<LevelUpPopup>>> LevelUpPopup::shown;

LevelUpPopup::LevelUpPopup(rt::Ref<rt::Object> p, int32_t oldL, int32_t newL, int32_t gained)
    : controls::ClickableWindow(appContainer(), nullptr, true, true, false),
      player(std::move(p)),
      oldLevel(oldL),
      newLevel(newL),
      pointsGained(gained) {
  rt::Ref<platform::display::Sprite> self(this);
  orvexfl::ui::Tooltip::draw(self, orvex::common::Lang::getText(rt::String("common"), rt::String("level_up")),
                             0xFFFFFF, 0);
  set_x(128);
  set_y(52);

  // Widened to 64 bits before adding one, so the largest int32 level, 2147483647, shows as
  // 2147483648 instead of overflowing.
  const std::string levels = std::to_string(static_cast<int64_t>(oldLevel) + 1) + " -> " +
                             std::to_string(static_cast<int64_t>(newLevel) + 1);
  auto levelLine = centredText(self, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(levels))),
                               0xFFFF00, 12);
  const int32_t l1 = lineHeightOf(levelLine);
  auto points = rt::make<orvex::common::mutables::Concat>(
      orvex::common::Lang::getText(rt::String("skill"), rt::String("points")),
      rt::String(": +" + std::to_string(pointsGained)));
  // Stacked by the measured height of the line above: with a height of 10 the level line starts at
  // 12 and this one at 22.
  auto pointsLine = centredText(self, points, 0x00AAFF, 12 + l1);
  const int32_t l2 = lineHeightOf(pointsLine);

  // The player arrives as a plain object. When it is null or of another class, or its type has no
  // ordered skills, onClose is left as the base set it.
  if (rt::Ref<Player> pl = rt::as<Player>(player)) {
    rt::Ref<PlayerInfo> type = pl->info;
    if (type && type->skills_ordered && type->skills_ordered->length() > 0) {
      // The callback itself holds the player weakly and opens nothing if the lock fails.
      rt::WeakRef<Player> weak(pl);
      onClose = rt::nativeFunction([weak](rt::Args) {
        if (rt::Ref<Player> who = weak.lock()) PlayerEquipment::allocateSkill(who);
        return rt::Dynamic();
      });
    }
  }

  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->beginFill(0x000009, 1.0);
  // Drawn last because its height depends on both lines: with heights of 10 and 10 it is 34 high,
  // from y -1 to 33, one pixel below the end of the points line at 32.
  g->drawRect(-50, -1, 100, 12 + l1 + l2 + 2);
  g->endFill();

  // Alpha has to be 0 before the keyframe is queued, or the fade to 1 would have nothing to cover.
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES);
  orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this));
  if (shown) shown->push(rt::Ref<LevelUpPopup>(this));
}

void LevelUpPopup::enter_frame(double) {
  rt::Ref<LevelUpPopup> self(this);  // the hub may hold the last reference
  // A game that ended while the window waited takes it along: it never shows
  // over the next game, nor keeps the old player alive.
  rt::Ref<Main> game = Main::current();
  // Players are compared by identity. With no current game the test is skipped and the popup goes
  // on waiting.
  if (game && game->player.get() != player.get()) {
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(self));
    return;
  }
  // Returns while still registered, so the test is repeated on the next frame.
  if (orvexfl::WindowCount::window_ct != 0) return;
  // Leaving the hub before the sound and the display makes both happen once; `self` keeps the
  // popup alive for the rest of the call.
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(self));
  static const rt::String kSound("levelup");
  if (orvexfl::adv::sound::SoundManager::exists(kSound)) orvexfl::adv::sound::SoundManager::playSFX(kSound);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (app && app->container) app->container->addDisplay(self, LAYER);
  RT_TRACE(rt::Dynamic(rt::String("Level up: " + std::to_string(static_cast<int64_t>(oldLevel) + 1) + " -> " +
                                  std::to_string(static_cast<int64_t>(newLevel) + 1))));
}

void LevelUpPopup::init(const rt::Ref<rt::Event>& event) {
  // Without this test a second init would save the raised value as the one to restore: found 1,
  // raised to 3, then 3 saved, and destroy would leave the priority at 3.
  if (!raised_) {
    before_ = lerps::LerpSprite::priority;
    lerps::LerpSprite::priority = before_ + PRIORITY_STEP;
    raised_ = true;
  }
  // The base init runs destroy first; that clean-up must keep the raise.
  initing_ = true;
  try {
    // Calls this class's destroy on the way, which sees `initing_` and leaves the priority alone.
    // The flag is cleared on an exception too, since a flag left set would stop the real destroy
    // from restoring the priority.
    ClickableWindow::init(event);
  } catch (...) {
    initing_ = false;
    throw;
  }
  initing_ = false;
}

void LevelUpPopup::destroy(const rt::Ref<rt::Event>& event) {
  // Clearing `raised_` lets destroy run repeatedly: a later call no longer writes an old `before_`
  // over a priority someone else has set since.
  if (raised_ && !initing_) {
    lerps::LerpSprite::priority = before_;
    raised_ = false;
  }
  ClickableWindow::destroy(event);
}

void LevelUpPopup::close() {
  // Tracks are looked up by keyframe class, so an alpha track stands for a fade in either
  // direction. A close request during the fade-in is therefore dropped too, not queued.
  static const rt::String kAlpha = lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass());
  if (tracks && tracks->tracks && tracks->tracks->exists(kAlpha)) return;
  // The window is really closed by doClose as the fade's completion callback; calling it here
  // directly would cut the fade off.
  lerp(rt::make<lerps::AlphaKeyframe>(0.0), FADE_FRAMES, rt::self(static_cast<orvexfl::Window*>(this), &orvexfl::Window::doClose));
}

void LevelUpPopup::onEmptySelect() { close(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::LevelUpPopup, "com.tamsinvoll.mining.ui.LevelUpPopup", controls::ClickableWindow)
void mining::ui::LevelUpPopup::__reflect(rt::ClassBuilder<mining::ui::LevelUpPopup>& b) {
  using T = mining::ui::LevelUpPopup;
  // The priority bookkeeping (`raised_`, `initing_`, `before_`) is not registered, so reflection
  // reaches the popup's data and hooks but not that state.
  b.ctor<rt::Ref<rt::Object>, int32_t, int32_t, int32_t>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("player", &T::player)
      .field("oldLevel", &T::oldLevel)
      .field("newLevel", &T::newLevel)
      .field("pointsGained", &T::pointsGained)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("close", &T::close)
      .method("enter_frame", &T::enter_frame)
      .method("onEmptySelect", &T::onEmptySelect)
      .staticField("shown", &T::shown);
}
