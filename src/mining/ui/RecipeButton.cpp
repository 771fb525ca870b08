#include "mining/ui/RecipeButton.hpp"

#include <algorithm>
#include <cmath>

#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

void RecipeButton::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inv,
                             const rt::Ref<item::Recipe>& r, int32_t width, double x, double y) {
  const double lh = RecipeRenderer::lineHeight();
  const bool twoLines = RecipeRenderer::isTwoLines(rt::Dynamic(r));
  _RecipeRenderer::ListButton::construct(handler, inv, r, width,
                                         static_cast<int32_t>(twoLines ? RecipeRenderer::twoLineHeight() : lh), x, y);
  updateEnabled();
}

void RecipeButton::drawContent() {
  _RecipeRenderer::ListButton::drawContent();
  // A recipe that builds an object shows the object's tile on the 10-pixel
  // baseline of a text line, above the row for a tile taller than that:
  // the row's icon is moved down to the row's top, into the tile-high room
  // above the ingredient line, instead of lying over the row above.
  if (text && text->get_numChildren() > 0) {
    rt::Ref<platform::display::DisplayObject> icon = text->getChildAt(0);
    if (icon && !rt::as<orvexfl::TextSprite>(icon)) {
      const double top = icon->getBounds(text)->y;
      if (top < 0) icon->set_y(icon->get_y() - top);
    }
  }
  // The ingredient line under the recipe's icon: each ingredient's icon at
  // half size, centred in its tile-wide slot and on the line, its count
  // after the slot.
  const double lh = RecipeRenderer::lineHeight();
  const double top = RecipeRenderer::ingredientTop();
  const double scale = RecipeRenderer::INGREDIENT_ICON_SCALE;
  const double inset = std::floor(tiles::Tile::SIZE * (1 - scale) * 0.5);
  const double drop = std::max(0.0, std::floor((lh - tiles::Tile::SIZE * scale) * 0.5));
  double cx = 6;
  if (recipe && recipe->requires_) {
    for (const rt::Ref<npc::Requirement>& req : recipe->requires_->items()) {
      if (!req) {
        reqs->push(nullptr);
        continue;
      }
      if (rt::Ref<platform::display::DisplayObject> icon = req->createIcon().as<platform::display::DisplayObject>()) {
        icon->set_scaleX(scale);
        icon->set_scaleY(scale);
        icon->set_x(cx + inset);
        icon->set_y(top + drop);
        text->addChild(icon);
      }
      if (req->count >= 1) {
        auto count = rt::make<orvexfl::TextSprite>(
            rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String::fromInt(req->count))),
            rt::make<orvex::text::CharacterPlacer>(8, 1), 0xff0000, 1, nullptr);
        count->set_x(cx + tiles::Tile::SIZE);
        count->set_y(top);
        text->addChild(count);
        reqs->push(count);
      } else {
        reqs->push(nullptr);
      }
      cx += req->count == 1 ? tiles::Tile::SIZE + 7 : tiles::Tile::SIZE + 13;
    }
  }
}

bool RecipeButton::isEnabled() { return handlerEnables(rt::Dynamic(recipe)); }

void RecipeButton::updateEnabled() {
  // A row still waiting for its content gets its look when revealed.
  if (contentPending()) return;
  bool enabled = isEnabled();
  if (recipe && recipe->requires_) {
    rt::Ref<rt::Object> player = localPlayer();
    const int32_t n = std::min(static_cast<int32_t>(reqs->length()), static_cast<int32_t>(recipe->requires_->length()));
    for (int32_t i = 0; i < n; ++i) {
      const rt::Ref<orvexfl::TextSprite>& count = reqs->get(i);
      const rt::Ref<npc::Requirement>& req = recipe->requires_->get(i);
      if (!count || !req) continue;
      const bool shortOf = req->getCount(player, inventory) < req->count;
      if (shortOf) enabled = false;
      // Written only when the colour changes: this runs for every row on
      // every inventory change.
      const double red = shortOf ? 1.0 : 0.0;
      const platform::display::Tint& t = count->colorTint();
      if (t.rm != red || t.gm != 0 || t.bm != 0) {
        rt::Ref<platform::geom::ColorTransform> ct = count->getColorTransform();
        ct->redMultiplier = red;
        ct->greenMultiplier = 0;
        ct->blueMultiplier = 0;
        count->setColorTransform(*ct);
      }
    }
  }
  setEnabledLook(enabled);
}

rt::Dynamic RecipeButton::getElement() { return recipe && recipe->creates ? recipe->creates->getElement() : rt::Dynamic(); }

rt::String RecipeButton::getCount() {
  if (!recipe || !recipe->creates || !recipe->creates->item || recipe->creates->count == 1) return rt::String();
  return rt::String("x") + rt::String::fromInt(recipe->creates->count);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RecipeButton, "com.tamsinvoll.mining.ui.RecipeButton", mining::ui::_RecipeRenderer::ListButton)
void mining::ui::RecipeButton::__reflect(rt::ClassBuilder<RecipeButton>& b) {
  using R = RecipeButton;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::Recipe>, int32_t, double, double>()
      .field("reqs", &R::reqs)
      .method("updateEnabled", &R::updateEnabled)
      .method("getElement", &R::getElement)
      .method("getCount", &R::getCount)
      .method("isEnabled", &R::isEnabled);
}
