#include "mining/ui/Radar.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<Radar> Radar::instance;

Radar::Radar(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars)
    : element(element), vars(vars) {
  if (element) id = element->get(rt::String("id"));
}

rt::Ref<Radar> Radar::create(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  return rt::make<Radar>(element, vars);
}

void Radar::init(const rt::Ref<rt::Event>&) {
  rt::Ref<Radar> before = instance;
  instance = rt::Ref<Radar>(this);
  if (before && before.get() != this) orvexfl::OrvexFL::remove(before);
}

void Radar::destroy(const rt::Ref<rt::Event>&) {
  if (instance.get() == this) instance = nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Radar, "com.tamsinvoll.mining.ui.Radar", orvexfl::InitSprite)
void mining::ui::Radar::__reflect(rt::ClassBuilder<Radar>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::Ref<rt::DynStringMap>>()
      .staticField("instance", &Radar::instance)
      .staticMethod("create", &Radar::create)
      .field("id", &Radar::id)
      .field("element", &Radar::element)
      .field("vars", &Radar::vars)
      .method("init", &Radar::init)
      .method("destroy", &Radar::destroy);
}
