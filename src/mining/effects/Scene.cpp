#include "mining/effects/Scene.hpp"

#include "mining/Registry.hpp"

namespace mining::effects {

rt::Ref<rt::StringMap<rt::Ref<Scene>>> Scene::scenes;
rt::Ref<rt::Array<rt::Ref<Scene>>> Scene::playing;

void Scene::show(const rt::String& text, const rt::Ref<rt::Object>& who, const rt::Ref<rt::Function>& done,
                 int32_t frames, bool toAll) {
  showText = text;
  player = who;
  onComplete = done;
  dissolveFrames = frames;
  showToAll = toAll;
  sprite = rt::make<platform::display::Sprite>();
  if (!playing) playing = rt::make<rt::Array<rt::Ref<Scene>>>();
  playing->push(rt::Ref<Scene>(this));
}

void Scene::finish() {
  rt::Ref<Scene> hold(this);
  if (playing) playing->remove(hold);
  rt::Ref<platform::display::Sprite> s = std::exchange(sprite, nullptr);
  if (rt::Ref<rt::Function> f = std::exchange(onComplete, nullptr)) rt::callFunction(rt::Dynamic(f), {rt::Dynamic(s)});
}

rt::Ref<Scene> Scene::_get(const rt::String& id) { return Registry::find(scenes, id, nullptr); }
rt::Ref<Scene> Scene::get(const rt::String& id) { return Registry::find(scenes, id, "No Scene found: "); }
void Scene::add(const rt::Ref<Scene>& scene) { Registry::store(scenes, scene->id, scene, "Overwrite Scene: "); }
void Scene::loadScene(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  const rt::String id = xml->get(rt::String("id"));
  if (id.isNull() || id.empty()) return;
  add(rt::make<Scene>(id, xml));
}

rt::Ref<orvexfl::IXml> Scene::getXML(const rt::String& id) {
  rt::Ref<Scene> s = _get(id);
  return s ? s->xml : nullptr;
}

void Scene::reset() {
  Registry::reset(scenes);
  playing = nullptr;
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Scene, "com.tamsinvoll.mining.effects.Scene", rt::Object)
void mining::effects::Scene::__reflect(rt::ClassBuilder<Scene>& b) {
  using C = Scene;
  b.ctor<rt::String, rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("showText", &C::showText)
      .field("player", &C::player)
      .field("dissolveFrames", &C::dissolveFrames)
      .field("showToAll", &C::showToAll)
      .field("onComplete", &C::onComplete)
      .field("sprite", &C::sprite)
      .method("show", &C::show)
      .method("finish", &C::finish)
      .staticField("scenes", &C::scenes)
      .staticField("playing", &C::playing)
      .staticMethod("_get", &C::_get)
      .staticMethod("get", &C::get)
      .staticMethod("add", &C::add)
      .staticMethod("loadScene", &C::loadScene)
      .staticMethod("getXML", &C::getXML)
      .staticMethod("reset", &C::reset);
}
