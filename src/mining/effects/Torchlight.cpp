#include "mining/effects/Torchlight.hpp"

#include "runtime/Anon.hpp"

namespace mining::effects {

rt::Ref<rt::DynArray> Torchlight::created;

Torchlight::Torchlight(const rt::Ref<platform::display::DisplayObjectContainer>& parent, const rt::Dynamic& src,
                       double sc, double speed)
    : source(src), scale(sc), rotationSpeed(speed) {
  lights = rt::make<rt::DynArray>();
  if (!src.isNull()) lights->push(src);
  if (parent) parent->addChild(rt::Ref<Torchlight>(this));
}

rt::Ref<platform::display::Sprite> Torchlight::create(const rt::Ref<tiles::Tile>& tile, int32_t offsetX,
                                                      int32_t offsetY, const rt::String& animation, double fps,
                                                      double sc) {
  auto sprite = rt::make<platform::display::Sprite>();
  const double w = tile ? tile->getWidth() : 0, h = tile ? tile->getHeight() : 0;
  sprite->set_x(offsetX - w * 0.5 * sc);
  sprite->set_y(offsetY - h * 0.5 * sc);
  if (!created) return sprite;
  created->push(rt::Dynamic(rt::make<rt::Anon>(
      std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{{rt::Atom("tile"), rt::Dynamic(tile)},
                                                              {rt::Atom("offsetX"), rt::Dynamic(offsetX)},
                                                              {rt::Atom("offsetY"), rt::Dynamic(offsetY)},
                                                              {rt::Atom("animation"), rt::Dynamic(animation)},
                                                              {rt::Atom("fps"), rt::Dynamic(fps)},
                                                              {rt::Atom("scale"), rt::Dynamic(sc)},
                                                              {rt::Atom("sprite"), rt::Dynamic(sprite)}})));
  return sprite;
}

}  // namespace mining::effects

namespace mining::effects {

rt::Ref<Torchlight> Torchlight::following(const rt::Ref<platform::display::DisplayObject>& target,
                                          const rt::Dynamic& light) {
  auto t = rt::make<Torchlight>(nullptr, light);
  t->follow = target;
  if (created) {
    created->push(rt::Dynamic(rt::make<rt::Anon>(
        std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{{rt::Atom("following"), rt::Dynamic(target)},
                                                                {rt::Atom("light"), light},
                                                                {rt::Atom("sprite"), rt::Dynamic(t)}})));
  }
  return t;
}

}  // namespace mining::effects

namespace mining::effects {

void Torchlight::update(const rt::Dynamic& light) {
  source = light;
  lights = rt::make<rt::DynArray>();
  if (!light.isNull()) lights->push(light);
}

void Torchlight::add(const rt::Dynamic& light) {
  if (!lights) lights = rt::make<rt::DynArray>();
  if (light.isNull()) return;
  if (lights->length() == 0) source = light;
  lights->push(light);
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Torchlight, "com.tamsinvoll.mining.effects.Torchlight", platform::display::Sprite)
void mining::effects::Torchlight::__reflect(rt::ClassBuilder<mining::effects::Torchlight>& b) {
  using T = mining::effects::Torchlight;
  b.ctor<rt::Ref<platform::display::DisplayObjectContainer>, rt::Dynamic, double, double>(rt::opt(1.0), rt::opt(1.0))
      .field("source", &T::source)
      .property("follow", &T::get_follow, &T::set_follow)
      .field("scale", &T::scale)
      .field("rotationSpeed", &T::rotationSpeed)
      .field("offX", &T::offX)
      .field("offY", &T::offY)
      .staticField("created", &T::created)
      .staticMethod("create", &T::create, rt::opt(1.0))
      .staticMethod("following", &T::following)
      .field("lights", &T::lights)
      .method("update", &T::update)
      .method("add", &T::add);
}
