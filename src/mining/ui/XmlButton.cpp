#include "mining/ui/XmlButton.hpp"

#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TextSprite.hpp"

namespace mining::ui {

namespace {

const rt::String kTitle("title"), kName("name"), kDescription("description");

double widthOf(const rt::Ref<XmlItemRenderer>& r) { return r ? r->getWidth() : RecipeRenderer::DEFAULT_WIDTH; }

rt::Ref<orvex::common::mutables::Mutable> titleOf(const rt::Ref<orvexfl::IXml>& xml) {
  if (xml && xml->exists(kTitle))
    if (rt::Ref<orvex::common::mutables::Mutable> m = orvex::common::Lang::getTextFromTitle(xml->get(kTitle))) return m;
  const rt::String name = xml && xml->exists(kName) ? xml->get(kName) : rt::String("");
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(name));
}

}  // namespace

XmlButton::XmlButton(const rt::Ref<XmlItemRenderer>& renderer, const rt::Dynamic& element, double x, double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(widthOf(renderer), RecipeRenderer::lineHeight()),
                       LabelFactory::skin().createHover(widthOf(renderer), RecipeRenderer::lineHeight())),
      element(element),
      renderer_(renderer) {
  text = rt::make<platform::display::Sprite>();
  auto label = rt::make<orvexfl::TextSprite>(ItemRenderer::fixName(titleOf(element.as<orvexfl::IXml>())),
                                             rt::make<orvex::text::CharacterPlacer>(widthOf(renderer), 1), 0x000000, 1,
                                             nullptr);
  text->addChild(label);
  addChild(text);
}

void XmlButton::onHover(bool over) {
  controls::Button::onHover(over);
  rt::Ref<XmlItemRenderer> r = renderer_;
  rt::Ref<details::RecipeDetails> pane = r ? r->get_details() : nullptr;
  if (!pane) return;
  rt::Ref<orvexfl::IXml> xml = element.as<orvexfl::IXml>();
  if (over && xml && xml->exists(kDescription)) {
    const rt::String d = xml->get(kDescription);
    rt::Ref<orvex::common::mutables::Mutable> m = orvex::common::Lang::getTextFromTitle(d);
    pane->setText(m ? m : rt::Ref<orvex::common::mutables::Mutable>(
                              rt::make<orvex::common::mutables::Static>(rt::Dynamic(d))));
  } else if (!over) {
    pane->setInfo(rt::Dynamic(), nullptr);
  }
}

bool XmlButton::onClick() {
  if (rt::Ref<XmlItemRenderer> r = renderer_) r->run(element);
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlButton, "com.tamsinvoll.mining.ui.XmlButton", controls::Button)
void mining::ui::XmlButton::__reflect(rt::ClassBuilder<XmlButton>& b) {
  using X = XmlButton;
  b.ctor<rt::Ref<XmlItemRenderer>, rt::Dynamic, double, double>()
      .field("element", &X::element)
      .field("text", &X::text)
      .property("renderer", &X::get_renderer, nullptr)
      .method("onHover", &X::onHover)
      .method("onClick", &X::onClick);
}
