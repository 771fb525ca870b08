// The chat commands on the chat, the local player and the hosting session:
// the dispatcher, the help texts, player references and help, whisper, to,
// join, leave, list, server, clear, pre, post and smileys.
#include <cmath>
#include <string>

#include "gog/GoGNetwork.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/chatwindow/Records.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

// The listed command words, in the order the command list shows them.
const char* const kListed[] = {"help", "whisper", "give",  "unequip", "delete", "rename", "leave", "join", "to",
                               "list", "server",  "clear", "kick",    "ban",    "unban",  "pre",   "post", "smileys"};

using chatwindow::localPlayer;
using chatwindow::records;

// The name shown on the sender's own copy of a whisper; "Localhost" stands in when there is no
// local name.
rt::String senderName() {
  rt::String name = Main::getLocalName();
  return name.isNull() ? rt::String("Localhost") : name;
}

// The vehicle the player rides, else the player.
rt::Ref<world::BaseObject> bodyOf(const rt::Ref<Player>& p) {
  // Callers must pass a player that is not null. While riding, area and position are read from the
  // vehicle instead of from the player.
  if (p->vehicle) return p->vehicle;
  return p;
}

// A decimal number, 0 for an empty or non-numeric text.
int32_t parseIndex(const std::string& s) {
  // Reads an optional sign and then digits up to the first other character: "12abc" gives 12, "-3"
  // gives -3, and "+" alone gives 0.
  if (s.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  int64_t n = 0;
  bool digits = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    digits = true;
    n = n * 10 + (s[i] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is; a
    // larger number ends as 2147483647.
    if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  if (!digits) return 0;
  return static_cast<int32_t>(negative ? -n : n);
}

// A typed word shown inside a line: its "[" escaped, so it shows as typed.
rt::String shownAsTyped(const rt::String& s) {
  // For example "$player[2]" becomes "$player[[2]", which the chat shows with a single bracket. A
  // null word is shown as "null".
  return s.isNull() ? rt::String("null") : s.replace(rt::String("["), rt::String("[["));
}

// Without a settings store nothing is kept. A failed flush is only traced, so the command goes on
// and the value stays in the store's data in memory.
void storeSetting(const char* key, const rt::String& value) {
  auto& store = orvexfl::adv::AdvApp::settings;
  if (!store) return;
  if (!store->data) store->data = rt::make<rt::Anon>();
  store->data->set(rt::Atom(key), rt::Dynamic(value));
  try {
    store->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Could not store the chat setting " + std::string(key))));
  }
}

}  // namespace

void ChatWindow::listCommands() {
  std::string list;
  for (const char* word : kListed) {
    if (!list.empty()) list += ", ";
    list += word;
  }
  addLine(langText("multiplayer_help", "commands", "{list}", rt::String(list)), NOTICE_COLOR);
}

// The command word doubles as the key of its help text, so a word added to kListed needs an entry
// in "multiplayer_help". False means the word is not listed, and the caller decides what to show
// instead.
bool ChatWindow::showHelp(const rt::String& command) {
  for (const char* word : kListed) {
    if (command == rt::String(word)) {
      addLine(langText("multiplayer_help", word), HELP_COLOR);
      return true;
    }
  }
  return false;
}

// Accepts a user name or "$player[n]", where n counts the table's keys from 0 in the order "list"
// prints them; a number therefore holds only while the table is unchanged. A null reference
// returns null with no line, while any other miss prints a notice.
rt::Ref<Player> ChatWindow::getPlayer(const rt::String& reference) {
  if (reference.isNull()) return nullptr;
  rt::Ref<rt::DynStringMap> table = records();
  rt::String name = reference;
  static const rt::String kPrefix("$player[");
  if (reference.startsWith(kPrefix)) {
    const int32_t close = reference.indexOf(rt::String("]"), kPrefix.length());
    if (close >= 0) {
      // With "$player[1]" the prefix is 8 characters long and the bracket closes at 9, so "1" is
      // read and the second key is taken. Empty brackets read as 0 and give the first.
      const int32_t index = parseIndex(reference.substring(kPrefix.length(), close).std());
      if (table && index >= 0) {
        const std::vector<rt::String> keys = table->keys();
        // A number beyond the table leaves the typed text in place, so it is then looked up as a
        // name and reported as typed.
        if (static_cast<size_t>(index) < keys.size()) name = keys[static_cast<size_t>(index)];
      }
    }
  }
  rt::Ref<Player> found = table && table->exists(name) ? table->get(name).as<Player>() : nullptr;
  if (!found) addLine(langText("multiplayer", "no_player", "{name}", shownAsTyped(name)), NOTICE_COLOR);
  return found;
}

void ChatWindow::handleCommand(const rt::String& command, const rt::String& args) {
  // Keeps the window alive until the command is done, in case something it calls drops the last
  // other reference.
  rt::Ref<ChatWindow> hold(this);
  const std::string word = command.isNull() ? std::string() : command.std();
  if (word == "help") {
    if (args.isNull()) {
      listCommands();
    } else if (!showHelp(args)) {
      addLine(langText("multiplayer", "no_command", "{command}", shownAsTyped(args)), NOTICE_COLOR);
      listCommands();
    }
  } else if (word == "whisper") {
    whisperCommand(args);
  } else if (word == "to") {
    toCommand(args);
  } else if (word == "join") {
    joinCommand();
  } else if (word == "leave") {
    leaveCommand();
  } else if (word == "list") {
    addLine(langText("multiplayer", "list"), NOTICE_COLOR);
    // Numbers are given out in key order, the order getPlayer uses to resolve them. The doubled
    // bracket in the text is the escape that shows one "[".
    if (rt::Ref<rt::DynStringMap> table = records()) {
      int32_t n = 0;
      for (const rt::String& key : table->keys())
        addLine(rt::String(key.std() + " - [color=aaaaaa]$player[[" + std::to_string(n++) + "]"), HELP_COLOR);
    }
  } else if (word == "server") {
    serverCommand(args);
  } else if (word == "clear") {
    clearAll();
  } else if (word == "pre" || word == "post") {
    // The command without arguments clears the setting, as null becomes an empty text. The value
    // takes effect in this window at once and is then stored for later.
    const rt::String value = args.isNull() ? rt::String("") : args.trim();
    const bool isPre = word == "pre";
    (isPre ? pre : post) = value;
    storeSetting(isPre ? "chat_pre" : "chat_post", value);
    addLine(langText("multiplayer", isPre ? "pre" : "post"), NOTICE_COLOR);
  } else if (word == "smileys") {
    std::string shown;
    if (replace)
      for (const rt::String& key : replace->keys()) {
        if (!shown.empty()) shown += "\n";
        shown += replace->get(key).std() + " -- " + key.std();
      }
    addLine(rt::String(shown), NOTICE_COLOR);
  } else if (!handleAdministration(command, args)) {
    // Reached only after handleAdministration has declined the word as well, so a command must be
    // known to one of the two dispatchers.
    addLine(langText("multiplayer", "no_command", "{command}", shownAsTyped(command)), NOTICE_COLOR);
    listCommands();
  }
}

void ChatWindow::whisperCommand(const rt::String& args) {
  // The first space ends the reference: "Bob hi there" splits at 3 into "Bob" and "hi there". A
  // user name that contains a space must therefore be given as "$player[n]". Without any space the
  // help is shown.
  const int32_t space = args.isNull() ? -1 : args.indexOf(rt::String(" "));
  if (space < 0) {
    showHelp(rt::String("whisper"));
    return;
  }
  const rt::String message = args.substr(space + 1);
  rt::Ref<Player> target = getPlayer(args.substring(0, space));
  if (!target) return;
  // The event is raised on the target's player object, and the line below then puts a copy into
  // the local chat under the sender's name.
  target->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("whisper"), rt::Dynamic(message)));
  receiveMessage(senderName(), message, true);
}

void ChatWindow::toCommand(const rt::String& args) {
  rt::Ref<Player> me = localPlayer();
  rt::Ref<Player> target = getPlayer(args);
  if (!me || !target) {
    showHelp(rt::String("to"));
    return;
  }
  rt::Ref<world::BaseObject> body = bodyOf(target);
  rt::Ref<world::Area> area = body->getArea();
  // A target that is in no area at the moment ends the command without a line.
  if (!area) return;
  rt::Ref<world::vehicle::Vehicle> ride = target->vehicle;
  rt::Ref<world::RideableInfo> info = ride ? ride->getRideableInfo() : nullptr;
  // A target riding something with an interior is joined inside it. In every other case the local
  // player first gets off its own vehicle and is then teleported.
  if (ride && info && info->interior) {
    ride->enter(me, true);
  } else {
    if (me->vehicle) me->vehicle->doDismount(true);
    // Snaps to the nearest multiple of 16: 37 / 16 is 2.31, rounds to 2 and gives 32, while 40 /
    // 16 is 2.5, rounds to 3 and gives 48.
    const double x = std::round(body->xPos / 16.0) * 16;
    const double y = std::round(body->yTile / 16.0) * 16;
    // No return point of its own is taken: the player takes over the
    // target's below, so one it already holds is no reason to refuse.
    me->doTeleport(area->id, x, y, false, area);
  }
  // Copied after the move in both cases, so that whatever the move did to these fields, the
  // target's return point is the one that stays.
  me->prevLocation = target->prevLocation;
  me->prevX = target->prevX;
  me->prevY = target->prevY;
}

void ChatWindow::joinCommand() {
  rt::Ref<Player> me = localPlayer();
  // Does nothing for a player who is already in an area, riding or not, or who has no stored
  // location to return to.
  if (!me || bodyOf(me)->getArea() || me->location.isNull()) return;
  rt::Ref<world::Area> area;
  if (world::Area::__areas && world::Area::__areas->exists(me->__location_id))
    area = world::Area::__areas->get(me->__location_id);
  // The area already loaded under the player's location id is preferred; the default area is only
  // asked for when there is none.
  if (!area) area = rt::as<world::Area>(me->getDefaultArea());
  if (!area) return;
  me->load(area);
  Main::setArea(Main::getGameScale(), area, 81);
  me->dispatchEvent(rt::make<rt::Event>(rt::Atom("teleport")));
}

void ChatWindow::leaveCommand() {
  rt::Ref<Player> me = localPlayer();
  if (!me) return;
  rt::Ref<world::Area> area = bodyOf(me)->getArea();
  // Leaves the player where it is when it has no area, or when the area's id is -1.
  if (!area || area->__id == -1) return;
  if (me->vehicle) me->vehicle->doDismount(true);
  // The area is read again from the player itself, because the one checked above may have been the
  // vehicle's and the player has been dismounted since.
  if (rt::Ref<world::Area> standing = me->getArea(); standing && standing->objects)
    standing->objects->destroyObject(me, nullptr, nullptr);
  me->dispatchEvent(rt::make<rt::Event>(rt::Atom("teleport")));
}

void ChatWindow::serverCommand(const rt::String& args) {
  rt::Ref<Player> me = localPlayer();
  if (!me || Client::instance) return;
  const std::string arg = args.isNull() ? std::string() : args.std();
  rt::Ref<Server> host = Server::instance;
  if (arg == "start") {
    if (host) {
      addLine(langText("multiplayer", "running"), NOTICE_COLOR);
      return;
    }
    // Success needs two things: start returned true, and this very server is the current instance.
    // Otherwise the error line is shown.
    auto server = rt::make<Server>(MultiplayerLogin::getDefaultName());
    // Friends only until the host opens the lobby with "/server public".
    if (server->start(me, false) && Server::instance == server)
      addLine(langText("multiplayer", "start"), NOTICE_COLOR);
    else
      addLine(langText("multiplayer", "start_failed"), ERROR_COLOR);
  } else if (arg == "stop") {
    // The players are disconnected first, while the session still runs; stopping it comes second.
    if (host) {
      host->disconnectAll();
      host->stop();
      addLine(langText("multiplayer", "stop"), NOTICE_COLOR);
    } else {
      addLine(langText("multiplayer", "no_server"), NOTICE_COLOR);
    }
  } else if (arg == "private" || arg == "public") {
    const bool open = arg == "public";
    // The lobby is touched only while hosting, since the host test comes first, and the notice of
    // a change appears only if setPublic reports success.
    if (host && gog::GoGNetwork::setPublic(open))
      addLine(langText("multiplayer", open ? "set_public" : "set_private"), NOTICE_COLOR);
    else
      addLine(langText("multiplayer", "no_server"), NOTICE_COLOR);
  } else {
    showHelp(rt::String("server"));
  }
}

}  // namespace mining::network
