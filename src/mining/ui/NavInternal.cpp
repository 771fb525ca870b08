/*
 * Reads icon attributes and captions from definitions, works out the area an icon covers, and
 * passes an icon's pointer events to its window. Bad numbers are logged and replaced instead of
 * stopping the caller, and missing data gives an empty result or a default.
 */
#include "mining/ui/NavInternal.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/effects/Scene.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileFrame.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui::nav_detail {

namespace {

// Used for log messages only, so a definition without an id still gets a readable name.
std::string idOf(const rt::Ref<orvexfl::IXml>& xml) {
  const rt::String id = xml->get(rt::String("id"));
  return id.isNull() ? std::string("(no id)") : id.std();
}

}  // namespace

std::optional<int32_t> intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return std::nullopt;
  const rt::String text = xml->get(rt::String(name));
  const rt::Dynamic v = rt::Std::parseInt(text);
  // Unreadable text gives 0 and not an empty optional, so a caller's default for a missing
  // attribute does not apply to it.
  if (v.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Bad " + std::string(name) + " in " + idOf(xml) + ": " + text.std())));
    return 0;
  }
  return v.toInt();
}

double fpsAttr(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml || !xml->exists(rt::String("fps"))) return 10;
  const rt::String text = xml->get(rt::String("fps"));
  const double fps = rt::Std::parseFloat(text);
  // The finite test turns away NaN and infinity: "12.5" is used as it is, while "0" and "-5" are
  // logged and become 10.
  if (std::isfinite(fps) && fps > 0) return fps;
  RT_TRACE(rt::Dynamic(rt::String("Bad fps in " + idOf(xml) + ": " + text.std())));
  return 10;
}

rt::Ref<platform::geom::Rectangle> iconBounds(const rt::Ref<tiles::Tile>& tile, double x, double y) {
  const rt::Ref<tiles::TileData> d = tile ? tile->base : nullptr;
  rt::Ref<platform::geom::Rectangle> r = tile ? tile->getInnerBounds() : nullptr;
  if (!d || !d->sheet || !r) return rt::make<platform::geom::Rectangle>(0, 0, 0, 0);
  // Only the size comes from the inner bounds, not their position. With x 100 and a tile offset of
  // -16 the left edge is 84; a frame offset of 3 then moves it to 87.
  auto bounds = rt::make<platform::geom::Rectangle>(x + d->offsetX, y + d->offsetY, r->width, r->height);
  const orvexfl::AutoTileBitmap& sheet = *d->sheet;
  // The tile's `x` serves as the index into the frame list, so both its range and an empty slot
  // are checked before the frame is read.
  if (sheet.frames && d->x >= 0 && d->x < sheet.frames->length())
    if (const orvexfl::TileFrame* f = sheet.frames->items()[static_cast<size_t>(d->x)].get()) {
      bounds->x += f->offsetX;
      bounds->y += f->offsetY;
    }
  return bounds;
}

// `add` is called without a check and must not be null when there are captions. Children that are
// not an XmlPath, or for which makeText gives nothing, are skipped and the rest still arrive.
void eachText(const char* id, const rt::Ref<rt::Function>& add) {
  const rt::Dynamic data = orvexfl::adv::ModHandler::getData(rt::String("textGroup"), rt::String(id));
  if (data.isNull()) return;
  rt::Ref<orvexfl::IXml> xml = rt::ByName::reflectField(data, rt::Atom("xml")).as<orvexfl::IXml>();
  if (!xml) return;
  const rt::Dynamic it = xml->elementPathsNamed(rt::String("text"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<orvexfl::XmlPath> e = orvex::common::iteratorNext(it).as<orvexfl::XmlPath>();
    if (!e) continue;
    rt::Ref<rt::Object> text = effects::Scene::makeText(rt::Ref<orvexfl::IXml>(e), e->path);
    if (!text) continue;
    const rt::Dynamic key = e->exists(rt::String("id")) ? rt::Dynamic(e->get(rt::String("id"))) : rt::Dynamic();
    const rt::Dynamic args[] = {key, rt::Dynamic(text)};
    add->call(rt::Args(args, 2));
  }
}

// The selection mark changes even when the window is already gone; only the report to the window
// needs it alive.
void iconHover(const rt::Ref<platform::display::DisplayObject>& selector, const rt::WeakRef<rt::Object>& handler,
               const rt::Dynamic& entry, bool on) {
  if (selector) selector->set_visible(on);
  if (rt::Ref<rt::Object> h = handler.lock()) controls::ItemHandler::hoverOf(h, on ? entry : rt::Dynamic());
}

void iconClick(const rt::WeakRef<rt::Object>& handler, const rt::Dynamic& entry) {
  // The locked reference keeps the window alive until selectOf returns, even if the choice closes
  // it.
  if (rt::Ref<rt::Object> h = handler.lock()) controls::ItemHandler::selectOf(h, entry);
}

}  // namespace mining::ui::nav_detail
