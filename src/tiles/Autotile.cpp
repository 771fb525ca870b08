/*
 * Builds rule groups from XML, keeps the finished sets in a static registry by id and draws pieces
 * with them. setAutotile fills the registry, get looks a set up, and render walks the groups of
 * the set it is called on. The registry is made on the first registration, so get must also work
 * while it is still null.
 */
#include "tiles/Autotile.hpp"

#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "runtime/LogText.hpp"

namespace tiles {

rt::Ref<rt::StringMap<rt::Ref<Autotile>>> Autotile::autotiles;

namespace {

using Group = rt::Array<rt::Ref<TilePos>>;

// Keeps the order in which the iterator yields the children, and that order is the rules'
// priority, because render stops at the first rule that returns true. The result may be empty but
// is not null, so the constructor can test its length directly.
rt::Ref<Group> rulesOf(const rt::Ref<rt::Xml>& parent) {
  auto g = rt::make<Group>();
  auto it = rt::make<rt::XmlIterator>(parent, rt::XmlIterator::Filter::Named, rt::String("tile"));
  while (it->hasNext()) g->push(rt::make<TilePos>(it->next()));
  return g;
}

}  // namespace

Autotile::Autotile(const rt::Ref<rt::Xml>& element) : groups(rt::make<rt::Array<rt::Ref<Group>>>()) {
  if (!element) rt::throwString("Null Object Reference");
  rt::Ref<Group> first = rulesOf(element);
  if (first->length() > 0) groups->push(first);
  auto it = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("group"));
  while (it->hasNext()) {
    rt::Ref<Group> g = rulesOf(it->next());
    if (g->length() > 0) groups->push(g);
  }
}

void Autotile::setAutotile(const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString("Null Object Reference");
  if (!autotiles) autotiles = rt::make<rt::StringMap<rt::Ref<Autotile>>>();
  const rt::String id = element->get(rt::String("id"));
  // A missing id has no text to convert, so the log line spells it "null". The check comes before
  // the set below, which would otherwise make every registration look like an overwrite.
  if (autotiles->exists(id)) RT_TRACE(rt::String("Overwrite Autotile: " + (id ? id.std() : std::string("null"))));
  autotiles->set(id, rt::make<Autotile>(element));
}

rt::Ref<Autotile> Autotile::get(const rt::String& id) {
  // A null id returns quietly; only a real id that isn't found is logged.
  if (!id) return nullptr;
  rt::Ref<Autotile> a = autotiles ? autotiles->get(id) : nullptr;
  if (!a) RT_TRACE(rt::String("No Autoile found: " + rt::LogText::escape(id.view())));
  return a;
}

void Autotile::render(int32_t mask, orvexfl::TileLayer* layer, double px, double py, orvexfl::AutoTileBitmap* sheet,
                      int32_t col, int32_t row) {
  // The break leaves only the inner loop. With groups {A, B} and {C}, a match on A skips B but C
  // is still tried; a group without a match adds nothing.
  for (const rt::Ref<Group>& g : groups->items())
    for (const rt::Ref<TilePos>& r : g->items())
      if (r->render(mask, layer, px, py, sheet, col, row)) break;
}

}  // namespace tiles

RT_REGISTER(tiles::Autotile, "com.tamsinvoll.tiles.Autotile", rt::Object)
void tiles::Autotile::__reflect(rt::ClassBuilder<Autotile>& b) {
  using A = Autotile;
  b.ctor<rt::Ref<rt::Xml>>()
      .field("groups", &A::groups)
      .staticField("autotiles", &A::autotiles)
      .staticMethod("setAutotile", &A::setAutotile)
      .staticMethod("get", &A::get)
      .rawMethod("render", [](A& s, rt::Args a) -> rt::Dynamic {
        s.render(rt::arg(a, 0).toInt(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(), rt::arg(a, 2).toFloat(),
                 rt::arg(a, 3).toFloat(), rt::arg(a, 4).cast<orvexfl::AutoTileBitmap>().get(), rt::arg(a, 5).toInt(),
                 rt::arg(a, 6).toInt());
        return rt::Dynamic();
      });
}
