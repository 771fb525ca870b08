/*
 * Keeps scene definitions by id and turns them into running shows in stages. `loadScene` stores
 * only the XML view, `_get` builds the `Scene` from it on first use and keeps it beside the XML,
 * and `show` looks up a named element and starts a `Show` with it. A definition that fails to
 * build is therefore noticed at its first use and not while loading.
 */
#include "mining/effects/Scene.hpp"

#include "mining/Registry.hpp"
#include "mining/effects/Show.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::effects {

// May be null while nothing is stored, which is why the code here tests it before using it
// directly.
rt::Ref<rt::StringMap<rt::Ref<SceneData>>> Scene::scenes;

// For the id "intro" this gives "scene.intro.".
rt::String Scene::prefix() const { return rt::String("scene.") + id + rt::String("."); }

void Scene::show(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete,
                 int32_t fade, bool showToAll) {
  rt::Ref<orvexfl::IXml> element;
  if (map && !name.isNull())
    if (const rt::Ref<orvexfl::IXml>* found = map->find(name)) element = *found;
  // An unknown name still calls `onComplete`, at once and with null, so a caller waiting for the
  // scene to end is not left hanging.
  if (!element) {
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {rt::Dynamic()});
    return;
  }
  // The show puts itself on the stage and runs; the stage and its script keep it.
  rt::make<Show>(name, player, rt::Ref<Scene>(this), element, onComplete, fade, showToAll);
}

// Silent for an unknown id; `get` is the variant that traces it.
rt::Ref<Scene> Scene::_get(const rt::String& id) {
  rt::Ref<SceneData> data = Registry::find(scenes, id, nullptr);
  if (!data) return nullptr;
  if (!data->scene) {
    try {
      data->scene = rt::make<Scene>(data->xml);
    } catch (const rt::Throw& e) {
      // A definition that cannot be run is dropped, so it is reported once.
      RT_TRACE(rt::Dynamic(rt::String("Bad Scene " + id.std() + ": " + e.value().toString().std())));
      // The entry is removed only if it is still the one that failed, so a definition stored under
      // the same id in the meantime survives.
      if (scenes && scenes->find(id) && scenes->get(id) == data) scenes->remove(id);
      return nullptr;
    }
  }
  return data->scene;
}

rt::Ref<Scene> Scene::get(const rt::String& id) {
  // Checked before building, so a definition that fails is traced as bad on the first call and as
  // not found on later ones. A null or empty id is not reported.
  if (!id.isNull() && !id.empty() && !(scenes && scenes->exists(id)))
    RT_TRACE(rt::Dynamic(rt::String("No Scene found: ") + id));
  return _get(id);
}

// Reads the definition without building the scene.
rt::Ref<orvexfl::IXml> Scene::getXML(const rt::String& id) {
  rt::Ref<SceneData> data = Registry::find(scenes, id, nullptr);
  return data ? data->xml : nullptr;
}

void Scene::loadScene(const rt::Ref<rt::Xml>& xml, const rt::String& path) {
  if (!xml) return;
  // Lets the XML view refer to other scenes by id. This scene is stored last, so until then its
  // own id finds the earlier definition, if there is one.
  auto lookup = rt::nativeFunction(
      [](rt::Args a) { return rt::Dynamic(getXML(rt::arg(a, 0).toStringOrNull())); }, 1);
  rt::Ref<orvexfl::IXml> view = orvexfl::adv::ModHandler::makeXML2(xml, path, rt::Dynamic(lookup));
  const rt::String id = view ? view->get(rt::String("id")) : rt::String();
  if (id.isNull() || id.empty()) {
    RT_TRACE(rt::Dynamic(rt::String("Scene without an id skipped in ") + path));
    return;
  }
  // The new `SceneData` has no built scene, so replacing an id makes the next `_get` build from
  // the new XML. A show already started keeps the scene it was given.
  Registry::store(scenes, id, rt::make<SceneData>(view), "Overwrite Scene: ");
}

void Scene::reset() { Registry::reset(scenes); }

}  // namespace mining::effects

RT_REGISTER(mining::effects::SceneData, "com.tamsinvoll.mining.effects._Scene.SceneData", rt::Object)
void mining::effects::SceneData::__reflect(rt::ClassBuilder<SceneData>& b) {
  // Only the XML is passed in; `scene` is filled by `_get`.
  b.ctor<rt::Ref<orvexfl::IXml>>().field("xml", &SceneData::xml).field("scene", &SceneData::scene);
}

RT_REGISTER(mining::effects::Scene, "com.tamsinvoll.mining.effects.Scene", rt::Object)
void mining::effects::Scene::__reflect(rt::ClassBuilder<Scene>& b) {
  using C = Scene;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("map", &C::map)
      .field("layers", &C::layers)
      .field("images", &C::images)
      .method("show", &C::show, rt::opt(0), rt::opt(false))
      .method("getLayer", &C::getLayer)
      .method("makeLayer", &C::makeLayer)
      .staticValue("SHOW", rt::String(C::SHOW))
      .staticField("scenes", &C::scenes)
      .staticMethod("_get", &C::_get)
      .staticMethod("get", &C::get)
      .staticMethod("getXML", &C::getXML)
      .staticMethod("loadScene", &C::loadScene)
      .staticMethod("makeText", &C::makeText)
      .staticMethod("parseAlign", &C::parseAlign)
      .staticMethod("reset", &C::reset);
}
