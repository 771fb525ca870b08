/*
 * Runs the chat from received or typed text to rows on screen. Incoming lines become ChatItems and
 * go to the window's list, or to the static backlog until a window exists; the constructor then
 * replays that backlog through addItem, which also limits the rows and scrolls to the newest.
 * Showing and hiding are slides whose end callbacks finish the job: onOpened fills and focuses the
 * field, slidOut takes the window off the display. Typed text goes through confirm, which either
 * runs a command or echoes the message and passes it to the session.
 */
#include "mining/network/ChatWindow.hpp"

#include <cmath>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/network/ChatItemRenderer.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/MessageEvent.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

using _ChatWindow::ChatItem;

rt::Ref<rt::Array<rt::Ref<ChatItem>>> ChatWindow::items;
rt::Ref<ChatWindow> ChatWindow::instance;
rt::Ref<rt::StringMap<rt::String>> ChatWindow::replace;
rt::Ref<rt::Array<int32_t>> ChatWindow::COLORS = [] {
  auto a = rt::make<rt::Array<int32_t>>();
  // Ten colours, for positions 0 to 9 of the name list; getColor answers OTHER_COLOR from position
  // 10 on.
  for (int32_t c : {0xFF2222, 0x4444FF, 0x22FF22, 0xFFFF22, 0xAA22FF, 0x22FFFF, 0xFFAA22, 0xFF2299, 0xAAFF22, 0xFF22FF})
    a->push(c);
  return a;
}();

namespace {

// A setting of the "settings" store as text; "" when missing.
rt::String setting(const char* key) {
  auto& store = orvexfl::adv::AdvApp::settings;
  if (!store || !store->data) return rt::String("");
  const rt::Dynamic v = store->data->get(rt::Atom(key));
  return v.isNull() ? rt::String("") : v.toString();
}

// The black, three-quarters opaque backdrop of the window.
rt::Ref<rt::Object> backdrop() { return rt::make<orvexfl::SolidDrawableFactory>(0x000000, 0, 0, 0.75); }

// The game's root display container: the running game's, else the application's.
rt::Ref<orvexfl::ContainerSprite> root() {
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer()) return box;
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

}  // namespace

// A missing language text gives an empty string, never null, so callers can join or replace
// without a test. A null value is written as the word "null".
rt::String ChatWindow::langText(const char* section, const char* key, const char* placeholder,
                                const rt::String& value) {
  auto text = orvex::common::Lang::getText(rt::String(section), rt::String(key));
  rt::String s = text ? text->get().toStringOrNull() : rt::String();
  if (s.isNull()) s = rt::String("");
  if (placeholder) s = s.replace(rt::String(placeholder), value.isNull() ? rt::String("null") : value);
  return s;
}

ChatWindow::ChatWindow(const rt::Ref<rt::Object>& parent)
    : controls::scroll::ScrollWindow(parent, backdrop(), rt::make<ChatItemRenderer>(), 10, 1, 0.5, 0, true, false,
                                     false, false) {
  nextText = rt::String("");
  // The base sized the backdrop to the list alone; it reaches under the input row.
  if (rt::Ref<rt::Object> drawable = makeDrawable(backdrop())) {
    // The old backdrop is child 0 at this point; the new one goes in at the same index, so it
    // stays behind the list and the input row.
    bg = drawable;
    if (get_numChildren() > 0) removeChildAt(0);
    if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(drawable, 0, 0))
      addChildAt(shown, 0);
  }
  if (rt::Ref<rt::Array<rt::Ref<ChatItem>>> backlog = items) {
    // The local reference keeps the lines while the static is dropped. A full backlog holds 32
    // lines but the list 31, so replaying it through addItem already pushes out the oldest.
    items = nullptr;
    for (int32_t i = 0; i < backlog->length(); ++i) addItem(rt::Dynamic(backlog->get(i)));
  }
  const double L = ChatItemRenderer::lineHeight();
  bottom = rt::make<platform::display::Sprite>();
  // The base height is asked for by name: the override includes the input row and would place that
  // row too low.
  bottom->set_y(controls::scroll::ScrollWindow::getHeight());
  orvexfl::Window::addTextTo(bottom, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(">"))), 4, -4,
                             0xFFFFFF);
  // The width is doubled because the row is drawn at half scale: with a line height of 16 the
  // field is 224 wide and covers 112 on screen.
  text = rt::make<orvexfl::ui::TextField>(rt::Dynamic(parent),
                                          static_cast<int32_t>(2 * (ChatItemRenderer::WIDTH - L)), rt::String(""), 0,
                                          1, 0xFFFFFF, 0);
  text->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &ChatWindow::confirm));
  text->set_x(4 + L);
  text->set_y(-4);
  bottom->addChild(text);
  bottom->set_scaleX(0.5);
  bottom->set_scaleY(0.5);
  addChild(bottom);
  pre = setting("chat_pre");
  post = setting("chat_post");
  // Added after the backlog, so the prompt stands below the lines that were waiting.
  addLine(langText("multiplayer_help", "help_prompt"));
}

// ---- statics ----

void ChatWindow::toggle() {
  if (!instance) instance = rt::make<ChatWindow>(rt::Ref<rt::Object>(root()));
  instance->_toggle();
}

void ChatWindow::open(const rt::String& s) {
  const rt::String given = s.isNull() ? rt::String("") : s;
  // A window on display takes the text at once. Otherwise it waits in nextText until the opening
  // slide ends, and it is set after toggle because the window may not exist before that.
  if (instance && instance->parentRaw()) {
    instance->setInput(given);
    return;
  }
  toggle();
  if (instance) instance->nextText = given;
}

rt::String ChatWindow::bounded(const rt::String& text) {
  // A peer's line is held to the bound of a typed one.
  return !text.isNull() && text.length() > MAX_LENGTH ? text.substr(0, MAX_LENGTH) : text;
}

void ChatWindow::receiveMessage(const rt::String& from, const rt::String& message, bool whisper) {
  // Cut before the ChatItem is built, so the layout never works on more than MAX_LENGTH characters
  // of message.
  const rt::String body = bounded(message.isNull() ? rt::String("") : message);
  auto line = rt::make<ChatItem>(from, body, DEFAULT_COLOR, whisper);
  if (instance) {
    instance->addItem(rt::Dynamic(line));
    return;
  }
  if (!items) items = rt::make<rt::Array<rt::Ref<ChatItem>>>();
  // A 33rd waiting line pushes out the oldest.
  items->push(line);
  while (items->length() > BACKLOG) items->shift();
}

int32_t ChatWindow::getColor(const rt::String& name) {
  int32_t index = 0;
  // A name that is not in the list gives -1, which is raised to 0: it takes the first colour, as
  // does any name while there is no list.
  if (rt::Ref<rt::Array<rt::String>> names = Main::getPlayerNames()) index = std::max(0, names->indexOf(name));
  return COLORS && index < COLORS->length() ? COLORS->get(index) : OTHER_COLOR;
}

// The window itself stays, with its input text; reset is the one that drops it.
void ChatWindow::clearAll() {
  items = nullptr;
  if (instance) instance->__clear();
}

void ChatWindow::reset() {
  items = nullptr;
  // The local reference keeps the window alive after instance is cleared, until it has been taken
  // off the display. Its tracks are dropped first, ending any slide.
  if (rt::Ref<ChatWindow> w = instance) {
    instance = nullptr;
    w->tracks = nullptr;
    if (w->parentRaw()) orvexfl::OrvexFL::remove(w);
  }
}

// ---- window ----

void ChatWindow::_toggle() {
  rt::Ref<ChatWindow> hold(this);
  const double h = getHeight();
  if (parentRaw()) {
    if (tracks && get_y() > -h) return;  // a toggle during a slide is ignored
    // The window keeps its parent until slidOut runs, so during the closing slide it still counts
    // as shown.
    lerp(rt::make<lerps::PositionKeyframe>(0, -h), 10, rt::self(this, &ChatWindow::slidOut));
    return;
  }
  if (auto box = root()) box->addDisplay(rt::Ref<platform::display::DisplayObject>(this), 2);
  // Placed a full height above the top edge, so the slide down to 0 starts out of sight.
  set_y(-h);
  lerp(rt::make<lerps::PositionKeyframe>(0, 0), 10, rt::self(this, &ChatWindow::onOpened));
}

void ChatWindow::slidOut() {
  // Removal may release the display's reference, so one is held until the call returns.
  rt::Ref<ChatWindow> hold(this);
  orvexfl::OrvexFL::remove(hold);
}

void ChatWindow::onOpened() {
  // This overwrites whatever was left in the field. As nextText is emptied next, a plain toggle
  // opens with an empty field.
  setInput(nextText);
  nextText = rt::String("");
  if (text) orvexfl::Application::setFocus(rt::Ref<rt::Object>(text));
}

void ChatWindow::onCancel() {
  // Without this test a cancel on a hidden window would open it.
  if (parentRaw()) _toggle();
}

rt::Ref<platform::display::DisplayObject> ChatWindow::addItem(const rt::Dynamic& item) {
  // An empty grid has a negative curCol and counts 0 rows; one row with nothing recorded counts 1,
  // and 30 recorded starts count 31. At that number the oldest goes before the new one is added.
  controls::ListGrid& grid = *list->list;
  // The grid records where each row after the first begins.
  const int32_t rows = grid.curCol < 0 ? 0 : (grid.rows ? grid.rows->length() : 0) + 1;
  if (rows >= MAX_ROWS) grid.shiftRows();
  rt::Ref<platform::display::DisplayObject> row = ScrollWindow::addItem(item);
  // The end of the last row less the visible height: a last row starting at 300 and 11 high, in a
  // view of 100, gives 211.
  list->updateScroll(grid.curHeight + grid.rowHeight - list->viewportHeight);
  return row;
}

double ChatWindow::getHeight() { return ScrollWindow::getHeight() + ChatItemRenderer::lineHeight() - 3; }

rt::String ChatWindow::inputText() {
  return text && text->mutable_ ? text->mutable_->get().toString() : rt::String("");
}

void ChatWindow::setInput(const rt::String& s) {
  if (!text || !text->mutable_) return;
  const rt::String given = s.isNull() ? rt::String("") : s;
  text->mutable_->set(rt::Dynamic(given));
  // Both ends of the selection go to the same place, so nothing is selected; updateCursor comes
  // after the new text and positions are set.
  text->cursor = text->cursor_end = given.length();
  text->updateCursor();
}

void ChatWindow::addLine(const rt::String& line, int32_t color) {
  addItem(rt::Dynamic(rt::make<ChatItem>(rt::String(), line, color, false)));
}

void ChatWindow::confirm(const rt::Ref<rt::Event>&) {
  if (!parentRaw()) return;
  rt::Ref<ChatWindow> hold(this);
  rt::String sender = Main::getLocalName();
  // The same name ChatItem tests for when it picks the picture tag.
  if (sender.isNull()) sender = rt::String("Localhost");
  rt::String typed = inputText().trim();
  if (typed.empty()) return;
  // Replacement comes before the slash test, so a key can expand into a command. Empty keys are
  // skipped, as they name nothing to replace.
  if (replace)
    for (const rt::String& key : replace->keys())
      if (!key.empty()) typed = typed.replace(key, replace->get(key));
  if (typed.charAt(0) == rt::String("/") && typed.charAt(1) != rt::String("/")) {
    // Cleared before the command runs, so text a command puts into the field is not wiped
    // afterwards.
    setInput(rt::String(""));
    const int32_t space = typed.indexOf(rt::String(" "));
    // "/a b c" gives command "a" and arguments "b c"; "/a" alone gives null arguments, not an
    // empty string.
    const rt::String command = space < 0 ? typed.substr(1) : typed.substring(1, space);
    const rt::String args = space < 0 ? rt::String() : typed.substr(space + 1);
    handleCommand(command, args);
    return;
  }
  if (typed.startsWith(rt::String("//"))) typed = typed.substr(1);
  const rt::String message = pre + typed + post;
  // pre and post count towards the limit: with a prefix of 6, a typed text of 251 makes 257 and is
  // refused. The field is cleared only after this test, so the refused text stays there to be
  // shortened.
  if (message.length() > MAX_LENGTH) {
    addLine(langText("multiplayer", "max_length", "{len}", rt::String("256")), ERROR_COLOR);
    return;
  }
  setInput(rt::String(""));
  addItem(rt::Dynamic(rt::make<ChatItem>(sender, message)));
  // A host forwards the message, a joined game sends it, and with neither session the line is only
  // echoed here.
  if (rt::Ref<Server> host = Server::instance)
    host->forwardEvent(rt::make<event::MessageEvent>(sender, message), rt::String());
  else if (rt::Ref<Client> joined = Client::instance)
    joined->sendEvent(rt::Ref<event::NetworkEvent>(rt::make<event::MessageEvent>(sender, message)));
}

void ChatWindow::__clear() {
  if (!list) return;
  list->list->clear();
  // The scroll range is worked out again from the emptied grid, or it would still be that of the
  // removed rows.
  list->updateScroll(list->list->curHeight + list->list->rowHeight - list->viewportHeight);
}

}  // namespace mining::network

RT_REGISTER(mining::network::ChatWindow, "com.tamsinvoll.mining.network.ChatWindow", controls::scroll::ScrollWindow)
void mining::network::ChatWindow::__reflect(rt::ClassBuilder<ChatWindow>& b) {
  using C = ChatWindow;
  // Method pointers carry no default arguments, so the header's defaults are repeated here with
  // rt::opt; a change to one needs the same change in the other.
  b.ctor<rt::Ref<rt::Object>>()
      .field("text", &C::text)
      .field("bottom", &C::bottom)
      .field("pre", &C::pre)
      .field("post", &C::post)
      .field("nextText", &C::nextText)
      .staticField("items", &C::items)
      .staticField("instance", &C::instance)
      .staticField("replace", &C::replace)
      .staticField("COLORS", &C::COLORS)
      .staticMethod("toggle", &C::toggle)
      .staticMethod("open", &C::open, rt::opt(rt::String("")))
      .staticMethod("receiveMessage", &C::receiveMessage, rt::opt(false))
      .staticMethod("getColor", &C::getColor)
      .method("_toggle", &C::_toggle)
      .method("onOpened", &C::onOpened)
      .method("onCancel", &C::onCancel)
      .method("addItem", &C::addItem)
      .method("getHeight", &C::getHeight)
      .method("confirm", &C::confirm, rt::opt(rt::Ref<rt::Event>()))
      .method("__clear", &C::__clear)
      .method("handleCommand", &C::handleCommand)
      .method("showHelp", &C::showHelp)
      .method("listCommands", &C::listCommands)
      .method("getPlayer", &C::getPlayer)
      .method("give", &C::give)
      .method("kick", &C::kick)
      .method("doKick", &C::doKick)
      .method("doDelete", &C::doDelete)
      .method("onDelete", &C::onDelete)
      .method("doRename", &C::doRename)
      .staticMethod("unequipAll", &C::unequipAll);
}
