// The texts of a scene (and of the navigation windows' captions): one text
// element made into a formatted or revealing text sprite.
#include <cmath>

#include "mining/effects/Scene.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/FormattedText.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::effects {

namespace {

double textNumber(const rt::Ref<orvexfl::IXml>& x, const rt::String& name, double absent) {
  return x->exists(name) ? rt::parseFloat(x->get(name).std()) : absent;
}

int32_t textWhole(const rt::Ref<orvexfl::IXml>& x, const rt::String& name) {
  if (!x->exists(name)) return 0;
  return rt::parseInt(x->get(name).std()).value_or(0);
}

int32_t textHexColor(const rt::String& digits) { return rt::parseInt("0x" + digits.std()).value_or(0); }

// The font a text element names: a registered font that holds one, else a
// font file beside the definition, held as a constant. A file that cannot
// be read is logged and the text keeps its default font.
rt::Ref<orvex::common::mutables::Mutable> fontOf(const rt::String& name, const rt::String& path) {
  if (auto named = orvexfl::FormattedTextBase::namedFont(name)) return named;
  try {
    rt::Ref<orvex::text::Font> f =
        orvex::common::Lang::getFontCached(orvexfl::adv::AdvApp::getResource(path, name, true));
    if (f) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(f));
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Scene font \"" + name.std() + "\": " + e.value().toString().std())));
    return nullptr;
  }
  RT_TRACE(rt::Dynamic(rt::String("Scene font not found: ") + name));
  return nullptr;
}

}  // namespace

int32_t Scene::parseAlign(const rt::String& align) {
  if (align == rt::String("center")) return 1;
  if (align == rt::String("right")) return 2;
  return 0;
}

rt::Ref<orvexfl::FormattedTextBase> Scene::makeText(const rt::Ref<orvexfl::IXml>& x, const rt::String& path) {
  static const rt::String kText("text"), kAlign("align"), kScale("scale"), kWidth("width"), kReveal("reveal"),
      kColor("color"), kFont("font"), kX("x"), kY("y"), kHeight("height");
  if (!x) rt::throwNullReference();
  rt::Ref<orvex::common::mutables::Mutable> content = orvex::common::Lang::getTextFromTitle(x->get(kText));
  const int32_t align = parseAlign(x->get(kAlign));
  const double scale = textNumber(x, kScale, 1);
  const double width = textNumber(x, kWidth, 0) / scale;
  // A text without a (usable) width is one line per written line: wrapping
  // at no width would put every word on a line of its own.
  const bool wrap = width > 0;
  rt::Ref<orvexfl::FormattedTextBase> t;
  if (x->get(kReveal) == rt::String("true"))
    t = rt::make<ui::MyRevealText>(rt::Dynamic(), width, wrap, rt::String(), align);
  else
    t = rt::make<orvexfl::FormattedText>(width, wrap, rt::String(), align);
  if (x->exists(kColor)) t->default_color = textHexColor(x->get(kColor));
  if (x->exists(kFont))
    if (auto f = fontOf(x->get(kFont), path)) {
      t->default_font = f;
    }
  t->set_scaleX(scale);
  t->set_scaleY(scale);
  if (content) {
    const rt::Dynamic v = content->get();
    if (!v.isNull()) t->setText(v.toString());
  }
  double y = textWhole(x, kY);
  t->set_x(textWhole(x, kX));
  if (x->exists(kHeight)) {
    double line = 0;
    if (t->default_font)
      if (auto f = t->default_font->get().as<orvex::text::Font>()) line = f->lineHeight;
    y += std::floor(textNumber(x, kHeight, 0) - line * scale) * 0.5;
  }
  t->set_y(y);
  return t;
}

}  // namespace mining::effects
