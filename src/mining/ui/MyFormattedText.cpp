/*
 * Adds the game's own tags to the tile text and builds the glyphs for icons and player figures.
 * The parser's call to startCustomTag goes to the base class first and then to the static
 * myCustomTag, which either places a glyph through the text's placer or hands new markup to the
 * insert callback. A glyph holds its metrics plus a function in userData that makes the sprite, so
 * drawing is separate from layout. Icon glyphs are shared between texts through iconMap, which is
 * created on first use, refitted to the font at hand on each hit and dropped on a data reload.
 */
#include "mining/ui/MyFormattedText.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::text::Font;
using Mutable = orvex::common::mutables::Mutable;

// Rounds halves upwards: 3.5 gives 4 and -2.5 gives -2.
double nearest(double v) { return std::floor(v + 0.5); }

// The text's current default font; a value that is not a Font yet is asked
// for again (an observable computes on demand).
rt::Ref<Font> fontOf(orvexfl::FormattedTextBase& text) {
  if (!text.default_font) return nullptr;
  rt::Ref<Font> f = text.default_font->get().as<Font>();
  if (!f) f = text.default_font->getValue().as<Font>();
  return f;
}

void placeGlyph(orvexfl::FormattedTextBase& text, const rt::Ref<orvex::text::Character>& glyph,
                const rt::Ref<Font>& font, const rt::Ref<orvexfl::FormattedTextBase::GlyphMap>& map) {
  if (!text.placer || !font) return;
  // The placer decides the position; when it returns none, nothing is added. The glyph joins the
  // group of its font and the text's default colour, so a surrounding colour tag is not consulted
  // here.
  rt::Ref<orvex::text::CharacterPos> p = text.placer->place(glyph, -1, 1.0, -1);
  if (p) orvexfl::FormattedTextBase::groupOf(map, rt::Dynamic(font), text.default_color)->push(p);
}

void insertText(const rt::Ref<rt::Function>& insert, const rt::String& s) {
  // A null string is dropped, while an empty one still reaches the callback.
  if (insert && !s.isNull()) rt::callFunction(rt::Dynamic(insert), {rt::Dynamic(s)});
}

// Splits at every occurrence of sep; the parts in order.
std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  // There is at least one part, even for empty input, so callers may read element 0 unchecked.
  // Empty parts are kept: "a..b" split at "." gives "a", "" and "b". The parts are views into s,
  // which must outlive them, and sep must not be empty, since the search would then never advance.
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

// Markup lookups log what they cannot find; unlike the game's data loading
// they never count as a failed run: these ids come from any text, chat
// lines of other players included.
template <class F>
auto lookup(const char* what, std::string_view id, F&& get) -> decltype(get(rt::String())) {
  // A tag without an id ends here silently; only an id that was given and not found is traced.
  if (id.empty()) return nullptr;
  const rt::String key(id);
  auto found = get(key);
  if (!found) RT_TRACE(rt::Dynamic(rt::String(std::string("No ") + what + " found: ") + key));
  return found;
}

rt::Ref<item::ItemInfo> itemOf(std::string_view id) {
  return lookup("Item", id, [](const rt::String& k) { return item::ItemInfo::_get(k); });
}

// A stored field of a definition read by name, null when the class has no
// such field: methods and computed properties are never reached, and names
// are compared as text, so an unknown name costs nothing lasting.
rt::Dynamic storedField(const rt::Dynamic& o, std::string_view name) {
  if (o.isNull()) return rt::Dynamic();
  for (const rt::String& f : rt::Reflect::fields(o)) {
    if (f.view() != name) continue;
    rt::Dynamic v = rt::Reflect::field(o, rt::Atom(f));
    // A field that holds a function counts as absent, so its value is never turned into text.
    if (v.as<rt::Function>()) return rt::Dynamic();
    return v;
  }
  return rt::Dynamic();
}

rt::String textOf(const rt::Dynamic& v) { return v.isNull() ? rt::String("null") : v.toString(); }

// The current text of an observable, computing it when it is not cached.
rt::String currentText(const rt::Ref<Mutable>& m) {
  // Null in, null out: insertText then drops the result, so a definition without a name observable
  // shows nothing.
  if (!m) return rt::String();
  rt::Dynamic v = m->get();
  if (v.isNull()) v = m->getValue();
  return v.toStringOrNull();
}

bool playerTag(orvexfl::FormattedTextBase& text, const rt::String& value,
               const rt::Ref<orvexfl::FormattedTextBase::GlyphMap>& map) {
  // "-1" picks the local player and "2" entry 2 of the names; a value that is not a number falls
  // back to entry 0.
  const std::optional<int32_t> n = rt::parseInt(value.view());
  const rt::String local = Main::getLocalName();
  rt::String name;
  if (n && *n < 0) {
    name = local;
  } else {
    rt::Ref<rt::Array<rt::String>> names = Main::getPlayerNames();
    const int32_t i = n ? *n : 0;
    if (!names || i < 0 || i >= names->length()) return true;  // no such player: nothing shows
    name = names->get(i);
  }
  rt::Ref<Main> main = Main::current();
  if (!main) return true;
  rt::Ref<rt::Object> player;
  // The comparison is by name, so an index that lands on the local player also uses main->player
  // instead of the remotePlayers lookup.
  if (name == local)
    player = main->player;
  else if (!name.isNull() && main->remotePlayers)
    player = main->remotePlayers->get(name).as<rt::Object>();
  // Covers both a name with no player object and an object of another type. The tag still counts
  // as handled, so the result is true on each path of this method.
  if (!rt::as<Player>(player)) return true;
  rt::Ref<Font> font = fontOf(text);
  if (!font) return true;
  placeGlyph(text, rt::make<_MyFormattedText::PlayerCharacter>(player, font), font, map);
  return true;
}

bool varTag(const rt::String& value, const rt::Ref<rt::Function>& insert) {
  // "quest.intro.wood" gives kind "quest", id "intro" and field "wood"; parts after the third are
  // ignored. An unknown kind inserts nothing.
  const std::vector<std::string_view> p = split(value.view(), ".");
  const std::string_view kind = p[0];
  const std::string_view id = p.size() > 1 ? p[1] : std::string_view();
  const bool hasField = p.size() > 2;
  const std::string_view field = hasField ? p[2] : std::string_view();
  // When the definition exists but the field is missing, unknown or null, the visible text is the
  // word "null".
  auto fieldText = [&](const rt::Dynamic& o) { return textOf(hasField ? storedField(o, field) : rt::Dynamic()); };
  // A requirement wins over a stored field of the same name: if the quest has a requirement with
  // id "wood", its count is shown and the field is not looked up.
  auto requirementOr = [&](const rt::Ref<npc::Requirement>& r, const rt::Dynamic& o) {
    insertText(insert, r ? textOf(rt::Dynamic(r->count)) : fieldText(o));
  };
  if (kind == "item") {
    if (rt::Ref<item::ItemInfo> info = itemOf(id)) insertText(insert, fieldText(rt::Dynamic(info)));
  } else if (kind == "object") {
    if (auto info = lookup("Object", id, [](const rt::String& k) { return world::ObjectInfo::_get(k); }))
      insertText(insert, fieldText(rt::Dynamic(info)));
  } else if (kind == "quest") {
    auto q = lookup("Quest", id, [](const rt::String& k) { return npc::Quest::_get(k); });
    if (!q) return false;
    requirementOr(hasField ? q->getRequirementById(rt::String(field)) : nullptr, rt::Dynamic(q));
  } else if (kind == "recipe") {
    auto r = lookup("Recipe", id, [](const rt::String& k) { return item::Recipe::_get(k); });
    if (!r) return false;
    requirementOr(hasField ? r->getRequirementById(rt::String(field)) : nullptr, rt::Dynamic(r));
  }
  return false;
}

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<_MyFormattedText::IconCharacter>>> MyFormattedText::iconMap;

namespace {
// A data reload replaces the item definitions the cached icons draw, so the
// cache goes with it (like the tile texts' caches).
rt::Subscription reloadWatch;

void watchReload() {
  // The map is created anew after each reset and calls this again; the active test keeps that from
  // adding a second subscription. Without a dispatcher nothing is subscribed.
  if (reloadWatch.active() || !orvexfl::adv::ModHandler::dispatcher) return;
  reloadWatch = rt::Subscription(orvexfl::adv::ModHandler::dispatcher, rt::Atom("reload"),
                                 rt::fn([]() { MyFormattedText::reset(); }));
}
}  // namespace

MyFormattedText::MyFormattedText(double width, bool wrap, const rt::String& text, int32_t alignment, bool wordWrap)
    : TileFormattedText(width, wrap, rt::String(), alignment, wordWrap) {
  // Runs once the base is complete: while the base constructor is at work, virtual calls do not
  // yet reach this class's startCustomTag. A null text skips the call and leaves markup at its
  // default.
  if (!text.isNull()) setText(text);
}

void MyFormattedText::setText(const rt::String& text) {
  // Stored before the base call, so markup already holds the new text while its tags are being
  // handled.
  markup = text;
  TileFormattedText::setText(text);
}

double MyFormattedText::textHeight() { return placer ? placer->getCurrentY() : 0; }

bool MyFormattedText::startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                                     const rt::Ref<rt::Function>& insert) {
  // The base has the first say: a tag it claims never reaches the game's handler, so a game tag
  // must not reuse a name the base already handles.
  if (TileFormattedText::startCustomTag(tag, value, map, insert)) return true;
  return myCustomTag(rt::Ref<orvexfl::FormattedTextBase>(this), tag, value, map, insert);
}

bool MyFormattedText::myCustomTag(const rt::Ref<orvexfl::FormattedTextBase>& text, const rt::String& tag,
                                  const rt::String& value, const rt::Ref<GlyphMap>& map,
                                  const rt::Ref<rt::Function>& insert) {
  // The code below reads tag, value and text without further null tests and relies on this line.
  if (value.isNull() || tag.isNull() || !text) return false;
  const std::string_view n = tag.view();
  if (n == "icon") {
    rt::Ref<Font> font = fontOf(*text);
    // Without a font there are no metrics to place by; true marks the tag as handled and nothing
    // shows.
    if (!font) return true;
    if (!iconMap) {
      iconMap = rt::make<rt::StringMap<rt::Ref<_MyFormattedText::IconCharacter>>>();
      watchReload();
    }
    // The key is the whole value, custom name included, so the same item under two names takes two
    // entries.
    rt::Ref<_MyFormattedText::IconCharacter> c = iconMap->get(value);
    if (c) {
      // The shared glyph still has the metrics of the font it was last fitted to, perhaps by
      // another text, and needs those of this font before it is placed.
      c->fit(font);
    } else {
      c = rt::make<_MyFormattedText::IconCharacter>(value, font);
      // Only icons of real items are kept, and only so many: any text may
      // carry icon tags, and every distinct value would stay for the run.
      if (c->resolved && iconMap->size() < ICON_CACHE_MAX) iconMap->set(value, c);
    }
    placeGlyph(*text, c, font, map);
    return true;
  }
  if (n == "item") {
    // Splitting at the whole " default=" lets the replacement name contain spaces: "pick
    // default=Big Hammer" gives "pick" and "Big Hammer".
    const std::vector<std::string_view> parts = split(value.view(), " default=");
    rt::Ref<item::ItemInfo> info = itemOf(parts[0]);
    if (!info) return true;
    // A default given in the tag replaces the item's language text; both become an observable, so
    // the next step treats them alike.
    rt::Ref<Mutable> name = parts.size() >= 2
                                ? rt::Ref<Mutable>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(parts[1]))))
                                : item::Item::langText(info);
    const rt::String s = currentText(rt::make<item::ItemMutable>(name, rt::String()));
    // The colour tag is opened and closed within the one inserted string, so the text after it
    // keeps its own colour. A name without text appears as "null".
    insertText(insert, rt::String("[color=770000]") + item::Item::getIconDisplay(info, rt::String()) + rt::String(" ") +
                           (s.isNull() ? rt::String("null") : s) + rt::String("[/color]"));
    return true;
  }
  if (n == "object") {
    const std::vector<std::string_view> parts = split(value.view(), " default=");
    auto info = lookup("Object", parts[0], [](const rt::String& k) { return world::ObjectInfo::_get(k); });
    if (info)
      insertText(insert, info->getDisplay(false, rt::String(), rt::String(),
                                          parts.size() >= 2 ? rt::String(parts[1]) : rt::String()));
    return true;
  }
  if (n == "structure") {
    auto found = lookup("Structure", value.view(), [](const rt::String& k) { return structure::StructureInfo::_get(k); });
    // The cast drops a definition found under this id that is not a StructureInfo; the tag then
    // shows nothing but still counts as handled.
    if (rt::Ref<structure::StructureInfo> info = rt::as<structure::StructureInfo>(found))
      insertText(insert, currentText(info->getName()));
    return true;
  }
  if (n == "player") {
    try {
      // Let through ahead of the catch-all, which would otherwise swallow the exceeded limit and
      // let the run go on.
      return playerTag(*text, value, map);
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      return true;  // a figure that cannot be made shows nothing
    }
  }
  if (n == "var") return varTag(value, insert);
  return false;
}

// Set to null, not emptied, so that the next icon tag builds a new map and passes through
// watchReload again.
void MyFormattedText::reset() { iconMap = nullptr; }

rt::String MyFormattedText::urlDecode(const rt::String& s) {
  if (s.isNull()) return s;
  return rt::StringTools::urlDecode(s);
}

namespace _MyFormattedText {

IconCharacter::IconCharacter(const rt::String& value, const rt::Ref<Font>& font) : Character(font) {
  // The value is cut at spaces, so a space inside the name has to be escaped: "pick
  // name=Custom%20Name" gives the id "pick" and the name "Custom Name".
  const std::vector<std::string_view> parts = split(value.isNull() ? std::string_view() : value.view(), " ");
  rt::String name;
  for (size_t i = 1; i < parts.size(); ++i) {
    // Only the first "=" divides key and value, so "name=a=b" yields "a=b". Parts without "=" and
    // other keys are skipped, and a repeated name takes the last one.
    const size_t eq = parts[i].find('=');
    if (eq == std::string_view::npos) continue;
    if (parts[i].substr(0, eq) == "name") name = MyFormattedText::urlDecode(rt::String(parts[i].substr(eq + 1)));
  }
  rt::Ref<item::ItemInfo> info = itemOf(parts[0]);
  // myCustomTag reads this to decide whether the glyph may enter the cache.
  resolved = static_cast<bool>(info);
  id = -1;
  xoffset = 0;
  // Must be set before fit, which derives the width from it.
  xadvance = tiles::Tile::SIZE;
  x = y = 0;
  // The function captures the definition itself, not its id, so a cached glyph would go on drawing
  // the old definition after a reload if the map were kept.
  if (info)
    userData = rt::Dynamic(rt::fn([info, name]() { return item::Item::_createIcon(info, 0, name, nullptr); }));
  else
    userData = rt::Dynamic(rt::fn([]() { return createEmpty(); }));
  fit(font);
}

void IconCharacter::fit(const rt::Ref<Font>& f) {
  // The font is set even when null; the metrics then keep their previous values.
  set_font(f);
  if (!f) return;
  // Puts the lower edge of the 10-high icon on the bottom of the line: a line height of 14 gives
  // an offset of 4, one of 8 gives -2. Width and height are divided by the font's internal scale,
  // so at a scale of 0.5 the height becomes 20.
  yoffset = nearest(f->lineHeight - 10);
  width = static_cast<int32_t>(nearest(xadvance / f->internalScaleX));
  height = static_cast<int32_t>(nearest(10 / f->internalScaleY));
}

rt::Ref<platform::display::Sprite> IconCharacter::createEmpty() { return rt::make<platform::display::Sprite>(); }

PlayerCharacter::PlayerCharacter(const rt::Ref<rt::Object>& player, const rt::Ref<Font>& font) : Character(font) {
  id = -1;
  xoffset = 0;
  xadvance = tiles::Tile::SIZE;
  x = y = 0;
  // With a null font, yoffset, width and height are left unset here; playerTag returns before this
  // point when it has no font.
  if (font) {
    // The same arithmetic as in IconCharacter::fit, with 16 in place of 10: a line height of 20
    // gives an offset of 4.
    yoffset = nearest(font->lineHeight - 16);
    width = static_cast<int32_t>(nearest(16 / font->internalScaleX));
    height = static_cast<int32_t>(nearest(16 / font->internalScaleY));
  }
  // The figure holds its player weakly: a line of chat outliving the player
  // must not keep it.
  rt::WeakRef<rt::Object> who(player);
  // Once the player is gone, lock yields null and makeSprite returns an empty sprite, so the glyph
  // keeps its place in the line.
  userData = rt::Dynamic(rt::fn([who]() { return makeSprite(who.lock()); }));
}

rt::Ref<platform::display::Sprite> PlayerCharacter::makeSprite(const rt::Ref<rt::Object>& player) {
  auto s = rt::make<platform::display::Sprite>();
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) return s;
  auto r = rt::make<renderer::PlayerRendererBase>(p, 15);
  // A negative scale mirrors the figure about its own origin. The half-tile shifts below are added
  // to the position the renderer already has instead of replacing it.
  r->set_scaleX(-1);
  r->set_x(r->get_x() + tiles::Tile::SIZE * 0.5);
  r->set_y(r->get_y() + tiles::Tile::SIZE * 0.5);
  s->addChild(r);
  return s;
}

}  // namespace _MyFormattedText

}  // namespace mining::ui

RT_REGISTER(mining::ui::MyFormattedText, "com.tamsinvoll.mining.ui.MyFormattedText", tiles::TileFormattedText)
void mining::ui::MyFormattedText::__reflect(rt::ClassBuilder<MyFormattedText>& b) {
  using T = MyFormattedText;
  // The optional arguments repeat the defaults declared in the header (wrap, empty text, left,
  // word wrap) and have to change together with them; only the width is required.
  b.ctor<double, bool, rt::String, int32_t, bool>(rt::opt(true), rt::opt(rt::String()), rt::opt(0), rt::opt(true))
      .field("markup", &T::markup)
      .method("textHeight", &T::textHeight)
      .method("startCustomTag", &T::startCustomTag)
      .staticField("iconMap", &T::iconMap)
      .staticMethod("myCustomTag", &T::myCustomTag)
      .staticMethod("reset", &T::reset)
      .staticMethod("urlDecode", &T::urlDecode);
}

RT_REGISTER(mining::ui::_MyFormattedText::IconCharacter, "com.tamsinvoll.mining.ui._MyFormattedText.IconCharacter",
            orvex::text::Character)
void mining::ui::_MyFormattedText::IconCharacter::__reflect(rt::ClassBuilder<IconCharacter>& b) {
  b.ctor<rt::String, rt::Ref<orvex::text::Font>>()
      .field("resolved", &IconCharacter::resolved)
      .method("fit", &IconCharacter::fit)
      .staticMethod("createEmpty", &IconCharacter::createEmpty);
}

RT_REGISTER(mining::ui::_MyFormattedText::PlayerCharacter,
            "com.tamsinvoll.mining.ui._MyFormattedText.PlayerCharacter", orvex::text::Character)
void mining::ui::_MyFormattedText::PlayerCharacter::__reflect(rt::ClassBuilder<PlayerCharacter>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::text::Font>>().staticMethod("makeSprite", &PlayerCharacter::makeSprite);
}
