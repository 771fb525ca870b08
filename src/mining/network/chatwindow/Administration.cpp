// The chat commands on the player records of the game (`Main.remotePlayers`):
// give and take (an item exchange with a player), unequip, delete, rename,
// kick, ban and unban. Destructive ones ask first; deleting and renaming a
// connected player wait until the session has disconnected it.
#include <memory>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Storage.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/chatwindow/Records.hpp"
#include "orvexfl/Application.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

namespace {

using orvex::common::mutables::Mutable;

constexpr int32_t kMaxName = 24;

using chatwindow::localPlayer;
using chatwindow::records;

// Gives a null string, not an empty one, for a null player or one without a user name; doRename
// and moveRecord rely on that to tell "no old name" from a real one.
rt::String nameOf(const rt::Ref<Player>& p) {
  rt::Ref<Mutable> m = p ? p->getUsername() : nullptr;
  return m ? m->get().toStringOrNull() : rt::String();
}

// The language template (section "multiplayer") with "{name}" following the player's name.
rt::Ref<Mutable> templateFor(const char* key, const rt::Ref<Player>& p) {
  // The map gets an entry only when the player has a user name object; otherwise the template is
  // built with no replacement for "{name}".
  auto parts = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  if (rt::Ref<Mutable> name = p->getUsername()) parts->set(rt::String("{name}"), name);
  return rt::make<orvex::common::mutables::MutableTemplate>(
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String(key)), parts);
}

// A command's question over the chat. The chat's field gives up the keyboard
// while the question is open (it would keep the keys the question is
// answered with) and takes it back once the question is gone, when the chat
// is still open.
void showOnLayer2(const rt::Ref<platform::display::DisplayObject>& w) {
  // The order matters: focus is released before the question is added, and the listener is in
  // place before the question can leave the stage.
  if (!w) return;
  orvexfl::Application::setFocus(rt::Ref<rt::Object>());
  // The listener has to name itself to be removed, so it finds itself through this slot. The slot
  // is weak because a strong reference would make the function keep itself alive. The question is
  // captured weakly for the same reason: it holds the listener.
  auto slot = std::make_shared<rt::WeakRef<rt::Function>>();
  rt::WeakRef<platform::display::DisplayObject> question(w);
  rt::Ref<rt::Function> refocus = rt::fn([slot, question](const rt::Ref<rt::Event>&) {
    if (rt::Ref<platform::display::DisplayObject> q = question.lock())
      if (rt::Ref<rt::Function> self = slot->lock()) q->removeEventListener(rt::Event::REMOVED_FROM_STAGE, self);
    // The chat is looked up when the question closes, not when it opens, so a chat closed or
    // replaced meanwhile is handled: without an instance, a text field or a parent the focus is
    // left alone.
    rt::Ref<ChatWindow> chat = ChatWindow::instance;
    if (chat && chat->text && chat->parentRaw()) orvexfl::Application::setFocus(rt::Ref<rt::Object>(chat->text));
  });
  *slot = refocus;
  w->addEventListener(rt::Event::REMOVED_FROM_STAGE, refocus);
  if (auto box = Main::getContainer()) box->addDisplay(w, 2);
}

// Runs `action` once on the player's next "disconnect", then stops listening.
void onceDisconnected(const rt::Ref<Player>& player, std::function<void(const rt::Ref<rt::Event>&)> action) {
  // Uses the same weak self reference as showOnLayer2, as the player holds this listener and a
  // strong capture of either would form a cycle.
  auto slot = std::make_shared<rt::WeakRef<rt::Function>>();
  rt::WeakRef<Player> weak(player);
  rt::Ref<rt::Function> f = rt::fn([slot, weak, action](const rt::Ref<rt::Event>& e) {
    if (rt::Ref<Player> p = weak.lock()) {
      if (rt::Ref<rt::Function> self = slot->lock()) p->removeEventListener(Server::DISCONNECT, self);
    }
    // Runs after the listener is removed, so a further disconnect raised by the action cannot run
    // it a second time.
    action(e);
  });
  *slot = f;
  player->addEventListener(Server::DISCONNECT, f);
}

// Moves the record of `player` from `from` to `to` in the record table.
void moveRecord(const rt::Ref<Player>& player, const rt::String& from, const rt::String& to) {
  // The old key is removed before the new one is set. With "Bob" renamed to "Bob" the entry is
  // taken out and put back; the other order would lose the record. A null old name skips the
  // removal and only adds.
  rt::Ref<Main> app = Main::running();
  if (!app) return;
  if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
  if (!from.isNull()) app->remotePlayers->remove(from);
  app->remotePlayers->set(to, rt::Dynamic(player));
}

}  // namespace

// Tells handleCommand whether the word was known, not whether the command worked: a refused
// "delete" still returns true after its notice. False leads to the "no_command" line and the
// command list. A game that neither joined nor hosts may give, take, unequip, delete and rename,
// but not kick, ban or unban.
bool ChatWindow::handleAdministration(const rt::String& command, const rt::String& args) {
  const std::string word = command.isNull() ? std::string() : command.std();
  const bool joined = static_cast<bool>(Client::instance);
  const bool hosting = static_cast<bool>(Server::instance);
  const rt::String noServer = langText("multiplayer", "no_server");
  if (word == "give") {
    // Open to a joined game too, unlike the record commands below; give itself then picks the
    // window that fits.
    give(args);
  } else if (word == "take") {
    if (joined)
      addLine(noServer, NOTICE_COLOR);
    else
      give(args);
  } else if (word == "unequip") {
    if (joined) addLine(noServer, NOTICE_COLOR); else unequipCommand(args);
  } else if (word == "delete") {
    if (joined) addLine(noServer, NOTICE_COLOR); else deleteCommand(args);
  } else if (word == "rename") {
    if (joined) addLine(noServer, NOTICE_COLOR); else renameCommand(args);
  } else if (word == "kick" || word == "ban") {
    // No check here, since kick tests for a hosting session itself. The typed word goes along so
    // that a failed lookup shows the help of "kick" or of "ban", whichever was used.
    kick(command, args, word == "ban");
  } else if (word == "unban") {
    if (!hosting) addLine(noServer, NOTICE_COLOR); else unbanCommand(args);
  } else {
    return false;
  }
  return true;
}

// Serves both "give" and "take". An unknown reference yields two lines, the notice from getPlayer
// and then the help text; a missing local player yields the help alone.
void ChatWindow::give(const rt::String& reference) {
  rt::Ref<Player> target = getPlayer(reference);
  rt::Ref<Player> me = localPlayer();
  if (!target || !me) {
    showHelp(rt::String("give"));
    return;
  }
  rt::Ref<rt::Object> root(Main::getContainer());
  rt::Ref<Mutable> title = orvex::common::Lang::getText(rt::String("common"), rt::String("inventory"));
  rt::Ref<Mutable> other = target->getUsername();
  rt::Ref<platform::display::DisplayObject> shown;
  // A joined game gets the give window. Any other game gets the transfer window, which is why
  // "take" is refused while joined and otherwise simply opens this same window.
  if (Client::instance) {
    shown = rt::create<ui::GiveInventory>(rt::Ref<rt::Object>(me), me->inventory, target->inventory, title, other, root,
                                          me->capacity, target->capacity);
  } else {
    rt::Ref<item::Storage> coins = me->getStorage(rt::String("coins"));  // made and announced when missing
    // The flag made from the coins storage is true only if the storage exists and holds more than
    // 0; it is worked out once, when the window is made.
    shown = rt::create<ui::TransferInventory>(rt::Ref<rt::Object>(me), me->inventory, target->inventory, title, other,
                                              root, me->capacity, target->capacity, 24,
                                              coins && coins->getValue() > 0, 0);
  }
  showOnLayer2(shown);
}

void ChatWindow::unequipCommand(const rt::String& args) {
  rt::Ref<Player> p = getPlayer(args);
  if (!p) {
    showHelp(rt::String("unequip"));
    return;
  }
  // A player with a live connection is refused before anything is changed, so only a record that
  // is not connected loses its equipment here. Without a hosting session the test is skipped.
  if (rt::Ref<Server> host = Server::instance; host && host->isConnected(p)) {
    addLine(langText("multiplayer", "no_unequip"), NOTICE_COLOR);
    return;
  }
  unequipAll(p->equipment, p);
  unequipAll(p->vanity, p);
  addLine(langText("multiplayer", "unequip", "{name}", nameOf(p)), NOTICE_COLOR);
}

// Works slot by slot over the keys of the map and does nothing when the slots or their map are
// null, so the caller can pass either set unchecked.
void ChatWindow::unequipAll(const rt::Ref<item::EquipmentSlots>& slots, const rt::Ref<Player>& player) {
  if (!slots || !slots->slot_map) return;
  for (const rt::String& id : slots->slot_map->keys()) slots->unequip(id, rt::Dynamic(player));
}

void ChatWindow::deleteCommand(const rt::String& args) {
  rt::Ref<Player> p = getPlayer(args);
  if (!p) {
    showHelp(rt::String("delete"));
    return;
  }
  // The chat is held weakly and the player strongly: confirming after the chat is gone does
  // nothing, while the record's player stays alive as long as the question does, even if the table
  // drops it.
  rt::WeakRef<ChatWindow> weak(this);
  auto prompt = rt::make<ui::Prompt>(rt::Ref<rt::Object>(Main::getContainer()), templateFor("confirm_delete", p),
                                     rt::fn([weak, p]() {
                                       if (rt::Ref<ChatWindow> w = weak.lock()) w->doDelete(p);
                                     }));
  showOnLayer2(prompt);
}

void ChatWindow::doDelete(const rt::Ref<Player>& player) {
  if (!player) return;
  if (rt::Ref<Server> host = Server::instance) {
    // A non-null result means the session is dropping a connected player, so the record must stay
    // until "disconnect" arrives. The listener is added after this call and therefore needs the
    // event to come later. A null result leaves nothing to wait for, and the record is removed at
    // once.
    if (!host->kick(player).isNull()) {
      rt::WeakRef<ChatWindow> weak(this);
      rt::WeakRef<Player> who(player);
      // Both captures are weak: the player holds this listener, and the chat may close during the
      // wait. If either is gone the deletion does not take place.
      onceDisconnected(player, [weak, who](const rt::Ref<rt::Event>& e) {
        rt::Ref<ChatWindow> w = weak.lock();
        rt::Ref<Player> p = who.lock();
        if (w && p) w->onDelete(p, e);
      });
      return;
    }
  }
  onDelete(player, nullptr);
}

// Looks for the entry by player identity and not by name, so a record that was moved to another
// key during the wait is still found. With no table or no match nothing happens.
void ChatWindow::onDelete(const rt::Ref<Player>& player, const rt::Ref<rt::Event>&) {
  rt::Ref<rt::DynStringMap> table = records();
  if (!table) return;
  for (const rt::String& key : table->keys()) {
    if (table->get(key).as<Player>() == player) {
      table->remove(key);
      // Leaves right after the removal, so the loop never goes on over a table it has changed.
      return;
    }
  }
}

// The reference is resolved before the field opens, and the callback keeps that player. The typed
// reference is also the field's starting text, and input is limited by kMaxName.
void ChatWindow::renameCommand(const rt::String& args) {
  rt::Ref<Player> p = getPlayer(args);
  if (!p) {
    showHelp(rt::String("rename"));
    return;
  }
  rt::WeakRef<ChatWindow> weak(this);
  auto input = rt::make<ui::TextInput>(
      rt::Ref<rt::Object>(Main::getContainer()),
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("rename")),
      rt::fn([weak, p](const rt::String& name) {
        if (rt::Ref<ChatWindow> w = weak.lock()) w->doRename(p, name);
      }),
      args.isNull() ? rt::String("") : args, kMaxName);
  showOnLayer2(input);
}

void ChatWindow::doRename(const rt::Ref<Player>& player, const rt::String& name) {
  if (!player) return;
  // Trimming comes before the checks, so " Bob " is compared and stored as "Bob", and a name of
  // blanks alone counts as empty.
  const rt::String to = name.isNull() ? rt::String("") : name.trim();
  const rt::String from = nameOf(player);
  // Two records under one name would lose one of them, and an empty name
  // cannot be addressed by the chat any more: both are refused.
  rt::Ref<rt::DynStringMap> table = records();
  if (to.empty()) {
    addLine(langText("multiplayer", "rename_empty"), NOTICE_COLOR);
    return;
  }
  // A key that already belongs to this same player passes, so keeping the current name is no
  // clash. Both refusals come before the kick below, so a rejected name never costs a player the
  // connection.
  if (table && table->exists(to) && table->get(to).as<Player>() != player) {
    addLine(langText("multiplayer", "rename_taken", "{name}", to), NOTICE_COLOR);
    return;
  }
  if (rt::Ref<Server> host = Server::instance) {
    if (!host->kick(player).isNull()) {
      // Only the player is captured, not the chat as in doDelete: moveRecord needs no window, so
      // the rename goes through even if the chat is closed during the wait. Both names are copied
      // in, as they were before the kick.
      rt::WeakRef<Player> who(player);
      onceDisconnected(player, [who, from, to](const rt::Ref<rt::Event>&) {
        if (rt::Ref<Player> p = who.lock()) moveRecord(p, from, to);
      });
      return;
    }
  }
  moveRecord(player, from, to);
}

// Only asks; doKick acts once the question is confirmed. The ban flag picks the question's text
// and is passed on to doKick.
void ChatWindow::kick(const rt::String& command, const rt::String& reference, bool ban) {
  if (!Server::instance) {
    addLine(langText("multiplayer", "no_server"), NOTICE_COLOR);
    return;
  }
  rt::Ref<Player> p = getPlayer(reference);
  if (!p) {
    showHelp(command);
    return;
  }
  rt::WeakRef<ChatWindow> weak(this);
  auto prompt = rt::make<ui::Prompt>(rt::Ref<rt::Object>(Main::getContainer()),
                                     templateFor(ban ? "confirm_ban" : "confirm_kick", p), rt::fn([weak, p, ban]() {
                                       if (rt::Ref<ChatWindow> w = weak.lock()) w->doKick(p, ban);
                                     }));
  showOnLayer2(prompt);
}

// Handles both words, and a plain kick also writes the ban entry: it sets it to empty, which lifts
// an earlier ban.
void ChatWindow::doKick(const rt::Ref<Player>& player, bool ban) {
  if (!player) return;
  rt::String entry("");
  rt::Ref<Server> host = Server::instance;
  if (host) {
    const rt::String address = host->kick(player);
    // The entry is the address returned by the kick. When that is null the marker "<ban>" is used,
    // so a ban leaves a non-empty entry on the record either way.
    entry = address.isNull() ? rt::String("<ban>") : address;
  }
  // Must be written before updateBans below, which is called to bring the session's set in line
  // with the records.
  player->__ban_data = ban ? entry : rt::String("");
  // The session refuses banned addresses at login from its own set.
  if (host) host->updateBans();
}

// Clears the entry without looking whether one was set, so a player who was not banned gets the
// same notice. The record must still be in the table, as it is found through getPlayer.
void ChatWindow::unbanCommand(const rt::String& args) {
  rt::Ref<Player> p = getPlayer(args);
  if (!p) {
    showHelp(rt::String("unban"));
    return;
  }
  p->__ban_data = rt::String("");
  if (rt::Ref<Server> host = Server::instance) host->updateBans();
  addLine(langText("multiplayer", "unbanned", "{name}", nameOf(p)), NOTICE_COLOR);
}

}  // namespace mining::network
