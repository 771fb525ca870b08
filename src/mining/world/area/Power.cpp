/*
 * Decides whether an area has power by running the "powered" script of its definition with the
 * area's variables. Only a boolean true counts: a missing definition, a result of another type or
 * a script that throws, which is logged with its text, gives false.
 */
#include "mining/world/Area.hpp"

#include "mining/world/Generate.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"

#include <string>

namespace mining::world {

bool Area::isPowered() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return false;
  const rt::String script = def->get("powered");
  try {
    rt::Dynamic r = orvexfl::events::EventHandler::_execute(script, getVars());
    return r.isBool() && r.toBool();
  } catch (...) {
    const rt::String failure = rt::currentExceptionValue().toString();
    const rt::String text = orvex::common::Lang::escape(script);
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(
        rt::String("Script Error: " + failure.std() + "\n" + (text.isNull() ? std::string("null") : text.std()))));
    return false;
  }
}

}  // namespace mining::world
