/*
 * Builds a stack of display objects, either from the layer elements of a definition or from one
 * animation at a time, and keeps them restylable after they are added. Both adding methods pick an
 * animation frame, build the object and hand it to addColored, which tints it and puts it on top
 * of the earlier ones. Objects with a named colour and sprites with a named offset are also
 * recorded in two maps, and the setters walk just the list for the given name. The chosen colour
 * and offset maps are read while adding and not kept, so a later change of choice has to come
 * through setColor or setOffset.
 */
#include "orvexfl/Preview.hpp"

#include <cmath>

#include "runtime/XmlIterator.hpp"

namespace orvexfl {

using platform::display::DisplayObject;

Preview::Preview(const rt::String& id, const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets, int32_t frame)
    : colors(rt::make<rt::StringMap<rt::Ref<rt::Array<rt::Ref<DisplayObject>>>>>()),
      offsets(rt::make<rt::StringMap<rt::Ref<rt::Array<rt::Ref<OffsetSprite>>>>>()) {
  rt::Ref<rt::Xml> definition = LayerManager::get(id);
  // An id without a definition leaves an empty preview; its two maps exist already, so the setters
  // can still be called on it.
  if (!definition) return;
  for (auto it = rt::make<rt::XmlIterator>(definition, rt::XmlIterator::Filter::Named, rt::String("layer"));
       it->hasNext();)
    addLayer(it->next(), frame, colors, offsets);
}

void Preview::recolor(DisplayObject& object, int32_t color) {
  // The object's current transform is fetched, changed and written back, so that its other values,
  // such as alpha, stay as they are. With 0xA30051, red becomes 163 / 163 = 1, green 0 and blue 81
  // / 163, about 0.5.
  rt::Ref<platform::geom::ColorTransform> ct = object.getColorTransform();
  ct->redMultiplier = ((color >> 16) & 0xFF) / LayerManager::NEUTRAL;
  ct->greenMultiplier = ((color >> 8) & 0xFF) / LayerManager::NEUTRAL;
  ct->blueMultiplier = (color & 0xFF) / LayerManager::NEUTRAL;
  object.setColorTransform(*ct);
}

void Preview::addColored(const rt::Ref<DisplayObject>& object, const rt::String& colorName,
                         const rt::Ref<Colors>& chosen) {
  int32_t color = LayerManager::IDENTITY;
  if (colorName) {
    rt::Ref<rt::Array<rt::Ref<DisplayObject>>>* list = colors->find(colorName);
    if (!list) {
      // The list is made even when no colour was chosen for the name, so that a later setColor
      // still reaches this object. An object without a colour name gets IDENTITY and enters no
      // list.
      colors->set(colorName, rt::make<rt::Array<rt::Ref<DisplayObject>>>());
      list = colors->find(colorName);
    }
    (*list)->push(object);
    if (chosen)
      if (const int32_t* c = chosen->find(colorName)) color = *c;
  }
  recolor(*object, color);
  addChild(object);
}

void Preview::addLayer(const rt::Ref<rt::Xml>& layer, int32_t frame, const rt::Ref<Colors>& chosenColors,
                       const rt::Ref<Offsets>& chosenOffsets) {
  if (!layer) rt::throwString("Null Object Reference");
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(layer->get(rt::String("tile")));
  if (!tile) return;
  auto anim = rt::make<tiles::TileAnimation>(rt::String(""), layer);
  anim->tile = nullptr;
  // The steps a bake paints: 0 .. floor(total + 0.5) - 1.
  if (!(frame >= 0 && frame < std::floor(anim->totalLength() + 0.5))) return;
  // Time frame + 1 can lie past the animation's end: a total of 1.5 gives floor(2.0) = 2 steps, so
  // frame 1 asks for time 2. The clamp below keeps the index on the last frame in such a case.
  int32_t i = anim->frameForTime(static_cast<double>(frame) + 1);
  if (i > anim->frames->length() - 1) i = anim->frames->length() - 1;

  rt::Ref<DisplayObject> object;
  // Without an offsets map, a layer that names an offset is built like a plain one and setOffset
  // cannot reach it. With a map that lacks the name, the sprite starts with a null offset but is
  // still recorded.
  if (chosenOffsets && layer->exists(rt::String("offset"))) {
    const rt::String name = layer->get(rt::String("offset"));
    rt::Ref<TileOffset> off;
    if (const rt::Ref<TileOffset>* o = chosenOffsets->find(name)) off = *o;
    auto sprite = rt::make<OffsetSprite>(tile, off, anim, i);
    rt::Ref<rt::Array<rt::Ref<OffsetSprite>>>* list = offsets->find(name);
    if (!list) {
      offsets->set(name, rt::make<rt::Array<rt::Ref<OffsetSprite>>>());
      list = offsets->find(name);
    }
    (*list)->push(sprite);
    object = sprite;
  } else {
    object = anim->createLayerForFrame(rt::Dynamic(tile), i);
  }
  addColored(object, layer->get(rt::String("color")), chosenColors);
}

void Preview::addOffsetLayer(const rt::String& colorName, const rt::String& offsetName,
                             const rt::Ref<Colors>& chosenColors, const rt::Ref<Offsets>& chosenOffsets,
                             const rt::Ref<tiles::TileAnimation>& animation, int32_t frame) {
  if (!animation) rt::throwString("Null Object Reference");
  if (!(frame < animation->totalLength())) return;
  rt::Ref<TileOffset> off;
  if (chosenOffsets && offsetName)
    if (const rt::Ref<TileOffset>* o = chosenOffsets->find(offsetName)) off = *o;
  auto sprite = rt::make<OffsetSprite>(nullptr, off, animation, animation->frameForTime(frame));
  if (offsetName) {
    // Recorded under its name even when no offsets map was given, so that setOffset can supply one
    // later.
    rt::Ref<rt::Array<rt::Ref<OffsetSprite>>>* list = offsets->find(offsetName);
    if (!list) {
      offsets->set(offsetName, rt::make<rt::Array<rt::Ref<OffsetSprite>>>());
      list = offsets->find(offsetName);
    }
    (*list)->push(sprite);
  }
  addColored(sprite, colorName, chosenColors);
}

void Preview::setColor(const rt::String& name, int32_t color) {
  if (const auto* list = colors->find(name))
    for (const rt::Ref<DisplayObject>& o : (*list)->items()) recolor(*o, color);
}

void Preview::setOffset(const rt::String& name, const rt::Ref<TileOffset>& offset) {
  if (const auto* list = offsets->find(name))
    for (const rt::Ref<OffsetSprite>& s : (*list)->items()) s->setOffset(offset);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Preview, "com.tamsinvoll.orvexfl.Preview", platform::display::Sprite)
void orvexfl::Preview::__reflect(rt::ClassBuilder<Preview>& b) {
  using P = Preview;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<P>(rt::arg(a, 0).toStringOrNull(), rt::arg(a, 1).as<Colors>(), rt::arg(a, 2).as<Offsets>(),
                        rt::arg(a, 3).isNull() ? 0 : rt::arg(a, 3).toInt());
   })
      .field("colors", &P::colors)
      .field("offsets", &P::offsets)
      .method("addLayer", &P::addLayer)
      .method("addOffsetLayer", &P::addOffsetLayer, rt::opt(0))
      .method("setColor", &P::setColor)
      .method("setOffset", &P::setOffset);
}
