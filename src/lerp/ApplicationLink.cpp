/*
 * Finds the current application object and answers questions about it. Each query starts from
 * `instance()`, either directly or through `required()`, which turns a missing application into an
 * exception. Known C++ types are then used directly, and other objects go through reflection by
 * member name.
 */
#include "lerp/ApplicationLink.hpp"

#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace lerps {

rt::Ref<rt::Object> ApplicationLink::__instance;

rt::Ref<rt::Object> ApplicationLink::instance() {
  if (__instance) return __instance;
  return rt::Ref<rt::Object>(orvexfl::Application::instance);
}

rt::Ref<rt::Object> ApplicationLink::required() {
  rt::Ref<rt::Object> app = instance();
  if (!app) rt::throwString(rt::kNullObjectReference);
  return app;
}

bool ApplicationLink::isPaused() {
  rt::Ref<rt::Object> app = instance();
  if (!app) return false;
  if (auto* adv = dynamic_cast<orvexfl::adv::AdvApp*>(app.get())) return adv->__isPaused();
  static const rt::Atom name("__isPaused");
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(rt::Dynamic(app), name, rt::Args(), &found);
  // `found` separates a missing method from one that returned a value; the result is converted
  // only when the call took place.
  return found && r.toBool();
}

int32_t ApplicationLink::transitionLayer() {
  rt::Ref<rt::Object> app = required();
  if (auto* adv = dynamic_cast<orvexfl::adv::AdvApp*>(app.get())) return adv->getTransitionLayer();
  static const rt::Atom name("getTransitionLayer");
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(rt::Dynamic(app), name, rt::Args(), &found);
  // Unlike in isPaused, a missing method is an error here, so no layer number is made up for such
  // an object.
  if (!found) rt::throwNullFunction();
  return r.toInt();
}

rt::Ref<rt::Object> ApplicationLink::containerObject() {
  rt::Ref<rt::Object> app = instance();
  if (!app) return nullptr;
  if (auto* a = dynamic_cast<orvexfl::Application*>(app.get())) return rt::Ref<rt::Object>(a->container);
  static const rt::Atom name("container");
  return rt::Ref<rt::Object>(rt::Reflect::getProperty(rt::Dynamic(app), name).object());
}

orvexfl::Container* ApplicationLink::container(rt::Ref<rt::Object>& holder) {
  // Called for its check alone: containerObject() returns null both without an application and
  // with an empty container, and this stops the first case early.
  required();
  holder = containerObject();
  auto* c = dynamic_cast<orvexfl::Container*>(holder.get());
  // A null holder means the application has no container; a non-null one holds an object of
  // another type.
  if (!c) rt::throwString(holder ? rt::kInvalidCast : rt::kNullObjectReference);
  return c;
}

int32_t ApplicationLink::width() {
  rt::Ref<rt::Object> app = required();
  if (auto* a = dynamic_cast<orvexfl::Application*>(app.get())) return a->_width;
  // The atom is built once, on the first call that gets past the direct path, and reused
  // afterwards.
  static const rt::Atom name("_width");
  return rt::Reflect::getProperty(rt::Dynamic(app), name).toInt();
}

int32_t ApplicationLink::height() {
  rt::Ref<rt::Object> app = required();
  if (auto* a = dynamic_cast<orvexfl::Application*>(app.get())) return a->_height;
  static const rt::Atom name("_height");
  return rt::Reflect::getProperty(rt::Dynamic(app), name).toInt();
}

}  // namespace lerps

RT_REGISTER(lerps::ApplicationLink, "com.tamsinvoll.lerp.ApplicationLink", rt::Object)
void lerps::ApplicationLink::__reflect(rt::ClassBuilder<ApplicationLink>& b) {
  // Reflected by address, so a write by name changes the same static that instance() tests first.
  b.staticField("__instance", &ApplicationLink::__instance);
}
