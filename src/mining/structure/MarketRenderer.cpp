/*
 * Builds a market's sprite and answers its bubble's requests for an offer. The constructor parses
 * the definition's script once and hangs the bubble on the sprite with a reference back to it.
 * Each request then gathers the current stock, runs the parsed script against a cached variable
 * map and picks a stack with `Market::draw`. The parser and the interpreter are shared through
 * `EventHandler`, and whoever needs one first creates it.
 */
#include "mining/structure/MarketRenderer.hpp"

#include <cmath>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Market.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Std.hpp"

namespace mining::structure::_Market {

namespace {

using orvexfl::events::EventHandler;

// A null definition, a missing attribute and text that is no number all give 0, so both speech
// offsets are optional.
int32_t marketRendererIntAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// Called while the base class is being initialized, before `market` is set, so it works on the
// argument and copes with null itself.
rt::Ref<rt::Object> tileOf(const rt::Ref<Market>& m) {
  return m && m->info ? m->info->tile.as<rt::Object>() : nullptr;
}

}  // namespace

MarketRenderer::MarketRenderer(const rt::Ref<Market>& m)
    : PlayAnimation(tileOf(m), m ? m->getIdle() : rt::String(), 10, false,
                    m ? rt::self(static_cast<Structure*>(m.get()), &Structure::checkIdle) : nullptr),
      market(m) {
  rt::Ref<orvexfl::IXml> xml = m && m->info ? m->info->xml : nullptr;
  static const rt::String kShow("show_offers");
  if (xml && xml->exists(kShow)) {
    if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
    try {
      show_offers = EventHandler::parser->parseString(orvex::common::Lang::escape(xml->get(kShow)), kShow);
    } catch (const rt::LimitExceeded&) {
      // Rethrown so that the catch-all below does not turn an exceeded limit into "every offer may
      // show".
      throw;
    } catch (...) {
      show_offers = nullptr;  // every offer may show
    }
  }
  const int32_t width = m && m->info ? m->info->width : 0;
  const int32_t height = m && m->info ? m->info->height : 0;
  // With width 96, height 64, "speechX" 4 and no "speechY" the bubble stands at x = 48 + 4 = 52, y
  // = 64 - 35 + 0 = 29.
  const int32_t x = (width >> 1) + marketRendererIntAttr(xml, "speechX");
  const int32_t y = height - 35 + marketRendererIntAttr(xml, "speechY");
  bubble = rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(this));
  addChild(bubble);
}

// The map is filled by the first call and handed back as it is afterwards; the player's variables
// are set in that first call, if a player is running then.
rt::Ref<rt::DynStringMap> MarketRenderer::makeVars() {
  if (vars) return vars;
  vars = EventHandler::createVariables();
  rt::Ref<mining::Main> app = mining::Main::running();
  if (app && app->player) npc::NPCEventHandler::setPlayerVariables(vars, app->player);
  vars->set(rt::String("this"), rt::Dynamic(rt::Ref<rt::Object>(market)));
  return vars;
}

// Every stack counts once, so an item lying in two stacks is twice as likely to be offered as one
// in a single stack.
rt::Ref<item::ItemInfo> MarketRenderer::getNextItem() {
  if (!market || !market->inventory) return nullptr;
  std::vector<rt::Ref<item::ItemInfo>> offers;
  rt::Ref<item::_Inventory::ItemIterator> it = market->inventory->getItems();
  while (it && it->hasNext())
    if (rt::Ref<item::ItemData> stack = it->next(); stack && stack->item) offers.push_back(stack->item);
  if (offers.empty()) return nullptr;
  if (show_offers) {
    rt::Ref<rt::DynStringMap> v = makeVars();
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<ember::Interp> interp = EventHandler::interp;
    rt::Dynamic shown;
    {
      // The runner bounds the run and traces a failure, which counts as
      // null: the bubble then shows nothing.
      ember::VariablesScope scope(interp, v);
      static const rt::String kSource("show_offers");
      shown = ember::ScriptRunner::run(*interp, show_offers, kSource);
    }
    // Only a boolean true passes: a number such as 1 hides the offers just as null does.
    if (!(shown.isBool() && shown.toBool())) return nullptr;
  }
  const auto n = static_cast<int32_t>(offers.size());
  // With 3 stacks a draw of 0.7 gives floor(2.1) = 2, the last one. The clamps below keep the
  // index valid even if a replaced generator returns 1 or a negative number.
  int32_t at = static_cast<int32_t>(std::floor(n * Market::draw()));
  if (at >= n) at = n - 1;
  if (at < 0) at = 0;
  return offers[static_cast<size_t>(at)];
}

}  // namespace mining::structure::_Market

RT_REGISTER(mining::structure::_Market::MarketRenderer, "com.tamsinvoll.mining.structure._Market.MarketRenderer",
            tiles::render::PlayAnimation)
void mining::structure::_Market::MarketRenderer::__reflect(rt::ClassBuilder<MarketRenderer>& b) {
  using R = MarketRenderer;
  b.ctor<rt::Ref<Market>>()
      .field("market", &R::market)
      .field("show_offers", &R::show_offers)
      .field("vars", &R::vars)
      .field("bubble", &R::bubble)
      .method("getNextItem", &R::getNextItem)
      .method("makeVars", &R::makeVars);
}
