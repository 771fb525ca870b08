/*
 * Lets the player choose a character's colours and styles with a live preview, and decides whether
 * starting or loading a game asks for that at all. check sends an entry to create, to the window
 * or straight to the continuation; create starts from getDefault, which is the look remembered in
 * the settings or a fresh draw. The constructor turns the player type's parts into option rows,
 * and a changed row calls setColor or setOffset, which update the preview and the window's own
 * maps. random works the other way round: it changes the maps, then has the rows read them again.
 * ok remembers the maps, hands them to the continuation and closes.
 */
#include "mining/ui/CharacterColorWindow.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using orvexfl::TileOffset;

// Shared by all windows and by getDefault; generator creates it on first use.
rt::Ref<orvex::common::Random> CharacterColorWindow::rnd;

namespace {

const double T = tiles::Tile::SIZE;
constexpr int32_t kLabelWidth = 120;
// The version readColors is given for the remembered look. The stored block is only what
// writeColors wrote, with no version of its own, so this number has to fit the layout writeColors
// produces.
constexpr int32_t kRememberedVersion = 81;

// One key for both directions: ok stores under it and getDefault reads it back.
const rt::String& kColorsKey() {
  static const rt::String s("colors");
  return s;
}

// One appearance part of a player type's definition.
struct Part {
  // Decides which of the two lists below is filled; the other stays null.
  bool color = false;
  // The id is the part's key in the look, while the type names the list of choices, so two parts
  // with different ids can share one list.
  rt::String id;
  rt::String type;
  rt::String name;
  rt::Ref<ColorInfo::List> colors;
  rt::Ref<OffsetInfo::List> offsets;
  int32_t choices() const {
    return color ? (colors ? colors->length() : 0) : (offsets ? offsets->length() : 0);
  }
};

// Reads the definition's "color" and "offset" elements in their order and skips others. Info that
// is null or has no definition gives no parts, hence a window without rows.
std::vector<Part> partsOf(const rt::Ref<PlayerInfo>& info) {
  std::vector<Part> parts;
  if (!info || !info->xml) return parts;
  rt::Dynamic it = info->xml->elements();
  while (Iteration::hasNext(it)) {
    rt::Dynamic e = Iteration::next(it);
    const rt::String node = ElementValue::nodeName(e);
    const bool color = node.view() == "color";
    if (!color && node.view() != "offset") continue;
    Part p;
    p.color = color;
    p.id = ElementValue::attr(e, rt::String("id"));
    // Without a "type" the id doubles as the list's name: a part with id "hair" then offers the
    // choices listed under "hair".
    p.type = ElementValue::exists(e, rt::String("type")) ? ElementValue::attr(e, rt::String("type")) : p.id;
    p.name = ElementValue::attr(e, rt::String("name"));
    if (color)
      p.colors = ColorInfo::get(p.type);
    else
      p.offsets = OffsetInfo::get(p.type);
    parts.push_back(std::move(p));
  }
  return parts;
}

// Parts with one choice or none leave nothing to pick and are not counted. The constructor skips
// parts by the same test; if the two differed, the background height and the button position would
// no longer fit the rows.
int32_t rowCount(const std::vector<Part>& parts) {
  int32_t n = 0;
  for (const Part& p : parts)
    if (p.choices() > 1) ++n;
  return n;
}

// The rows start at 1.5 * T + 8 from the left, so the 12 is that 8 plus a margin of 4 on the
// right.
double windowWidth() { return OptionRenderer::WIDTH + 12 + 1.5 * T; }

double windowHeight(int32_t rows) {
  // The 12 is three gaps of 4: above the rows, between rows and buttons, and below the buttons.
  return OptionRenderer::rowHeight() * rows + 12 + Prompt::buttonHeight();
}

// The base class constructor needs the background before the window's own fields are set, so this
// works from info alone and reads the parts separately.
rt::Ref<rt::Object> backgroundFor(const rt::Ref<PlayerInfo>& info) {
  return Prompt::frame(windowWidth(), windowHeight(rowCount(partsOf(info))));
}

rt::Ref<rt::Object> appContainer() {
  return orvexfl::Application::instance ? rt::Ref<rt::Object>(orvexfl::Application::instance->container) : nullptr;
}

rt::Ref<Mutable> titleText() { return Lang::getText(rt::String("create.character"), rt::String("title")); }

// A continuation takes the colours, the offsets and the window, in that order. Null for the first
// two means that the look is not to be changed. A null continuation is skipped.
void callK(const rt::Ref<rt::Function>& k, rt::Dynamic colors, rt::Dynamic offsets, rt::Dynamic window) {
  if (k) k->call(rt::Args({std::move(colors), std::move(offsets), std::move(window)}));
}

// The window edits its own copy, so cancelling leaves the caller's map as it was; check passes in
// the saved player's own maps. A null source gives an empty map.
rt::Ref<CharacterColorWindow::Colors> copyColors(const rt::Ref<CharacterColorWindow::Colors>& from) {
  auto to = rt::make<CharacterColorWindow::Colors>();
  if (from)
    for (const rt::String& k : from->keys()) {
      const int32_t* c = from->find(k);
      to->set(k, c ? *c : 0);
    }
  return to;
}

// Copies the map but shares the TileOffset objects, which is enough because setOffset replaces an
// entry and does not alter the object in it. Null entries stay as keys with a null value.
rt::Ref<CharacterColorWindow::Offsets> copyOffsets(const rt::Ref<CharacterColorWindow::Offsets>& from) {
  auto to = rt::make<CharacterColorWindow::Offsets>();
  if (from)
    for (const rt::String& k : from->keys()) {
      const rt::Ref<TileOffset>* o = from->find(k);
      to->set(k, o ? *o : nullptr);
    }
  return to;
}

// Packs the two maps under the same field names that create and random read from a look.
rt::Ref<rt::Anon> look(const rt::Ref<CharacterColorWindow::Colors>& colors,
                       const rt::Ref<CharacterColorWindow::Offsets>& offsets) {
  auto r = rt::make<rt::Anon>();
  r->set(rt::Atom("colors"), rt::Dynamic(colors));
  r->set(rt::Atom("offsets"), rt::Dynamic(offsets));
  return r;
}

}  // namespace

// ---- construction ----

CharacterColorWindow::CharacterColorWindow(const rt::Ref<PlayerInfo>& info, const rt::Ref<rt::Function>& accept,
                                           const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                                           const rt::Ref<Mutable>& title)
    : controls::ClickableWindow(appContainer(), backgroundFor(info), true, true, true, 0.5, 0.5,
                                static_cast<int32_t>(T / 2)) {
  // The parameters hide the fields of the same names, so the preview and the options below need
  // this-> to get the window's copies and not the caller's maps.
  this->info = info;
  this->colors = copyColors(colors);
  this->offsets = copyOffsets(offsets);
  const std::vector<Part> parts = partsOf(info);
  const int32_t count = rowCount(parts);
  const double rowH = OptionRenderer::rowHeight();
  const double W = windowWidth();

  sprite = rt::make<controls::ListSprite>(
      rt::make<OptionRenderer>(rt::Ref<rt::Object>(this)), count, 1);
  this->accept = accept;
  if (auto c = rt::as<orvexfl::ContainerSprite>(appContainer()))
    c->addDisplay(rt::Ref<platform::display::DisplayObject>(this), 2);

  sprite->set_x(1.5 * T + 8);
  sprite->set_y(4);
  addChild(sprite);
  options = rt::make<rt::Array<rt::Ref<rt::Object>>>();

  for (const Part& p : parts) {
    if (p.choices() <= 1) continue;
    rt::Ref<rt::Object> option;
    if (p.color) {
      // A part the look does not mention starts from colour 0, the value ColorOption::update
      // assumes too.
      const int32_t* c = this->colors->find(p.id);
      option = rt::make<_CharacterColorWindow::ColorOption>(p.name, p.id, p.type, p.colors, c ? *c : 0,
                                                             rt::self(this, &CharacterColorWindow::setColor));
    } else {
      const rt::Ref<TileOffset>* o = this->offsets->find(p.id);
      option = rt::make<_CharacterColorWindow::OffsetOption>(p.name, p.id, p.type, p.offsets, o ? *o : nullptr,
                                                              rt::self(this, &CharacterColorWindow::setOffset));
    }
    // Kept beside the sprite's items so that random can reach the options and make them read the
    // look again.
    options->push(option);
    sprite->addItem(clickables, rt::Dynamic(option));
  }

  preview = rt::make<orvexfl::Preview>(info ? info->layers : rt::String(), this->colors, this->offsets);
  if (info && info->xml) {
    // An "animation" value of "npc" leads to "npc.beard.idle"; without the attribute it is
    // "player.beard.idle". If that animation is not found, or the type has no beard, no beard
    // layer is added.
    const rt::String prefix = info->xml->exists(rt::String("animation"))
                                  ? rt::String(info->xml->get(rt::String("animation")).std() + ".")
                                  : rt::String("player.");
    rt::Ref<tiles::TileAnimation> beard = tiles::TileAnimation::find(rt::String(prefix.std() + "beard.idle"));
    if (beard && info->hasBeard)
      preview->addOffsetLayer(rt::String("hair"), rt::String("beard"), this->colors, this->offsets, beard);
  }
  preview->set_x(2.5 * T + 4);
  // Centres a figure two tiles high on the rows: rows 4 * T high in all put it T + 4 from the top.
  // Few rows can make the value negative.
  preview->set_y(std::floor((rowH * count - 2 * T) * 0.5 + 0.5) + 4);
  // The negative scale mirrors the figure around its own x, so what lies right of its origin is
  // drawn to the left of it.
  preview->set_scaleX(-2);
  preview->set_scaleY(2);
  addChild(preview);

  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  if (title) InventoryWindow::addLabel(self, title, W, 0, kLabelWidth);
  clickables->allowLoop = false;

  // Measured inside sprite, which itself stands 4 down in the window.
  const double by = rowH * count + 4;
  // The buttons become children of sprite, next to the rows. Their x is therefore relative to it,
  // which is why positions counted from the window's width W subtract sprite's x.
  auto add = [&](const rt::Ref<TextButton>& b) {
    sprite->addChild(b);
    clickables->clickables->addClickable(b, sprite, 1);
    return b;
  };
  auto common = [](const char* key) { return Lang::getText(rt::String("common"), rt::String(key)); };
  rt::Ref<TextButton> okB = add(rt::make<TextButton>(0, by, common("ok"), rt::self(this, &CharacterColorWindow::ok)));
  // Fills the space between the other two buttons. With gaps of 4 that space is W - 12 - 2 *
  // DEFAULT_WIDTH - sprite x, so the fixed 80 matches a DEFAULT_WIDTH of 40 and has to change
  // along with it.
  rt::Ref<TextButton> randomB =
      add(rt::make<TextButton>(okB->get_x() + TextButton::DEFAULT_WIDTH + 4, by, common("random"),
                               rt::self(this, &CharacterColorWindow::random), W - 12 - 80 - sprite->get_x()));
  rt::Ref<TextButton> cancelB =
      add(rt::make<TextButton>(W - 4 - TextButton::DEFAULT_WIDTH - sprite->get_x(), by, common("cancel"),
                               rt::self(this, &orvexfl::Window::close)));
  okButton = okB;
  randomButton = randomB;
  cancelButton = cancelB;
  // The window joined the stage, where its handler makes the first selection, before it had rows or buttons:
  // the first row takes the focus now, so that the keyboard and the gamepad start on it.
  if (clickables->isInit && !clickables->selected) clickables->moveSelection(1, 0);
}

void CharacterColorWindow::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  // Cleared before the test, so that without a controller no earlier subscription stays active.
  tap_.clear();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &CharacterColorWindow::tap), false, orvexfl::WindowCount::window_ct + 1);
}

void CharacterColorWindow::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  tap_.clear();
}

// ---- the rows' handler ----

void CharacterColorWindow::onSelect(const rt::Dynamic&) {}
// A row changes through its option's setOption, which reports to setColor or setOffset, so
// selecting or hovering it needs no action here.
void CharacterColorWindow::onHover(const rt::Dynamic&) {}
bool CharacterColorWindow::isEnabled(const rt::Dynamic&) { return true; }

// Called by a ColorOption after the user changed it and by random for each drawn colour. It does
// not touch the row's option, so a caller other than the option has to refresh that itself.
void CharacterColorWindow::setColor(const rt::String& id, int32_t color) {
  if (preview) preview->setColor(id, color);
  colors->set(id, color);
}

// A null offset is a valid value, meaning no style, and is stored under its key; getDefault tells
// it apart from a key that is absent.
void CharacterColorWindow::setOffset(const rt::String& id, const rt::Ref<TileOffset>& offset) {
  if (preview) preview->setOffset(id, offset);
  offsets->set(id, offset);
}

// ---- buttons ----

rt::Ref<rt::io::Bytes> CharacterColorWindow::rememberedBytes(const rt::Ref<Colors>& colors,
                                                             const rt::Ref<Offsets>& offsets) {
  // The colour block leaves parts without an offset out; the remembered look
  // keeps them as a style named NO_STYLE so that they read back as null.
  auto kept = rt::make<Offsets>();
  if (offsets)
    for (const rt::String& k : offsets->keys()) {
      const rt::Ref<TileOffset>* o = offsets->find(k);
      // getDefault turns this name back into null, so the two places must use the same marker.
      kept->set(k, o && *o ? *o : rt::make<TileOffset>(rt::String(NO_STYLE), 0, false));
    }
  auto out = rt::make<rt::io::BytesOutput>();
  Player::writeColors(out, colors, kept);
  return out->getBytes();
}

void CharacterColorWindow::ok() {
  // The continuation or close may drop the last other reference to the window while this method
  // still runs.
  rt::Ref<CharacterColorWindow> keep(this);
  if (orvexfl::adv::AdvApp::settings) {
    if (!orvexfl::adv::AdvApp::settings->data) orvexfl::adv::AdvApp::settings->data = rt::make<rt::Anon>();
    // Set before the attempt to flush, so the look is remembered for the running program even when
    // writing it out fails.
    orvexfl::adv::AdvApp::settings->data->set(rt::Atom(kColorsKey()), rt::Dynamic(rememberedBytes(colors, offsets)));
    try {
      orvexfl::adv::AdvApp::settings->flush();
    } catch (...) {
      // The look still goes to the caller; only remembering it failed.
      RT_TRACE(rt::Dynamic(
          rt::String("Could not store the appearance: " + rt::currentExceptionValue().toString().std())));
    }
  }
  // The continuation has to run before close. check hangs a second callback on closing, and that
  // one would answer first, with three nulls, if the order were reversed.
  if (rt::Ref<rt::Function> a = accept) callK(a, rt::Dynamic(colors), rt::Dynamic(offsets), rt::Dynamic(keep));
  close();
}

// All draws continue one sequence. A new generator per call would repeat the same look for calls
// within the same second.
rt::Ref<orvex::common::Random> CharacterColorWindow::generator() {
  if (!rnd) {
    // Seconds since 1970, rounded; a zero seed is made safe by fromSeed after
    // the chain of draws, not before it.
    rnd = orvex::common::Random::fromSeed(rt::floatToInt(std::floor(Main::time() + 0.5)));
  }
  return rnd;
}

void CharacterColorWindow::random() {
  rt::Ref<CharacterColorWindow> keep(this);
  rt::Ref<rt::Anon> d = Player::getDefaults(info, generator());
  // Every drawn part is set, including those with a single choice that have no row. If the maps
  // are absent from the result, the look stays as it is.
  if (auto c = d->get(rt::Atom("colors")).as<Colors>())
    for (const rt::String& k : c->keys()) {
      const int32_t* v = c->find(k);
      setColor(k, v ? *v : 0);
    }
  if (auto o = d->get(rt::Atom("offsets")).as<Offsets>())
    for (const rt::String& k : o->keys()) {
      const rt::Ref<TileOffset>* v = o->find(k);
      setOffset(k, v ? *v : nullptr);
    }
  // The options must find their new index before the row sprites are updated in the next loop.
  for (int32_t i = 0; i < options->length(); ++i)
    if (auto* u = _CharacterColorWindow::UpdateOption::of(options->get(i))) u->update(colors, offsets);
  // sprite also holds the buttons, so the cast picks out the rows.
  for (int32_t i = 0; i < sprite->get_numChildren(); ++i)
    if (auto row = rt::as<ChoiceOption>(sprite->getChildAt(i))) row->update();
}

// Handles "left" and "right" only; other keys return early and pass on to other listeners. On an
// option row they step its value, on a button they move the selection.
void CharacterColorWindow::tap(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || !clickables) return;
  const std::string_view key = ce->key.isNull() ? std::string_view() : ce->key.view();
  if (key != "left" && key != "right") return;
  // Stepping a value calls back into the window, so the window and the selected object are both
  // held until the end.
  rt::Ref<CharacterColorWindow> keep(this);
  rt::Ref<rt::Object> selected = clickables->selected;
  if (AdjustOption* a = AdjustOption::of(selected)) {
    // Both steps report whether the value really changed, so a row that cannot move makes no
    // sound.
    const bool changed = key == "left" ? a->prevValue() : a->nextValue();
    if (changed) orvexfl::adv::sound::Sound::play(rt::String("move"));
  } else if (rt::as<TextButton>(selected)) {
    clickables->moveSelection(key == "left" ? -1 : 1, 999, true);
  }
  // Reached for both keys even if nothing changed, so listeners called after this one do not act
  // on them as well.
  event->stopImmediatePropagation();
}

// ---- statics ----

rt::Ref<rt::Anon> CharacterColorWindow::getDefault(const rt::Ref<PlayerInfo>& info) {
  // Stays null without settings or without a stored look, and then a new look is drawn.
  rt::Dynamic stored;
  if (orvexfl::adv::AdvApp::settings && orvexfl::adv::AdvApp::settings->data)
    stored = orvexfl::adv::AdvApp::settings->data->get(rt::Atom(kColorsKey()));
  if (stored.isNull()) return Player::getDefaults(info, generator());
  auto colors = rt::make<Colors>();
  auto offsets = rt::make<Offsets>();
  try {
    rt::Ref<rt::io::Bytes> bytes = stored.as<rt::io::Bytes>();
    // A stored value of another type takes the same way out as an unreadable block: the catch
    // below logs it and a new look is drawn. Maps that were only partly filled are dropped there
    // too.
    if (!bytes) rt::throwString(rt::String("not a byte block"));
    Player::readColors(rt::make<rt::io::BytesInput>(bytes), kRememberedVersion, colors, offsets);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("The remembered appearance (settings \"colors\") is damaged (" +
                                    rt::currentExceptionValue().toString().std() + "): using a new one")));
    return Player::getDefaults(info, generator());
  }
  for (const rt::String& k : offsets->keys()) {
    const rt::Ref<TileOffset>* o = offsets->find(k);
    // Undoes the marker from rememberedBytes. A hidden offset is a choice of its own and is left
    // alone.
    if (o && *o && !(*o)->hidden && (*o)->tile.view() == NO_STYLE) offsets->set(k, nullptr);
  }
  // A look remembered from another player type may lack parts of this one:
  // those take this type's defaults.
  bool missing = false;
  // Only absent keys count as missing. A part remembered with a null offset is present, so a
  // chosen lack of style is not replaced by a drawn one.
  for (const Part& p : partsOf(info))
    if (p.color ? !colors->exists(p.id) : !offsets->exists(p.id)) missing = true;
  if (missing) {
    // This draws a complete look, but only the absent keys are taken from it. Remembered keys that
    // this player type does not use stay in the maps.
    rt::Ref<rt::Anon> d = Player::getDefaults(info, generator());
    if (auto dc = d->get(rt::Atom("colors")).as<Colors>())
      for (const rt::String& k : dc->keys())
        if (!colors->exists(k)) colors->set(k, dc->get(k));
    if (auto dof = d->get(rt::Atom("offsets")).as<Offsets>())
      for (const rt::String& k : dof->keys())
        if (!offsets->exists(k)) offsets->set(k, dof->get(k));
  }
  return look(colors, offsets);
}

// An entry that is null, names no "player", or names something unknown or of another kind ends
// here without calling k, so a caller cannot count on the callback.
void CharacterColorWindow::create(const rt::Dynamic& entry, const rt::Ref<rt::Function>& k) {
  if (entry.isNull()) return;
  const rt::String id = ElementValue::attr(entry, rt::String("player"));
  if (id.isNull() || id.length() == 0) return;
  rt::Ref<world::ObjectInfo> object = world::ObjectInfo::get(id);
  if (!object) return;
  rt::Ref<PlayerInfo> info = rt::as<PlayerInfo>(object);
  if (!info) {
    // Starting a game as something that is no player type cannot work: the
    // entry is left alone.
    RT_TRACE(rt::Dynamic(rt::String("New-game entry \"" + ElementValue::attr(entry, rt::String("id")).std() +
                                    "\": \"" + id.std() + "\" is not a player type")));
    return;
  }
  rt::Ref<rt::Anon> d = getDefault(info);
  const rt::Dynamic colors = d->get(rt::Atom("colors"));
  const rt::Dynamic offsets = d->get(rt::Atom("offsets"));
  // In this case no window is shown: the default look goes straight to k, with null in the
  // window's place.
  if (Main::beforeDate(4, 1, 2018)) {
    callK(k, colors, offsets, rt::Dynamic());
    return;
  }
  // The window adds itself to the application's container, so the result is not kept. k is handed
  // over as accept only, which means that closing with cancel does not call it.
  rt::make<CharacterColorWindow>(info, k, colors.as<Colors>(), offsets.as<Offsets>(), titleText());
}

// A header without a "version" is treated as a new start and goes to create. With one, k is called
// with nulls to keep the saved look, unless the version is below 53 and the header carries a
// player with info; then the window opens on that player's look.
void CharacterColorWindow::check(const rt::Dynamic& entry, const rt::Ref<rt::Function>& k,
                                 const rt::Dynamic& header) {
  rt::Ref<rt::Anon> record = header.as<rt::Anon>();
  if (!record || !record->has(rt::Atom("version"))) {
    create(entry, k);
    return;
  }
  if (Main::beforeDate(4, 1, 2018)) {
    callK(k, rt::Dynamic(), rt::Dynamic(), rt::Dynamic());
    return;
  }
  if (record->get(rt::Atom("version")).toInt() >= 53) {
    callK(k, rt::Dynamic(), rt::Dynamic(), rt::Dynamic());
    return;
  }
  rt::Ref<Player> player = record->get(rt::Atom("player")).as<Player>();
  if (!player || !player->getInfo()) {
    // No saved character to show: the game loads with its looks unchanged.
    callK(k, rt::Dynamic(), rt::Dynamic(), rt::Dynamic());
    return;
  }
  // The continuation runs exactly once: with the confirmed look (the window
  // then closes without a second call), or with three nulls on any other
  // close.
  auto done = std::make_shared<bool>(false);
  auto confirmed = rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(k)}, [done](const rt::DynArray& c, rt::Args a) {
    // exchange returns the old value and sets true, so only the first of the two callbacks gets
    // through. After ok, confirmed passes the look on and closed then finds true; after cancel,
    // closed is first and sends the nulls.
    if (std::exchange(*done, true)) return rt::Dynamic();
    callK(c.get(0).as<rt::Function>(), a.size() > 0 ? a[0] : rt::Dynamic(), a.size() > 1 ? a[1] : rt::Dynamic(),
          a.size() > 2 ? a[2] : rt::Dynamic());
    return rt::Dynamic();
  });
  auto closed = rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(k)}, [done](const rt::DynArray& c, rt::Args) {
    if (std::exchange(*done, true)) return rt::Dynamic();
    callK(c.get(0).as<rt::Function>(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic());
    return rt::Dynamic();
  });
  auto w = rt::make<CharacterColorWindow>(player->getInfo(), confirmed, player->colors, player->offsets, titleText());
  w->onClose = closed;
}

namespace _CharacterColorWindow {

namespace {

// The part's own name reference comes first. If it is null or gives no text, the label is looked
// up under key in the "create.character" texts.
rt::Ref<Mutable> labelOf(const rt::String& nameRef, const rt::String& key) {
  rt::Ref<Mutable> m = nameRef.isNull() ? nullptr : Lang::getTextFromTitle(nameRef);
  return m ? m : Lang::getText(rt::String("create.character"), key);
}

// The index i wrapped once into [0, n): any negative index is the last,
// n or more counts from the start again.
int32_t wrapOnce(int32_t i, int32_t n) {
  // With 5 choices, -1 becomes 4 and 5 becomes 0, but 11 becomes 6, which is still outside.
  if (i < 0) return n - 1;
  if (i >= n) return i - n;
  return i;
}

rt::Ref<Mutable> numberText(int32_t n) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(std::to_string(n))));
}

rt::Ref<Mutable> customText() { return Lang::getText(rt::String("colors"), rt::String("custom")); }

// The choice a row asks for with index `i` among `n` (wrapped once), or -1
// when there is none or it is the `current` one: nothing is to change.
int32_t chosenIndex(int32_t i, int32_t n, int32_t current) {
  if (n == 0) return -1;
  i = wrapOnce(i, n);
  // Rejects what a single wrap could not bring into range. A current of -1, a value outside the
  // list, equals no valid index, so every valid choice is accepted then.
  return i < 0 || i >= n || i == current ? -1 : i;
}

}  // namespace

// A null list is replaced by an empty one, so the methods can ask for its length untested. A
// starting value that is not in the list gives index -1, which reads as the "custom" text.
ColorOption::ColorOption(const rt::String& name, const rt::String& id, const rt::String& type,
                         const rt::Ref<ColorInfo::List>& choices, int32_t value, const rt::Ref<rt::Function>& onChange)
    : OptionValue(id), colors(choices ? choices : rt::make<ColorInfo::List>()), setColor(onChange), type(type) {
  this->name = labelOf(name, type);
  idx = getIdx(value);
}

// The first entry with the colour wins when several share it, and null entries are skipped.
int32_t ColorOption::getIdx(int32_t value) {
  for (int32_t i = 0; i < colors->length(); ++i)
    if (colors->get(i) && colors->get(i)->color == value) return i;
  return -1;
}

void ColorOption::setOption(int32_t i) {
  const int32_t next = chosenIndex(i, colors->length(), getOption());
  if (next < 0) return;
  // The index moves before the callback, so anything the callback reads from this option is
  // already the new choice.
  idx = next;
  rt::Ref<ColorOption> keep(this);
  if (setColor && colors->get(idx)) setColor->call(rt::Args({rt::Dynamic(id), rt::Dynamic(colors->get(idx)->color)}));
}

// Prefers the text named by the entry's id; an entry without one is shown by its number counted
// from 1, so i = 0 reads "1".
rt::Ref<Mutable> ColorOption::optionToString(int32_t i) {
  if (i < 0 || i >= colors->length()) return customText();
  rt::Ref<ColorInfo> c = colors->get(i);
  if (c && !c->id.isNull() && c->id.length() > 0) return Lang::getText(rt::String("colors"), c->id);
  return numberText((c ? c->i : i) + 1);
}

// Only finds the index again and does not call setColor, because the window's map already holds
// the value.
void ColorOption::update(const rt::Ref<CharacterColorWindow::Colors>& colors,
                         const rt::Ref<CharacterColorWindow::Offsets>&) {
  const int32_t* c = colors ? colors->find(id) : nullptr;
  idx = getIdx(c ? *c : 0);
}

// When type and id are equal, the fallback label key gets a suffix: "hair" is looked up as
// "hair_style". A differing type is used as it is.
OffsetOption::OffsetOption(const rt::String& name, const rt::String& id, const rt::String& type,
                           const rt::Ref<OffsetInfo::List>& choices, const rt::Ref<TileOffset>& value,
                           const rt::Ref<rt::Function>& onChange)
    : OptionValue(id), offsets(choices ? choices : rt::make<OffsetInfo::List>()), setOffset(onChange), type(type) {
  // A colour part and an offset part of one id get different labels.
  this->name = labelOf(name, type == id ? rt::String(id.std() + "_style") : type);
  idx = getIdx(value);
}

// Finds the entry that stands for a value. Two hidden offsets match whatever their tiles are;
// otherwise tile and offset must both be equal. A null value matches the entry with no tile,
// offset 0 and not hidden. Entries without an offset object match nothing, not even null.
int32_t OffsetOption::getIdx(const rt::Ref<TileOffset>& value) {
  for (int32_t i = 0; i < offsets->length(); ++i) {
    rt::Ref<OffsetInfo> e = offsets->get(i);
    rt::Ref<TileOffset> o = e ? e->offset : nullptr;
    if (!o) continue;
    if (value) {
      if (o->hidden) {
        if (value->hidden) return i;
      } else if (!value->hidden && o->tile == value->tile && o->offset == value->offset) {
        return i;
      }
    } else if (o->tile.isNull() && o->offset == 0 && !o->hidden) {
      return i;
    }
  }
  return -1;
}

// Works like ColorOption::setOption; the entry's own TileOffset object goes into the look.
void OffsetOption::setOption(int32_t i) {
  const int32_t next = chosenIndex(i, offsets->length(), getOption());
  if (next < 0) return;
  idx = next;
  rt::Ref<OffsetOption> keep(this);
  if (setOffset && offsets->get(idx))
    setOffset->call(rt::Args({rt::Dynamic(id), rt::Dynamic(offsets->get(idx)->offset)}));
}

rt::Ref<Mutable> OffsetOption::optionToString(int32_t i) {
  if (i < 0 || i >= offsets->length()) return customText();
  rt::Ref<OffsetInfo> e = offsets->get(i);
  if (e && !e->id.isNull() && e->id.length() > 0) return Lang::getText(rt::String("offsets"), e->id);
  // A hidden style without an id reads as "none", not as a number.
  if (e && e->offset && e->offset->hidden) return Lang::getText(rt::String("common"), rt::String("none"));
  return numberText((e ? e->i : i) + 1);
}

// A key that is absent and one stored as null give the same result here: both select the entry for
// no style, if the list has one.
void OffsetOption::update(const rt::Ref<CharacterColorWindow::Colors>&,
                          const rt::Ref<CharacterColorWindow::Offsets>& offsets) {
  const rt::Ref<TileOffset>* o = offsets ? offsets->find(id) : nullptr;
  idx = getIdx(o ? *o : nullptr);
}

}  // namespace _CharacterColorWindow

}  // namespace mining::ui

RT_REGISTER(mining::ui::CharacterColorWindow, "com.tamsinvoll.mining.ui.CharacterColorWindow",
            controls::ClickableWindow)
void mining::ui::CharacterColorWindow::__reflect(rt::ClassBuilder<CharacterColorWindow>& b) {
  using C = CharacterColorWindow;
  // The types must follow the constructor's order: info, accept, colours, offsets, title.
  b.ctor<rt::Ref<PlayerInfo>, rt::Ref<rt::Function>, rt::Ref<Colors>, rt::Ref<Offsets>,
         rt::Ref<orvex::common::mutables::Mutable>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("accept", &C::accept)
      .field("colors", &C::colors)
      .field("options", &C::options)
      .field("offsets", &C::offsets)
      .field("sprite", &C::sprite)
      .field("info", &C::info)
      .field("preview", &C::preview)
      .field("okButton", &C::okButton)
      .field("randomButton", &C::randomButton)
      .field("cancelButton", &C::cancelButton)
      .method("ok", &C::ok)
      .method("random", &C::random)
      .method("setColor", &C::setColor)
      .method("setOffset", &C::setOffset)
      .method("tap", &C::tap)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .staticField("rnd", &C::rnd)
      .staticMethod("check", &C::check)
      .staticMethod("create", &C::create)
      .staticMethod("getDefault", &C::getDefault);
}

// Has no members to register, but needs its own class entry because both option classes below name
// it as an interface.
RT_REGISTER(mining::ui::_CharacterColorWindow::UpdateOption,
            "com.tamsinvoll.mining.ui._CharacterColorWindow.UpdateOption", rt::Object)
void mining::ui::_CharacterColorWindow::UpdateOption::__reflect(rt::ClassBuilder<UpdateOption>&) {}

RT_REGISTER(mining::ui::_CharacterColorWindow::ColorOption,
            "com.tamsinvoll.mining.ui._CharacterColorWindow.ColorOption", mining::ui::OptionValue)
void mining::ui::_CharacterColorWindow::ColorOption::__reflect(rt::ClassBuilder<ColorOption>& b) {
  using O = ColorOption;
  // The types stand for name, id, type, choices, starting value and change callback, in the
  // constructor's order.
  b.ctor<rt::String, rt::String, rt::String, rt::Ref<ColorInfo::List>, int32_t, rt::Ref<rt::Function>>()
      .implements(UpdateOption::__staticClass())
      .field("idx", &O::idx)
      .field("colors", &O::colors)
      .field("setColor", &O::setColor)
      .field("type", &O::type)
      .field("name", &O::name)
      .method("getOption", &O::getOption)
      .method("setOption", &O::setOption)
      .method("optionToString", &O::optionToString)
      .method("getLabel", &O::getLabel)
      .method("getIdx", &O::getIdx)
      .method("update", &O::update);
}

RT_REGISTER(mining::ui::_CharacterColorWindow::OffsetOption,
            "com.tamsinvoll.mining.ui._CharacterColorWindow.OffsetOption", mining::ui::OptionValue)
void mining::ui::_CharacterColorWindow::OffsetOption::__reflect(rt::ClassBuilder<OffsetOption>& b) {
  using O = OffsetOption;
  // Differs from ColorOption's list in the choices and in the starting value, which is an object
  // here and may be null.
  b.ctor<rt::String, rt::String, rt::String, rt::Ref<OffsetInfo::List>, rt::Ref<orvexfl::TileOffset>,
         rt::Ref<rt::Function>>()
      .implements(UpdateOption::__staticClass())
      .field("idx", &O::idx)
      .field("offsets", &O::offsets)
      .field("setOffset", &O::setOffset)
      .field("type", &O::type)
      .field("name", &O::name)
      .method("getOption", &O::getOption)
      .method("setOption", &O::setOption)
      .method("optionToString", &O::optionToString)
      .method("getLabel", &O::getLabel)
      .method("getIdx", &O::getIdx)
      .method("update", &O::update);
}

