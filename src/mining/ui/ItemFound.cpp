/*
 * Builds a complete banner in the constructor and hands it to the shared queue; the sound waits
 * for appear(), so a queued banner stays silent until its turn. The layout is in a static method
 * that draws into whatever sprite it is given.
 */
#include "mining/ui/ItemFound.hpp"

#include "mining/item/Item.hpp"
#include "mining/ui/Achievement.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableText.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> ItemFound::shown;
rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> ItemFound::onScreen;

ItemFound::ItemFound(rt::Ref<item::ItemInfo> def) : item(std::move(def)) {
  // Without the bitmap the banner goes on with no background; its height otherwise follows the
  // image.
  if (rt::Ref<platform::display::BitmapData> bg =
          orvexfl::Assets::getBitmapData(rt::String(Achievement::BACKGROUND))) {
    rt::Ref<platform::display::Graphics> g = get_graphics();
    g->beginBitmapFill(bg);
    g->drawRect(0, 0, Achievement::WIDTH, bg->get_height());
    g->endFill();
  }
  // Uses item because def has been moved from. With (4, 14) the icon lands at (4, 20), the heading
  // at (42, 14) and the name at (42, 24).
  addDetails(item, rt::Ref<platform::display::Sprite>(this), 4, 14);
  set_y(get_y() - 5);
  if (shown) shown->push(item);
  // Comes last, so the queue receives a finished banner that is already recorded in shown.
  joinQueue();
}

// A null target throws; a null info still gives the heading, with no icon and a label without
// text.
void ItemFound::addDetails(const rt::Ref<item::ItemInfo>& info, const rt::Ref<platform::display::Sprite>& target,
                           double x, double y) {
  if (!target) rt::throwNullReference();
  if (info) {
    if (rt::Ref<platform::display::DisplayObject> icon = item::Item::_createIcon(info, 0, rt::String(), nullptr)) {
      icon->set_x(x);
      icon->set_y(y + 6);
      icon->set_scaleX(2);
      icon->set_scaleY(2);
      target->addChild(icon);
    }
  }
  auto headingText = orvex::common::Lang::getText(rt::String("common"), rt::String("item_found"));
  auto heading =
      rt::make<orvexfl::TextSprite>(headingText, rt::make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 1.0, nullptr);
  heading->set_x(x + 38);
  heading->set_y(y);
  target->addChild(heading);
  rt::Ref<orvex::common::mutables::Mutable> name;
  if (info) name = info->getName();
  const rt::String text = name ? name->get().toStringOrNull() : rt::String();
  // A name of 12 characters gets scale 2, one of 13 gets scale 1; a missing name counts as short.
  // The scale is chosen once, from the text at this moment.
  const double scale = !text.isNull() && text.length() > LONG_NAME ? 1.0 : 2.0;
  auto label = rt::make<orvexfl::TextSprite>(name, rt::make<orvex::text::CharacterPlacer>(0), 0xFF2222, scale, nullptr);
  label->set_x(x + 38);
  label->set_y(y + 10);
  target->addChild(label);
}

void ItemFound::appear() {
  // Recorded before the sound lookup, so a banner counts as seen even when no sound file is found.
  if (onScreen) onScreen->push(item);
  const rt::String file = orvexfl::adv::sound::Sound::getFile(rt::String(SOUND));
  if (!file.isNull())
    orvexfl::adv::sound::SoundManager::playSFX(file, false, orvexfl::adv::sound::Sound::getVolume(rt::String(SOUND)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemFound, "com.tamsinvoll.mining.ui.ItemFound", mining::ui::NextSprite)
void mining::ui::ItemFound::__reflect(rt::ClassBuilder<mining::ui::ItemFound>& b) {
  using T = mining::ui::ItemFound;
  b.ctor<rt::Ref<mining::item::ItemInfo>>()
      .field("item", &T::item)
      .staticMethod("addDetails", &T::addDetails)
      .staticField("shown", &T::shown)
      .staticField("onScreen", &T::onScreen);
}
