/*
 * Builds the pen's sprite once, in the constructor: each "sprite" element is split into layers,
 * each layer becomes a display object, and the bubble goes on top. Layers that depend on power are
 * also kept in a list, so a later power change only flips their visibility and rebuilds nothing.
 * The remembered power state links the two phases, as it sets the first visibility and later tells
 * whether anything changed.
 */
#include "mining/structure/PenRenderer.hpp"

#include "mining/item/Animal.hpp"
#include "mining/renderer/AnimalRenderer.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/PenInternal.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace mining::structure {

namespace {

// Drains the iterator into a vector, skipping entries that are not XML nodes; a null iterator
// gives an empty list.
std::vector<rt::Ref<rt::Xml>> elementsOf(const rt::Dynamic& it) {
  std::vector<rt::Ref<rt::Xml>> out;
  while (!it.isNull() && orvex::common::iteratorHasNext(it))
    if (auto x = orvex::common::iteratorNext(it).as<rt::Xml>()) out.push_back(x);
  return out;
}

}  // namespace

PenRenderer::PenRenderer(const rt::Ref<Pen>& p) : pen(p) {
  unpowered = rt::make<rt::Array<rt::Ref<platform::display::DisplayObject>>>();
  // Must be set before the layers are added, because addSprite takes their first visibility from
  // it.
  wasPowered = pen && pen->canFunction();
  rt::Ref<orvexfl::IXml> xml = pen && pen->info ? pen->info->xml : nullptr;
  if (xml)
    for (const rt::Ref<rt::Xml>& sprite : elementsOf(xml->elementsNamed(rt::String("sprite")))) addSprite(sprite);
  const int32_t width = pen && pen->info ? pen->info->width : 0;
  const int32_t height = pen && pen->info ? pen->info->height : 0;
  // The bubble sits at half the pen's width and 35 pixels above its height value, shifted by the
  // definition. Width 100, height 80, speechX 4 and no speechY give (54, 45).
  const int32_t x = (width >> 1) + pen_detail::intAttr(xml, "speechX");
  const int32_t y = height + pen_detail::intAttr(xml, "speechY") - 35;
  bubble = rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(pen));
  addChild(bubble);
}

rt::Ref<platform::display::DisplayObject> PenRenderer::makeLayer(const rt::Ref<rt::Xml>& layer) {
  const rt::String kind = layer->get_nodeName();
  // The qualified call bypasses Pen's override, which supplies this composed sprite; a virtual
  // call here would start building another one inside it.
  if (kind == rt::String("self")) return pen ? pen->Structure::createRenderer() : nullptr;
  if (kind == rt::String("animal")) {
    const int32_t i = pen_detail::intAttr(layer, "i");
    rt::Ref<item::Animal> animal = pen ? pen->getAnimal(i) : nullptr;
    // An index that names no slot is a data error: that layer is left out.
    if (!animal) return nullptr;
    // The sprite is stored in the animal, so a second layer or a later renderer naming the same
    // slot gets the same object, not a copy.
    if (!animal->renderer) animal->renderer = rt::make<renderer::AnimalRenderer>(rt::Ref<rt::Object>(animal), i == 0);
    return animal->renderer;
  }
  if (kind == rt::String("tile")) {
    rt::Ref<rt::Object> tile = pen && pen->info ? pen->info->tile.as<rt::Object>() : nullptr;
    // Without tile graphics there is nothing to play.
    if (!tile) return nullptr;
    const int32_t x = pen_detail::intAttr(layer, "x"), y = pen_detail::intAttr(layer, "y");
    // The offset wrapper is added only for a non-zero offset; otherwise the tile graphics are
    // played directly.
    if (x != 0 || y != 0) tile = rt::make<tiles::render::TileOffsetRenderer>(rt::Dynamic(tile), x, y);
    rt::String animation = layer->get(rt::String("animation"));
    if (animation.isNull()) animation = rt::String("single");
    return rt::make<tiles::render::PlayAnimation>(tile, animation, 10, true, nullptr);
  }
  return nullptr;
}

void PenRenderer::addSprite(const rt::Ref<rt::Xml>& element) {
  if (!element) return;
  for (const rt::Ref<rt::Xml>& layer : elementsOf(rt::Dynamic(element->elements()))) {
    rt::Ref<platform::display::DisplayObject> sprite = makeLayer(layer);
    if (!sprite) continue;
    // Only the exact text "false" makes a layer depend on power; a missing attribute or another
    // value leaves it permanently shown.
    if (layer->get(rt::String("showUnpowered")) == rt::String("false")) {
      sprite->set_visible(wasPowered);
      unpowered->push(sprite);
    }
    // The position is touched only when the attribute exists, so a layer without it keeps the
    // place its sprite came with.
    if (layer->exists(rt::String("offsetX"))) sprite->set_x(pen_detail::intAttr(layer, "offsetX"));
    if (layer->exists(rt::String("offsetY"))) sprite->set_y(pen_detail::intAttr(layer, "offsetY"));
    addChild(sprite);
  }
}

void PenRenderer::updatePowered(bool powered) {
  // Calling this repeatedly with an unchanged state costs almost nothing, since visibility is
  // written only on a change.
  if (unpowered->length() == 0 || powered == wasPowered) return;
  wasPowered = powered;
  for (int32_t k = 0; k < unpowered->length(); ++k) unpowered->get(k)->set_visible(powered);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::PenRenderer, "com.tamsinvoll.mining.structure.PenRenderer", lerps::LerpSpriteFL)
void mining::structure::PenRenderer::__reflect(rt::ClassBuilder<PenRenderer>& b) {
  using R = PenRenderer;
  b.ctor<rt::Ref<Pen>>()
      .field("pen", &R::pen)
      .field("unpowered", &R::unpowered)
      .field("wasPowered", &R::wasPowered)
      .field("bubble", &R::bubble)
      .method("addSprite", &R::addSprite)
      .method("updatePowered", &R::updatePowered);
}
