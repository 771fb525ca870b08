/*
 * Shows a titled text to the player who operates it and keeps a mark per player that it was read.
 * onOperate resolves the title, sets the flag in the player's state and opens the window, while
 * isRead asks for the same flag later, so both build its name through readFlag. Titles coming from
 * an element, a record or a replaced point go through set_title, which raises the change event.
 * The "afterRead" script runs from a callback handed to the window, not from onOperate itself.
 */
#include "mining/structure/Dialogue.hpp"

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

const rt::Atom Dialogue::UPDATE_TITLE("update_title");

namespace {

// The title "sign.welcome" gives the flag "sign.welcome.read". With another suffix, texts that
// players have already read would count as unread.
rt::String readFlag(const rt::String& title) { return title + ".read"; }

}  // namespace

Dialogue::Dialogue(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

rt::String Dialogue::set_title(const rt::String& value) {
  // Nullness is compared apart from the text, so a change between null and an empty title counts
  // as a change and is announced.
  if (value.isNull() == title.isNull() && value == title) return value;
  title = value;
  dispatchEvent(rt::make<rt::Event>(UPDATE_TITLE));
  return value;
}

bool Dialogue::isRead(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (!p || !p->state || title.isNull()) return false;
  return p->state->getFlag(readFlag(title));
}

void Dialogue::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<orvex::common::mutables::Mutable> text = orvex::common::Lang::getTextFromTitle(title);
  static const rt::String kAchievement("achievement");
  if (info && info->xml && info->xml->exists(kAchievement) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(attr("achievement"));
  if (title.isNull() && !text) return;
  // Set before the window opens, so the text counts as read while its box is still on screen.
  if (auto p = rt::as<mining::Player>(player); p && p->state) p->state->setFlag(readFlag(title), true);
  // A title that the language tables do not resolve is shown as it stands: "Keep out" without an
  // entry appears as "Keep out".
  const rt::String shown = text ? text->get().toString() : title;
  rt::Ref<Dialogue> self(this);
  rt::Ref<rt::Object> reader = player;
  // The callback holds references to the point and the reader, so both still exist when the box is
  // closed, even if the point has left the area by then.
  auto afterRead = rt::nativeFunction(
      [self, reader](rt::Args) {
        self->runEvent(rt::String("afterRead"), reader);
        return rt::Dynamic();
      },
      0);
  mining::seam::WindowOpener::open("dialogue.show", {shown, rt::Dynamic(), afterRead});
}

void Dialogue::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  if (auto d = rt::as<Dialogue>(old)) set_title(d->title);
}

void Dialogue::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  out->writeStr(title);
}

void Dialogue::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  try {
    // Read into a local first: when readStr throws, set_title is not reached and no event is
    // raised.
    const rt::String t = in->readStr();
    set_title(t);
  } catch (const rt::LimitExceeded&) {
    // Passed on to the caller instead of being taken for a short record.
    throw;
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the dialogue record of " +
                                    (infoId().isNull() ? std::string("null") : infoId().std()) +
                                    " ends before its title (" + e.value().toString().std() +
                                    "); the title stays as it was")));
  }
}

void Dialogue::loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kDialogue("dialogue");
  // An element without "dialogue" leaves the title an "init" script may
  // have given.
  if (!element || !element->exists(kDialogue)) return;
  set_title(npc::NPCEventHandler::evalString(element->get(kDialogue), vars));
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Dialogue, "com.tamsinvoll.mining.structure.Dialogue", mining::structure::Structure)
void mining::structure::Dialogue::__reflect(rt::ClassBuilder<mining::structure::Dialogue>& b) {
  using D = mining::structure::Dialogue;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .property("title", &D::title, &D::get_title, &D::set_title)
      .method("isRead", &D::isRead)
      .method("set_title", &D::set_title)
      .staticValue("UPDATE_TITLE", rt::Dynamic(rt::String("update_title")));
}
