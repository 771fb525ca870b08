#include "mining/ui/XmlItemRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/XmlButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace mining::ui {

namespace {

const rt::String kScript("script");

}  // namespace

XmlItemRenderer::XmlItemRenderer(double width, const rt::Ref<rt::Object>& owner,
                                 const rt::Ref<details::RecipeDetails>& details, const rt::Ref<rt::Function>& onComplete,
                                 const rt::Ref<rt::DynStringMap>& variables)
    : width(width), onComplete(onComplete), variables(variables), owner_(owner), details_(details) {}

rt::Ref<platform::display::DisplayObject> XmlItemRenderer::create(const rt::Dynamic& item, double x, double y) {
  return rt::make<XmlButton>(rt::Ref<XmlItemRenderer>(this), item, x, y);
}

void XmlItemRenderer::update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic&) { updateRow(row); }

void XmlItemRenderer::updateRow(const rt::Ref<platform::display::DisplayObject>&) {}

double XmlItemRenderer::getWidth() { return width; }

double XmlItemRenderer::getHeight(const rt::Dynamic&) { return RecipeRenderer::lineHeight(); }

void XmlItemRenderer::run(const rt::Dynamic& element) {
  rt::Ref<orvexfl::IXml> xml = element.as<orvexfl::IXml>();
  const rt::String script = xml ? xml->get(kScript) : rt::String();
  if (!script.isNull()) {
    if (!variables) {
      variables = orvexfl::events::EventHandler::createVariables();
      rt::Ref<Main> game = Main::current();
      if (game && game->player) npc::NPCEventHandler::setPlayerVariables(variables, game->player);
    }
    item::Recipe::runScript(script, variables);
  }
  if (rt::Ref<rt::Function> done = onComplete) rt::callFunction(rt::Dynamic(done), {});
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlItemRenderer, "com.tamsinvoll.mining.ui.XmlItemRenderer", rt::Object)
void mining::ui::XmlItemRenderer::__reflect(rt::ClassBuilder<XmlItemRenderer>& b) {
  using R = XmlItemRenderer;
  b.ctor<double, rt::Ref<rt::Object>, rt::Ref<details::RecipeDetails>, rt::Ref<rt::Function>,
         rt::Ref<rt::DynStringMap>>()
      .implements(controls::ListItemRenderer::__staticClass())
      .field("width", &R::width)
      .field("onComplete", &R::onComplete)
      .field("variables", &R::variables)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("updateRow", &R::updateRow)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight)
      .method("run", &R::run);
}
