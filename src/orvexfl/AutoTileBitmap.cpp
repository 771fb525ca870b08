/*
 * Builds tilesheets from an image, a tilesheet definition or a generated layer picture, and draws
 * their tiles. get and fromLayers choose the image and cell size, check the size, construct the
 * sheet and then cut it with loadGrid or loadImages; before that cut the sheet has no tiles. Both
 * cutters rely on a tile's index being the order in which its rectangle was added. render turns
 * cell positions into pixels and leaves the choice of index to addTile.
 */
#include "orvexfl/AutoTileBitmap.hpp"

#include <cmath>
#include <string>

#include "orvexfl/Assets.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace orvexfl {

using platform::display::BitmapData;

rt::Ref<rt::StringMap<rt::Ref<AutoTileBitmap>>> AutoTileBitmap::bitmaps;
rt::Ref<rt::StringMap<rt::Ref<BitmapData>>> AutoTileBitmap::sheets;
rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> AutoTileBitmap::xmls;

namespace {


void log(const std::string& text) { RT_TRACE(rt::String(text)); }

std::string str(const rt::String& s) { return s ? s.std() : std::string("null"); }

bool sizeOk(const rt::String& id, int32_t w, int32_t h) {
  if (w > 0 && h > 0) return true;
  log("Tilesheet '" + str(id) + "' refused: cell size " + std::to_string(w) + " x " + std::to_string(h) +
      " is not above 0");
  return false;
}

// The bake of a "layers" definition with the colours and offsets listed in
// the tilesheet definition (null, logged, when the definition is unknown).
rt::Ref<LayerManager> layerResult(const rt::String& id, const rt::Ref<rt::Xml>& xml) {
  const rt::String name = xml->get(rt::String("layers"));
  rt::Ref<LayerManager> l;
  try {
    l = LayerManager::create(name, LayerManager::colorsFromXml(xml), LayerManager::offsetsFromXml(xml));
  } catch (const rt::Throw& t) {  // e.g. a grid too large for one image
    log("Tilesheet '" + str(id) + "' refused: layer definition '" + str(name) + "' cannot be baked: " +
        str(t.value().toString()));
    return nullptr;
  }
  if (!l) log("Tilesheet '" + str(id) + "' refused: no layer definition '" + str(name) + "'");
  return l;
}

}  // namespace

AutoTileBitmap::AutoTileBitmap(const rt::String& id, const rt::Ref<BitmapData>& bitmap, int32_t tileWidth,
                               int32_t tileHeight, const rt::Ref<platform::geom::Point>& center)
    : TileBitmap(bitmap, center), tileWidth(tileWidth), tileHeight(tileHeight), id(id) {}

rt::Ref<BitmapData> AutoTileBitmap::loadBitmap(const rt::String& path) {
  try {
    // Decoded when first drawn: most sheets are not needed before play.
    return Assets::getBitmapDataLater(path);  // logs a missing image itself
  } catch (const rt::Throw& t) {
    log("Warning: Image '" + str(path) + "' cannot be read: " + str(t.value().toString()));
    return nullptr;
  }
}

rt::Ref<AutoTileBitmap> AutoTileBitmap::get(const rt::String& id, int32_t tileWidth, int32_t tileHeight,
                                            const rt::Ref<platform::geom::Point>& center, const rt::Ref<rt::Xml>& xml,
                                            const rt::String& path) {
  if (!bitmaps) bitmaps = rt::make<rt::StringMap<rt::Ref<AutoTileBitmap>>>();
  // The id alone is the key: on a hit the size, center, xml and path of this call are ignored.
  // Cutting a cached id differently needs its entry removed first.
  if (const rt::Ref<AutoTileBitmap>* cached = bitmaps->find(id)) return *cached;

  rt::Ref<BitmapData> image;
  if (xml && xml->exists(rt::String("layers"))) {
    rt::Ref<LayerManager> l = layerResult(id, xml);
    if (!l) return nullptr;
    image = l->bitmap;
    tileWidth = l->width;
    tileHeight = l->height;
    if (!image) {
      log("Tilesheet '" + str(id) + "' refused: its layer definition made no image");
      return nullptr;
    }
  } else {
    // Kept before the image is loaded, so getXml finds the definition even when the sheet is then
    // refused.
    if (xml && xml->exists(rt::String("name"))) {
      if (!xmls) xmls = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
      xmls->set(xml->get(rt::String("name")), xml);
    }
    if (xml && xml->exists(rt::String("sheet"))) {
      if (!sheets) sheets = rt::make<rt::StringMap<rt::Ref<BitmapData>>>();
      rt::String prefix = path;
      if (!prefix) {
        const int32_t slash = id ? id.lastIndexOf(rt::String("/")) : -1;
        // The id data/ui/tiles has its last slash at 7, so substr(0, 8) gives data/ui/ with the
        // slash kept.
        prefix = slash < 0 ? rt::String("") : id.substr(0, slash + 1);
      }
      const rt::String key(prefix.std() + xml->get(rt::String("sheet")).std());
      // Sheets with different ids can share one image through this key. A failed load is not
      // stored, so the next get tries again.
      if (const rt::Ref<BitmapData>* known = sheets->find(key)) {
        image = *known;
      } else {
        image = loadBitmap(key);
        if (image) sheets->set(key, image);
      }
    } else {
      image = loadBitmap(id);
    }
    if (!image) return nullptr;
    // A negative width overrides the height too: -1 by 16 on a 64 x 32 image gives one 64 x 32
    // tile. A width of 16 with height -1 gives 16 x 16 cells.
    if (tileWidth < 0) {
      tileWidth = image->get_width();
      tileHeight = image->get_height();
    } else if (tileHeight < 0) {
      tileHeight = tileWidth;
    }
  }
  if (!sizeOk(id, tileWidth, tileHeight)) return nullptr;

  auto sheet = rt::make<AutoTileBitmap>(id, image, tileWidth, tileHeight, center);
  bool images = false;
  if (xml) {
    rt::Ref<rt::Object> it = xml->elementsNamed(rt::String("image"));
    // Asks only whether an element is there without taking it, because loadImages walks this same
    // iterator.
    images = rt::Reflect::callField(rt::Dynamic(it), rt::Atom("hasNext"), {}).toBool();
    if (images)
      sheet->loadImages(it, XmlAttr::intOf(*xml, "offsetX", 0), XmlAttr::intOf(*xml, "offsetY", 0),
                        XmlAttr::intOf(*xml, "dx", 0), XmlAttr::intOf(*xml, "dy", 0));
  }
  if (!images) sheet->loadGrid();
  // Stored only once cut, so a throw while cutting leaves no half-built sheet for later calls.
  bitmaps->set(id, sheet);
  return sheet;
}

void AutoTileBitmap::clearId(const rt::String& id) {
  // Ids with a dot, such as an image path ending in .png, stay cached. For other ids only the
  // finished sheet is dropped; sheets and xmls keep their entries, so a rebuild can reuse the
  // loaded image.
  if (!id || id.contains(rt::String("."))) return;
  if (bitmaps && bitmaps->exists(id)) {
    bitmaps->remove(id);
    RT_TRACE(rt::String("Overwrite Tilesheet: " + id.std()));
  }
}

rt::Ref<rt::Xml> AutoTileBitmap::getXml(const rt::String& name) { return xmls ? xmls->get(name) : nullptr; }

// Each call makes a new sheet and leaves bitmaps alone, so generated sheets do not replace each
// other despite their common id.
rt::Ref<AutoTileBitmap> AutoTileBitmap::fromLayers(const rt::Ref<rt::Object>& layers) {
  if (!layers) rt::throwString("Null Object Reference");
  rt::Dynamic l(layers);
  rt::Ref<BitmapData> image = rt::Reflect::field(l, rt::Atom("bitmap")).as<BitmapData>();
  const int32_t w = rt::Reflect::field(l, rt::Atom("width")).toInt();
  const int32_t h = rt::Reflect::field(l, rt::Atom("height")).toInt();
  const rt::String id("<generated>");
  if (!image) {
    log("Tilesheet '<generated>' refused: the layer result has no image");
    return nullptr;
  }
  if (!sizeOk(id, w, h)) return nullptr;
  auto sheet = rt::make<AutoTileBitmap>(id, image, w, h, nullptr);
  sheet->loadGrid();
  return sheet;
}

// Sheets already handed out live on through their references. Images from loadBitmap are also
// cached in Assets, so changed image files are seen only after Assets::reset as well.
void AutoTileBitmap::reset() {
  bitmaps = nullptr;
  sheets = nullptr;
  xmls = nullptr;
}

// Adds the full cells row by row, each row followed by its narrow remainder on the right, then the
// short cells along the bottom. With 32 x 16 cells, a 70 x 40 image has nx 2, ny 2, remX 6 and
// remY 8: the rows give indices 0 to 2 and 3 to 5, the bottom strip gives 6 and 7, and the 6 x 8
// corner gets no tile.
void AutoTileBitmap::loadGrid() {
  const int32_t W = bitmap->get_width(), H = bitmap->get_height();
  const int32_t w = tileWidth, h = tileHeight;
  // Scripts can set the cell size and call this by name, so sizeOk may not have run; a zero would
  // divide by zero below.
  if (w <= 0 || h <= 0) rt::throwString(rt::String("Invalid tile size " + std::to_string(w) + " x " + std::to_string(h)));
  const int32_t nx = W / w, ny = H / h, remX = W - nx * w, remY = H - ny * h;
  auto add = [&](int32_t x, int32_t y, int32_t rw, int32_t rh) {
    sheet->addTileRect(rt::make<platform::geom::Rectangle>(x, y, rw, rh), center);
  };
  for (int32_t i = 0; i < ny; ++i) {
    for (int32_t j = 0; j < nx; ++j) add(j * w, i * h, w, h);
    if (remX > 0) add(W - remX, i * h, remX, h);
  }
  if (remY > 0)
    for (int32_t j = 0; j < nx; ++j) add(j * w, H - remY, w, remY);
  // Rounded up so that a partial column counts: (70 + 31) / 32 is 3, matching the three tiles per
  // row added above. addTile multiplies the row by this.
  tiles_width = (W + w - 1) / w;
}

void AutoTileBitmap::loadImages(const rt::Ref<rt::Object>& images, int32_t offsetX, int32_t offsetY, int32_t dx,
                                int32_t dy) {
  frames = rt::make<rt::Array<rt::Ref<TileFrame>>>();
  // Must equal the index the next addTileRect gives, so the sheet may hold no tiles when
  // loadImages starts.
  int32_t count = 0;
  rt::Dynamic it(images);
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (!e) continue;
    const int32_t fx = offsetX + XmlAttr::intOf(*e, "offsetX", 0);
    const int32_t fy = offsetY + XmlAttr::intOf(*e, "offsetY", 0);
    const int32_t n = XmlAttr::intOf(*e, "frame", 0);
    // Tested before anything is added, so a skipped element uses up no index and count stays in
    // step with the sheet.
    if (n > MAX_FRAME) {
      log("Tilesheet '" + str(id) + "': image frame " + std::to_string(n) + " skipped (frames go up to " +
          std::to_string(MAX_FRAME) + ")");
      continue;
    }
    if (e->exists(rt::String("equals"))) {
      const int32_t eq = XmlAttr::parseInt(e->get(rt::String("equals")));
      const TileFrame* src = eq >= 0 ? frames->get(eq).get() : nullptr;
      if (!src) {
        log("Tilesheet '" + str(id) + "': image frame " + std::to_string(n) + " skipped, it equals frame " +
            std::to_string(eq) + " which is not defined");
        continue;
      }
      // Shares the source's picture but not its offsets; this element's own and the sheet-wide
      // ones apply. No rectangle is added and count stays, so an image, an alias of it and a
      // second image use indices 0, 0 and 1.
      if (n >= 0) frames->set(n, rt::make<TileFrame>(src->id, fx, fy));
      continue;
    }
    // A negative frame gets no entry, yet its rectangle is still added below and count moves on.
    if (n >= 0) frames->set(n, rt::make<TileFrame>(count, fx, fy));
    const int32_t x = XmlAttr::intOf(*e, "x", 0), y = XmlAttr::intOf(*e, "y", 0);
    const int32_t w = XmlAttr::intOf(*e, "width", tileWidth), h = XmlAttr::intOf(*e, "height", tileHeight);
    // dx and dy move the area cut from the image, while offsetX and offsetY move where the frame
    // is drawn.
    sheet->addTileRect(rt::make<platform::geom::Rectangle>(x + dx, y + dy, w, h), center);
    ++count;
  }
}

void AutoTileBitmap::render(rt::Function*, TileLayer* layer, double x, double y, int32_t tile, int32_t row) {
  if (!layer) rt::throwString("Null Object Reference");
  const double s = tiles::Tile::SIZE;
  // Rounds to whole pixels with halves going up, also below zero: 10.5 becomes 11 and -10.5
  // becomes -10.
  addTile(*layer->handler, tile, row, std::floor(s * x + 0.5), std::floor(s * y + 0.5));
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::AutoTileBitmap, "com.tamsinvoll.orvexfl.AutoTileBitmap", orvexfl::TileBitmap)
void orvexfl::AutoTileBitmap::__reflect(rt::ClassBuilder<AutoTileBitmap>& b) {
  using A = AutoTileBitmap;
  using platform::geom::Point;
  b.ctor<rt::String, rt::Ref<BitmapData>, int32_t, int32_t, rt::Ref<Point>>()
      .implements(TileDrawer::__staticClass())
      .field("tileWidth", &A::tileWidth)
      .field("tileHeight", &A::tileHeight)
      .field("tiles_width", &A::tiles_width)
      .field("frames", &A::frames)
      .field("id", &A::id)
      .staticField("bitmaps", &A::bitmaps)
      .staticField("sheets", &A::sheets)
      .staticField("xmls", &A::xmls)
      .staticMethod("get", &A::get, rt::opt(-1), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .staticMethod("clearId", &A::clearId)
      .staticMethod("getXml", &A::getXml)
      .staticMethod("fromLayers", &A::fromLayers)
      .method("loadGrid", &A::loadGrid)
      .method("loadImages", &A::loadImages)
      .rawMethod("addTile",
                 [](A& s, rt::Args a) -> rt::Dynamic {
                   rt::Ref<TileHandler> h = rt::arg(a, 0).cast<TileHandler>();
                   if (!h) rt::throwString("Null Object Reference");
                   // A null argument takes the given default. The values passed for alpha, a, b, c
                   // and d repeat the defaults of addTile in the header and must change with them.
                   auto num = [&](size_t i, double dflt) {
                     const rt::Dynamic& v = rt::arg(a, i);
                     return v.isNull() ? dflt : v.toFloat();
                   };
                   s.addTile(*h, rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt(), num(3, 0), num(4, 0), num(5, 1),
                             num(6, 1), num(7, 0), num(8, 0), num(9, 1));
                   return rt::Dynamic();
                 })
      .rawMethod("render",
                 [](A& s, rt::Args a) -> rt::Dynamic {
                   s.render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).cast<TileLayer>().get(),
                            rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(),
                            rt::arg(a, 5).toInt());
                   return rt::Dynamic();
                 })
      .method("getTileWidth", &A::getTileWidth)
      .method("getTileHeight", &A::getTileHeight);
}
