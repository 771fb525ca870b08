/*
 * Adds at most one child to the sprite, a bitmap built once during construction, so later changes
 * to either field redraw nothing.
 */
#include "mining/npc/ShowCard.hpp"

#include "orvexfl/Assets.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"

namespace mining::npc {

ShowCard::ShowCard(const rt::String& image, const rt::String& text) : image(image), text(text) {
  if (image.isNull()) return;
  if (auto data = orvexfl::Assets::getBitmapData(image)) {
    auto bitmap = rt::make<platform::display::Bitmap>(data, rt::String("auto"), true);
    // Shifts by half the size: a 64 x 32 image sits at -32, -16.
    bitmap->set_x(-data->get_width() / 2.0);
    bitmap->set_y(-data->get_height() / 2.0);
    addChild(bitmap);
  }
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::ShowCard, "com.tamsinvoll.mining.npc.ShowCard", lerps::LerpSprite)
void mining::npc::ShowCard::__reflect(rt::ClassBuilder<ShowCard>& b) {
  b.ctor<rt::String, rt::String>().field("image", &ShowCard::image).field("text", &ShowCard::text);
}
