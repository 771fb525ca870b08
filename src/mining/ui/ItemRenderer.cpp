#include "mining/ui/ItemRenderer.hpp"

#include <cmath>

#include "mining/item/Iconable.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Dynamic>> ItemRenderer::centered;
rt::Ref<rt::Array<rt::Dynamic>> ItemRenderer::rows;

rt::Ref<platform::display::Sprite> ItemRenderer::addItem(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                                                         const rt::Dynamic& entry, double x, double y) {
  if (rows) rows->push(entry);
  auto row = rt::make<platform::display::Sprite>();
  row->set_x(x);
  row->set_y(y);
  if (c) c->addChild(row);
  if (entry.isNull()) return row;
  auto* iconable = dynamic_cast<item::Iconable*>(entry.object());
  const rt::Dynamic icon = iconable ? iconable->createIcon() : rt::ByName::callScript(entry, rt::Atom("createIcon"));
  double textX = 0;
  if (auto d = icon.as<platform::display::DisplayObject>()) {
    row->addChild(d);
    textX = tiles::Tile::SIZE + 2;
  }
  const rt::Dynamic name = iconable ? iconable->getName() : rt::ByName::callScript(entry, rt::Atom("getName"));
  rt::Ref<orvex::common::mutables::Mutable> text = name.as<orvex::common::mutables::Mutable>();
  if (!text && !name.isNull()) text = rt::make<orvex::common::mutables::Static>(rt::Dynamic(name.toString()));
  if (text) {
    auto sprite = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1, nullptr);
    sprite->set_x(textX);
    row->addChild(sprite);
  }
  return row;
}

double ItemRenderer::addItemCentered(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                                     const rt::Dynamic& entry, double cx, double y, const rt::Dynamic&) {
  if (centered) centered->push(entry);
  if (!c || entry.isNull()) return y;
  // An item definition, else another entry (a script's) asked by name.
  const rt::Ref<item::ItemInfo> info = entry.as<item::ItemInfo>();
  rt::Dynamic icon = info ? rt::Dynamic(info->getIcon(rt::String())) : rt::ByName::callScript(entry, rt::Atom("getIcon"));
  if (auto d = icon.as<platform::display::DisplayObject>()) {
    d->set_x(cx - tiles::Tile::SIZE * 0.5);
    d->set_y(y);
    c->addChild(d);
    y += tiles::Tile::SIZE;
  }
  rt::Dynamic name = info ? rt::Dynamic(info->getName()) : rt::ByName::callScript(entry, rt::Atom("getName"));

  rt::Ref<orvex::common::mutables::Mutable> text = name.as<orvex::common::mutables::Mutable>();
  if (!text && !name.isNull()) text = rt::make<orvex::common::mutables::Static>(rt::Dynamic(name.toString()));
  if (text) {
    auto sprite = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, 1), 0, 1, nullptr);
    sprite->set_x(std::floor(cx));
    sprite->set_y(y);
    c->addChild(sprite);
  }
  return y;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemRenderer, "com.tamsinvoll.mining.ui.ItemRenderer", rt::Object)
void mining::ui::ItemRenderer::__reflect(rt::ClassBuilder<ItemRenderer>& b) {
  b.staticMethod("addItemCentered", &ItemRenderer::addItemCentered, rt::opt(rt::Dynamic()))
      .staticMethod("addItem", &ItemRenderer::addItem)
      .staticField("centered", &ItemRenderer::centered)
      .staticField("rows", &ItemRenderer::rows);
}
