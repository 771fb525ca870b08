// The definition run of a scene: its tilesheets, tiles and animations go to
// the global registries under the scene's prefix, its layers and named shows
// into the scene. A child the scene cannot use is logged with the scene's
// and the child's ids and skipped; the rest of the definition still runs.
#include "mining/effects/Scene.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::effects {

namespace {

using Handler = void (Scene::*)(const rt::Ref<rt::Xml>&, const rt::String&);

// One handler of the definition run, holding the scene weakly (the run's
// handler is dropped when the constructor ends, the scene lives on).
rt::Ref<rt::Function> action(Scene* scene, const char* kind, Handler h) {
  rt::WeakRef<Scene> weak(scene);
  return rt::nativeFunction(
      [weak, kind, h](rt::Args a) {
        rt::Ref<Scene> s = weak.lock();
        rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
        if (!s || !x) return rt::Dynamic();
        try {
          ((*s).*h)(x, rt::arg(a, 1).toStringOrNull());
        } catch (const rt::Throw& e) {
          RT_TRACE(rt::Dynamic(rt::String("Scene " + s->id.std() + ": bad " + kind + " \"" +
                                          x->get(rt::String("id")).std() + "\" skipped: " +
                                          e.value().toString().std())));
        }
        return rt::Dynamic();
      },
      2);
}

}  // namespace

Scene::Scene(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) rt::throwNullReference();
  id = xml->get(rt::String("id"));
  layers = rt::make<rt::StringMap<rt::Ref<platform::display::DisplayObject>>>();
  map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(rt::String("tilesheet"), rt::Dynamic(action(this, "tilesheet", &Scene::defineTilesheet)));
  actions->set(rt::String("tile"), rt::Dynamic(action(this, "tile", &Scene::defineTile)));
  actions->set(rt::String("animation"), rt::Dynamic(action(this, "animation", &Scene::defineAnimation)));
  actions->set(rt::String("layer"), rt::Dynamic(action(this, "layer", &Scene::defineLayer)));
  actions->set(rt::String("show"), rt::Dynamic(action(this, "show", &Scene::defineShow)));
  auto run = rt::make<orvexfl::events::MapEventHandler>(xml, actions, nullptr);
  run->start();
}

void Scene::defineTilesheet(const rt::Ref<rt::Xml>& x, const rt::String& path) {
  tiles::Tile::loadTilesheet(path + x->get(rt::String("id")), x, path);
}

void Scene::defineTile(const rt::Ref<rt::Xml>& x, const rt::String& path) {
  const rt::String name = prefix() + x->get(rt::String("id"));
  rt::Ref<tiles::Tile> tile;
  if (x->exists(rt::String("equals"))) {
    const rt::String other = x->get(rt::String("equals"));
    tile = tiles::Tile::_get(other);
    // The global registry never holds an empty entry: the name stays free.
    if (!tile) {
      RT_TRACE(rt::Dynamic(rt::String("Scene " + id.std() + ": tile " + name.std() + " equals no tile: " +
                                      other.std())));
      return;
    }
  } else {
    tile = rt::make<tiles::Tile>(name, path, x);
  }
  if (!tiles::Tile::tiles) tiles::Tile::tiles = rt::make<rt::StringMap<rt::Ref<tiles::Tile>>>();
  if (tiles::Tile::tiles->exists(name)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Tile: ") + name));
  tiles::Tile::tiles->set(name, tile);
}

void Scene::defineAnimation(const rt::Ref<rt::Xml>& x, const rt::String&) {
  tiles::TileAnimation::setAnimation(prefix() + x->get(rt::String("id")), x);
}

void Scene::defineLayer(const rt::Ref<rt::Xml>& x, const rt::String& path) {
  rt::Ref<platform::display::DisplayObject> l = makeLayer(rt::make<orvexfl::XmlPath>(x, path), path, nullptr);
  const rt::String name = x->get(rt::String("id"));
  if (l && !name.isNull()) layers->set(name, l);
}

void Scene::defineShow(const rt::Ref<rt::Xml>& x, const rt::String& path) {
  const rt::String name = x->get(rt::String("id"));
  if (name.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Scene " + id.std() + ": show without an id skipped")));
    return;
  }
  if (!map->exists(name)) map->set(name, rt::make<orvexfl::XmlPath>(x, path));
}

}  // namespace mining::effects
