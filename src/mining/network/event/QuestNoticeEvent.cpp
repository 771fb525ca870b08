/*
 * Carries a quest and a player's name between games and turns them into a message on screen and in
 * chat. The quest crosses as its id alone, with writeQuest and readQuest converting between id and
 * object. write and read must handle the two strings in the same order, since nothing in the body
 * tells them apart. notice only reads the fields, so it can run on any event, even one without a
 * quest or user.
 */
#include "mining/network/event/QuestNoticeEvent.hpp"

#include "mining/network/ChatWindow.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::network::event {

void QuestNoticeEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeQuest(out, quest);
  out->writeStr(user);
}

void QuestNoticeEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  quest = readQuest(in);
  user = in->readStr();
}

void QuestNoticeEvent::notice(const rt::String& key) {
  auto text = orvex::common::Lang::getText(rt::String("multiplayer"), key);
  rt::String shown = text ? text->get().toStringOrNull() : rt::String();
  // A missing text and a null one both end up as the empty string, so the replacements below have
  // a real string to work on.
  if (shown.isNull()) shown = rt::String("");
  rt::String name;
  if (quest)
    if (auto m = quest->getName()) name = m->get().toStringOrNull();
  // A null name fills in as empty text: with user "Ann" and no quest, "{user}: {quest}" becomes
  // "Ann: ".
  shown = shown.replace(rt::String("{user}"), user.isNull() ? rt::String("") : user)
              .replace(rt::String("{quest}"), name.isNull() ? rt::String("") : name);
  seam::NoticeSink::notifyFormatted(shown, 0xFFFFFF, static_cast<int32_t>(0xAA000000u));
  ChatWindow::receiveMessage(rt::String(), shown);  // a notice of the game: no sender
}

void QuestNoticeEvent::writeQuest(const rt::Ref<rt::io::Output>& out, const rt::Ref<npc::Quest>& quest) {
  out->writeStr(quest ? quest->id : rt::String());
}

rt::Ref<npc::Quest> QuestNoticeEvent::readQuest(const rt::Ref<rt::io::Input>& in) {
  const rt::String id = in->readStr();
  return id.isNull() ? nullptr : npc::Quest::get(id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::QuestNoticeEvent, "com.tamsinvoll.mining.network.event.QuestNoticeEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::QuestNoticeEvent::__reflect(rt::ClassBuilder<QuestNoticeEvent>& b) {
  b.field("user", &QuestNoticeEvent::user)
      .field("quest", &QuestNoticeEvent::quest)
      .method("notice", &QuestNoticeEvent::notice);
}
