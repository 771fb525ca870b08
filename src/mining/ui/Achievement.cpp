/*
 * Builds the banner for one achievement and queues it for display. The constructor paints the
 * background, has addDetails place icon, name and description, and joins the queue last, once the
 * content is complete. addDetails is static and works on any container, so the same layout can be
 * drawn outside a banner.
 */
#include "mining/ui/Achievement.hpp"

#include "mining/ui/AchievementIcon.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/display/BitmapData.hpp"

namespace mining::ui {

rt::Ref<NextSprite> Achievement::current;

Achievement::Achievement(const rt::Ref<AchievementInfo>& def) : info(def) {
  // Without the bitmap the banner keeps its details and merely has no background; the height of
  // the painted area comes from the bitmap.
  if (rt::Ref<platform::display::BitmapData> bg = orvexfl::Assets::getBitmapData(rt::String(BACKGROUND))) {
    rt::Ref<platform::display::Graphics> g = get_graphics();
    g->beginBitmapFill(bg);
    g->drawRect(0, 0, WIDTH, bg->get_height());
    g->endFill();
  }
  addDetails(info, rt::Ref<platform::display::DisplayObjectContainer>(this), 4, 4, 0xFFFFFF,
             rt::make<AchievementIcon>(info));
  joinQueue();
}

// The sound is played here and not in the constructor, so building and queueing a banner is
// silent.
void Achievement::appear() {
  orvexfl::adv::sound::Sound::play(rt::String("achievement"));  // nothing when the sound is not defined
}

void Achievement::addDetails(const rt::Ref<AchievementInfo>& info,
                             const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double x, double y,
                             int32_t colour, const rt::Ref<platform::display::DisplayObject>& icon) {
  if (!sprite) rt::throwNullReference();
  const rt::String id = info ? info->id : rt::String();
  if (icon) {
    icon->set_x(x);
    icon->set_y(y);
    sprite->addChild(icon);
  }
  auto name = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText(rt::String("achievement.names"), id),
                                            rt::make<orvex::text::CharacterPlacer>(0), colour, 2.0, nullptr);
  // Name and description share the left edge x + 38, clear of the icon at x. The banner passes 4,
  // so its texts start at 42.
  name->set_x(x + 4 + 34);
  name->set_y(y);
  sprite->addChild(name);

  auto desc = rt::make<MyFormattedText>(164);
  desc->default_color = colour;
  auto text = orvex::common::Lang::getText(rt::String("achievement.descriptions"), id);
  // Stays null when the lookup returns no text, and setText is then called with null.
  rt::String value;
  if (text) value = text->get().toStringOrNull();
  desc->setText(value);
  desc->set_x(x + 38);
  desc->set_y(y + 20);
  sprite->addChild(desc);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Achievement, "com.tamsinvoll.mining.ui.Achievement", mining::ui::NextSprite)
void mining::ui::Achievement::__reflect(rt::ClassBuilder<Achievement>& b) {
  using T = Achievement;
  b.ctor<rt::Ref<mining::AchievementInfo>>()
      .field("info", &T::info)
      .staticField("current", &T::current)
      .staticMethod("addDetails", &T::addDetails);
}
