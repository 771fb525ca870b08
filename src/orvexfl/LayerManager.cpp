/*
 * Turns XML layer definitions into baked grid images. load stores a definition by id; create looks
 * it up, builds a key from the id, colours and offsets, and calls generate only when that key is
 * new. generate makes a transparent image and has addLayer paint the layers in document order,
 * each taking its pixels from getBitmap. The definitions, the bakes and the tinted sheet images
 * live in static maps that are made on first use and dropped together by reset.
 */
#include "orvexfl/LayerManager.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "orvexfl/XmlAttr.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace orvexfl {

using platform::display::BitmapData;

rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> LayerManager::layers;
rt::Ref<rt::StringMap<rt::Ref<LayerManager>>> LayerManager::map;
rt::Ref<rt::ObjectMap<rt::Ref<rt::IntMap<rt::Ref<BitmapData>>>>> LayerManager::tinted;

namespace {

// At least six upper-case hexadecimal digits of the unsigned 32-bit form.
std::string hex6(int32_t v) {
  char buf[16];
  // 0xFF gives "0000FF"; a negative value such as -1 gives eight digits, "FFFFFFFF".
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(static_cast<uint32_t>(v)));
  return buf;
}

rt::Ref<rt::XmlIterator> children(const rt::Ref<rt::Xml>& xml, const char* name) {
  return rt::make<rt::XmlIterator>(xml, rt::XmlIterator::Filter::Named, rt::String(name));
}

}  // namespace

void LayerManager::load(const rt::Ref<rt::Xml>& xml) {
  if (!xml) rt::throwString("Null Object Reference");
  if (!layers) layers = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
  const rt::String id = xml->get(rt::String("id"));
  if (layers->exists(id)) RT_TRACE(rt::String("Overwrite Layers: " + (id ? id.std() : std::string("null"))));
  // The XML node itself is stored, not a parsed form, so its attributes and layers are read again
  // at each new bake.
  layers->set(id, xml);
}

rt::Ref<rt::Xml> LayerManager::get(const rt::String& id) {
  if (!layers) return nullptr;
  const rt::Ref<rt::Xml>* x = layers->find(id);
  return x ? *x : nullptr;
}

rt::Ref<LayerManager::Colors> LayerManager::colorsFromXml(const rt::Ref<rt::Xml>& xml) {
  auto out = rt::make<Colors>();
  if (!xml) return out;
  for (auto it = children(xml, "color"); it->hasNext();) {
    rt::Ref<rt::Xml> c = it->next();
    const rt::String value = c->get(rt::String("value"));
    // The "0x" prefix makes parseInt read the digits as hexadecimal: "FF8800" becomes 0xFF8800. A
    // value that does not parse is stored as 0, and a repeated id keeps the last value.
    rt::Dynamic v = rt::Std::parseInt(rt::String("0x" + (value ? value.std() : std::string())));
    out->set(c->get(rt::String("id")), v.isNull() ? 0 : v.toInt());
  }
  return out;
}

rt::Ref<LayerManager::Offsets> LayerManager::offsetsFromXml(const rt::Ref<rt::Xml>& xml) {
  if (!xml) return nullptr;
  rt::Ref<Offsets> out;
  for (auto it = children(xml, "offset"); it->hasNext();) {
    rt::Ref<rt::Xml> o = it->next();
    // The map is made only at the first offset element, which is how a definition without any ends
    // up returning null.
    if (!out) out = rt::make<Offsets>();
    out->set(o->get(rt::String("id")), TileOffset::fromXML(o));
  }
  return out;
}

// Joins the id with every colour and offset entry, since each of them can change the painted
// pixels. Id "hero" with colour "hair" = 0xFF0000 and an offset "hat" (clipY 2, tile "cap", shift
// 1) gives "herohairFF0000hat2cap000001". A new TileOffset field that affects painting must be
// added here too, or create would return a bake made with another value.
rt::String LayerManager::cacheKey(const rt::String& id, const rt::Ref<Colors>& colors,
                                  const rt::Ref<Offsets>& offsets) {
  std::string key = id ? id.std() : std::string("null");
  if (colors)
    for (const auto& e : *colors) key += (e.key ? e.key.std() : std::string("null")) + hex6(e.value);
  if (offsets)
    for (const auto& e : *offsets) {
      key += e.key ? e.key.std() : std::string("null");
      const TileOffset* o = e.value.get();
      if (!o) {
        key += "0null000000";
      } else if (o->hidden) {
        // For a hidden offset the other fields have no effect, because addLayer skips the layer,
        // so they stay out of the key.
        key += "hide";
      } else {
        key += std::to_string(o->clipY) + (o->tile ? o->tile.std() : std::string("null")) + hex6(o->offset);
      }
    }
  return rt::String(key);
}

rt::Ref<LayerManager> LayerManager::create(const rt::String& id, const rt::Ref<Colors>& colors,
                                           const rt::Ref<Offsets>& offsets) {
  rt::Ref<rt::Xml> definition = get(id);
  if (!definition) return nullptr;
  if (!map) map = rt::make<rt::StringMap<rt::Ref<LayerManager>>>();
  const rt::String key = cacheKey(id, colors, offsets);
  // Callers with the same key get the same object, so its bitmap and tile_bitmap are shared and a
  // change made by one is seen by the others.
  if (const rt::Ref<LayerManager>* known = map->find(key)) return *known;
  rt::Ref<LayerManager> baked = generate(colors, offsets, definition);
  // Stored only after generate has returned, so a bake that throws leaves no entry behind.
  map->set(key, baked);
  return baked;
}

rt::Ref<LayerManager> LayerManager::generate(const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                                             const rt::Ref<rt::Xml>& definition) {
  if (!definition) rt::throwString("Null Object Reference");
  const int32_t w = XmlAttr::intOf(*definition, "width", 0), h = XmlAttr::intOf(*definition, "height", 0);
  const int32_t cols = XmlAttr::intOf(*definition, "cols", 0), rows = XmlAttr::intOf(*definition, "rows", 0);
  // A negative size reads as an image without pixels; one too large for an
  // image throws "Invalid BitmapData size".
  const int64_t pw = static_cast<int64_t>(std::max(0, w)) * std::max(0, cols);
  const int64_t ph = static_cast<int64_t>(std::max(0, h)) * std::max(0, rows);
  // The products are made in 64 bits and tested before the narrowing casts below. A width of
  // 100000 with 100000 cols gives 10000000000, which would not fit an int32_t.
  if (pw > INT32_MAX || ph > INT32_MAX) rt::throwString("Invalid BitmapData size");
  auto image = rt::make<BitmapData>(static_cast<int32_t>(pw), static_cast<int32_t>(ph), true, 0);
  if (pw > 0 && ph > 0)
    for (auto it = children(definition, "layer"); it->hasNext();)
      addLayer(colors, offsets, image, it->next(), w, h, cols);
  return rt::make<LayerManager>(image, w, h, cols, rows, colors);
}

// Paints one layer's animation into the grid, one cell per time step. An offset or colour name
// that the maps do not know is ignored and the layer is drawn as defined, while a layer with no
// usable tile or no frames paints nothing.
void LayerManager::addLayer(const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                            const rt::Ref<BitmapData>& bitmap, const rt::Ref<rt::Xml>& layer, int32_t width,
                            int32_t height, int32_t cols) {
  if (!bitmap || !layer) rt::throwString("Null Object Reference");
  rt::Ref<TileOffset> off;
  if (offsets && layer->exists(rt::String("offset"))) {
    if (const rt::Ref<TileOffset>* o = offsets->find(layer->get(rt::String("offset")))) off = *o;
  }
  if (off && off->hidden) return;

  // A replacement tile from the offset wins over the layer's own; the animation still comes from
  // the layer.
  const rt::String tileId = off && off->tile ? off->tile : layer->get(rt::String("tile"));
  if (!tileId) return;
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileId);
  // The image, the frame table and the base piece are all read through tile->base, so a tile
  // without a base or a sheet ends here.
  if (!tile || !tile->base || !tile->base->sheet) return;
  const tiles::TileData& base = *tile->base;
  const rt::Ref<AutoTileBitmap>& sheet = base.sheet;

  int32_t color = IDENTITY;
  if (colors && layer->exists(rt::String("color"))) {
    if (const int32_t* c = colors->find(layer->get(rt::String("color")))) color = *c;
  }

  auto anim = rt::make<tiles::TileAnimation>(rt::String(""), layer);
  const int32_t frameCount = anim->frames->length();
  if (frameCount == 0) return;
  const double total = anim->totalLength();
  // Only the cells of the grid are painted; a length beyond them (or not a
  // number) must not keep the loop running.
  const int64_t cells = cols > 0 ? static_cast<int64_t>(cols) * (bitmap->get_height() / std::max(1, height)) : 0;
  const double wanted = std::floor(total + 0.5);
  // A total of 7.5 rounds to 8 steps, and 20 steps in a grid of 8 cells are cut to 8. The 9e18
  // bound keeps the conversion to int64_t within range, since converting a larger double is
  // undefined.
  const int64_t steps = std::isfinite(wanted) && wanted > 0 ? std::min<int64_t>(static_cast<int64_t>(std::min(wanted, 9e18)), cells) : 0;
  if (steps <= 0) return;

  rt::Ref<BitmapData> source = getBitmap(sheet, color);
  const int32_t shift = off ? off->offset : 0;
  auto point = rt::make<platform::geom::Point>(0, 0);
  for (int64_t i = 0; i < steps; ++i) {
    const int32_t step = static_cast<int32_t>(i);
    // cols is above 0 here, as cells would otherwise be 0 and the method would have returned. With
    // 4 cols, step 6 lands in column 2, row 1.
    const int32_t col = step % cols, row = step / cols;
    int32_t fi = anim->frameForTime(static_cast<double>(step) + 1);
    // The index is held to the frame list at both ends, so a time outside the animation shows its
    // last or first frame.
    if (fi > frameCount - 1) fi = frameCount - 1;
    if (fi < 0) fi = 0;
    const tiles::Frame* f = anim->frames->items()[static_cast<size_t>(fi)].get();
    // An invisible frame leaves its cell as the earlier layers painted it, but still uses up the
    // time step.
    if (!f || !f->visible) continue;

    const int32_t s = f->x + base.x + shift, r = f->y + base.y;
    // Tiles are numbered row by row: with tiles_width 8, column 3 of row 2 is tile 19. An entry
    // for column s in the frame table replaces this number and adds its own pixel offset.
    int32_t index = sheet->tiles_width * r + s;
    int32_t dx = 0, dy = 0;
    if (sheet->frames && s >= 0 && s < sheet->frames->length()) {
      if (const TileFrame* tf = sheet->frames->items()[static_cast<size_t>(s)].get()) {
        index = tf->id;
        dx = tf->offsetX;
        dy = tf->offsetY;
      }
    }
    rt::Ref<platform::geom::Rectangle> rect = sheet->sheet->getTileRect(index);
    if (!rect) return;  // the sheet has no such tile: the rest of the layer is left out

    // cy is the tile's top edge measured from the top of its cell; clipY is measured from the same
    // place, so the two can be compared directly.
    const double cy = dy + base.offsetY + f->offsetY;
    const double x = static_cast<double>(width) * col + dx + base.offsetX + f->offsetX;
    double y = static_cast<double>(height) * row + cy;
    if (off && off->clipY > cy) {
      // With clipY 10 and cy 4, cut is 6: a tile 32 high loses its top 6 rows, and the remaining
      // 26 start at 10 within the cell. The source and the target move by the same amount, so the
      // visible part stays where it was.
      const double cut = off->clipY - cy;
      rect->y += cut;
      rect->height -= cut;
      y += cut;
      if (rect->height <= 0) continue;
    }
    point->x = x;
    point->y = y;
    // The last argument merges alpha, so earlier layers show through the transparent pixels of
    // this one.
    bitmap->copyPixels(source, rect, point, nullptr, nullptr, true);
  }
}

// Returns the sheet's image multiplied by a colour, making each copy once per sheet object and
// colour. The result is shared, and for IDENTITY it is the sheet's own bitmap, so callers must
// only read from it.
rt::Ref<BitmapData> LayerManager::getBitmap(const rt::Ref<AutoTileBitmap>& sheet, int32_t color) {
  if (!sheet) rt::throwString("Null Object Reference");
  if (color == IDENTITY) return sheet->bitmap;
  if (!tinted) tinted = rt::make<rt::ObjectMap<rt::Ref<rt::IntMap<rt::Ref<BitmapData>>>>>();
  const rt::Dynamic key(sheet);
  rt::Ref<rt::IntMap<rt::Ref<BitmapData>>> byColor;
  if (auto* known = tinted->find(key)) {
    byColor = *known;
  } else {
    byColor = rt::make<rt::IntMap<rt::Ref<BitmapData>>>();
    tinted->set(key, byColor);
  }
  if (const rt::Ref<BitmapData>* copy = byColor->find(color)) return *copy;

  const BitmapData& image = *sheet->bitmap;
  // A channel of 0xFF multiplies by 255 / 163 (about 1.56) and brightens, while 0x52 multiplies by
  // 82 / 163 (about 0.5) and darkens. Alpha is multiplied by 1 and nothing is added.
  auto ct = rt::make<platform::geom::ColorTransform>(((color >> 16) & 0xFF) / NEUTRAL, ((color >> 8) & 0xFF) / NEUTRAL,
                                                     (color & 0xFF) / NEUTRAL, 1, 0, 0, 0, 0);
  // The tint is applied to a clone, because the sheet's own image is still needed for IDENTITY and
  // as the source of other colours.
  rt::Ref<BitmapData> copy = image.clone();
  copy->colorTransform(copy->get_rect(), ct);
  byColor->set(color, copy);
  return copy;
}

// Bakes that callers still hold stay alive through their references, but create returns null for
// every id until load has registered definitions again.
void LayerManager::reset() {
  layers = nullptr;
  map = nullptr;
  tinted = nullptr;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::LayerManager, "com.tamsinvoll.orvexfl.LayerManager", rt::Object)
void orvexfl::LayerManager::__reflect(rt::ClassBuilder<LayerManager>& b) {
  using L = LayerManager;
  b.ctor<rt::Ref<platform::display::BitmapData>, int32_t, int32_t, int32_t, int32_t, rt::Ref<Colors>>()
      .field("bitmap", &L::bitmap)
      .field("width", &L::width)
      .field("height", &L::height)
      .field("cols", &L::cols)
      .field("rows", &L::rows)
      .field("colors", &L::colors)
      .field("tile_bitmap", &L::tile_bitmap)
      .staticField("layers", &L::layers)
      .staticField("map", &L::map)
      .staticField("tinted", &L::tinted)
      .staticMethod("load", &L::load)
      .staticMethod("get", &L::get)
      .staticMethod("colorsFromXml", &L::colorsFromXml)
      .staticMethod("offsetsFromXml", &L::offsetsFromXml)
      .staticMethod("create", &L::create)
      .staticMethod("generate", &L::generate)
      .staticMethod("addLayer", &L::addLayer)
      .staticMethod("getBitmap", &L::getBitmap)
      .staticMethod("reset", &L::reset);
}
