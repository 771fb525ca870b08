// Operating a structure (the "operate" event, then the kind's own action),
// the remove button a kind's window may end with, whether the structure can
// be picked at a point, and whether a powered structure can work.

#include "mining/structure/Structure.hpp"

#include "mining/world/ItemObject.hpp"
#include "mining/renderer/SpiritSight.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/Window.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::structure {

void Structure::prepareOperate(const rt::Ref<rt::Object>& player) {
  record("prepareOperate", player);
  // Without a message for the player there is nothing the player may operate.
  if (getTooltip(player).isNull()) return;
  _onOperate(player);
}

void Structure::_onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Structure> self(this);
  rt::Ref<rt::Object> who = player;
  // Runs at once without an "operate" element, else when its scripts end.
  runEvent(rt::String("operate"), player, rt::nativeFunction([self, who](rt::Args) {
             self->onOperate(who);
             return rt::Dynamic();
           }));
}

void Structure::onOperate(const rt::Ref<rt::Object>&) {}

rt::Ref<orvexfl::ContainerSprite> Structure::windowLayer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

rt::Ref<rt::Object> Structure::showWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::Object> shown = makeWindow(window, player);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (auto d = rt::as<platform::display::DisplayObject>(shown); d && app && app->container)
    app->container->addDisplay(d, 2);
  return shown;
}

rt::Ref<rt::Object> Structure::makeWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player) {
  const rt::String reference = attr("removeButton");
  rt::Ref<orvex::common::mutables::Mutable> label =
      reference.isNull() ? nullptr : orvex::common::Lang::getTextFromTitle(reference);
  if (!label) return window;
  double width = 0, height = 0;
  if (auto w = rt::as<orvexfl::Window>(window); w && w->bg) {
    width = orvexfl::Drawable::widthOf(w->bg);
    height = orvexfl::Drawable::heightOf(w->bg);
  }
  // The button outlives nothing it needs: a structure already gone from its
  // area is not removed again.
  rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
  rt::Ref<rt::Object> who = player;
  auto remove = rt::nativeFunction([self, who](rt::Args) {
    if (rt::Ref<Structure> s = self.lock()) s->removeStructure(who);
    return rt::Dynamic();
  });
  return world::ItemObject::collectWindow(window, width, height, remove, label);
}

bool Structure::canSelect() {
  static const rt::String kIdle("idle"), kHidden("hidden"), kSpirit("spirit");
  // A structure drawn with the "hidden" animation is not there to be picked.
  // Both are looked up quietly: this runs for every structure under every
  // point asked, and a game without a "hidden" animation simply has no
  // hidden structures. An idle animation that is not registered is never
  // the hidden one.
  if (info && info->xml) {
    rt::Ref<tiles::TileAnimation> idle = tiles::TileAnimation::find(info->getAnim(kIdle, kIdle, animation));
    if (idle && idle == tiles::TileAnimation::find(kHidden)) return false;
  }
  if (attr("renderer") != kSpirit) return true;
  return mining::renderer::SpiritSight::seen();
}

bool Structure::canFunction() { return !usePower || isPowered(); }

}  // namespace mining::structure
