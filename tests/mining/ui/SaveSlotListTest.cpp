// The save-slot lists: the slot buttons (headers, previews, play time,
// dimming, choices and hover), the list base (rows with and without icon
// buttons, empty lists, rebuilding, deleting through the prompt, the cloud
// list's sync gate), the export of a slot through the scripted file
// dialogs, the export and import lists, and that a list of ten previews
// leaves nothing alive once closed.
#include <gtest/gtest.h>
#include "runtime/CycleCollector.hpp"
#include "mining/Player.hpp"
#include <cmath>
#include "platform/geom/Rectangle.hpp"

#include "mining/network/CloudSaves.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/CloudSaveButton.hpp"
#include "mining/network/CloudSaveList.hpp"
#include "mining/renderer/StaticPlayerRenderer.hpp"
#include "mining/support/SaveWriter.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "mining/ui/BaseSaveList.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ExportList.hpp"
#include "mining/ui/ImportList.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SaveListParts.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/ScriptedFileDialogs.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Base64.hpp"
#include "support/LiveCensus.hpp"

namespace savelisttest {

using mining::Main;
using mining::network::CloudSaveButton;
using mining::network::CloudSaveList;
using mining::network::CloudSaves;
using mining::ui::AbstractSaveButton;
using mining::ui::BaseSaveList;
using mining::ui::ExportList;
using mining::ui::ImportList;
using orvexfl::adv::AdvApp;

// A concrete list that records its choices and hovers; `only` limits the
// listed slots, `disabled` dims one.
class RecordingList : public CloudSaveList {
 public:
  RT_CLASS(RecordingList)
  explicit RecordingList(bool withButtons) : CloudSaveList(Main::getContainer(), nullptr, withButtons) {}
  void onSelect(const rt::Dynamic& slot) override { chosen.push_back(slot.toInt()); }
  void onHover(const rt::Dynamic& slot) override { hovered.push_back(slot.isNull() ? -1 : slot.toInt()); }
  bool isEnabled(const rt::Dynamic& slot) override {
    return slot.toInt() != disabled && CloudSaveList::isEnabled(slot);
  }
  bool includeSlot(int32_t slot) override { return only < 0 || slot < only; }
  void addEmpty() override { ++empties; }
  std::vector<int> chosen, hovered;
  int only = -1, disabled = -1, empties = 0;
};

}  // namespace savelisttest

RT_REGISTER(savelisttest::RecordingList, "test.savelists.RecordingList", mining::network::CloudSaveList)
void savelisttest::RecordingList::__reflect(rt::ClassBuilder<RecordingList>&) {}

namespace savelisttest {

class SaveSlotListTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // The saves' player type: the core look ("miner_layers") with a pickaxe and a weapon slot.
    auto hero = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<player id="hero" health="10" stamina="20" oxygen="30"
            layers="miner_layers"><slot id="pickaxe" priority="10"/><slot id="weapon" priority="9"/></player>)")),
        rt::String("")));
    mining::world::ObjectInfo::loadInfo(hero);
    dialogs = platform::ScriptedFileDialogs::install();
    dir = home / "exports";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    dialogs->uninstall();
    dialogs = nullptr;
    CloudSaves::instance = nullptr;
    MainFixture::TearDown();
  }

  static rt::Ref<rt::io::Bytes> save(int32_t playTime, const char* areaName = "Deep Cave") {
    mining::test::SaveShape s;
    s.realPlayers = true;
    s.location = "cave";
    s.areaName = std::string(areaName);
    s.areas = {{"cave", std::string("Cave")}};
    s.playTime = playTime;
    return mining::test::SaveWriter::write(s);
  }
  static void store(int32_t slot, const rt::Ref<rt::io::Bytes>& bytes) {
    Main::setSlot(BaseSaveList::slotName(slot), bytes, false);
  }
  static void storeDamaged(int32_t slot) {
    store(slot, rt::io::Bytes::ofData(std::vector<uint8_t>{0x51, 0x00, 0x03}));
  }
  template <class T>
  static std::vector<rt::Ref<T>> cells(const rt::Ref<BaseSaveList>& l) {
    std::vector<rt::Ref<T>> out;
    auto grid = l->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<T>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  // The icon buttons of a list, in grid order (plain Buttons, not slot buttons).
  static std::vector<rt::Ref<controls::Button>> icons(const rt::Ref<BaseSaveList>& l) {
    std::vector<rt::Ref<controls::Button>> out;
    for (const auto& b : cells<controls::Button>(l))
      if (!rt::as<AbstractSaveButton>(b)) out.push_back(b);
    return out;
  }
  static std::vector<std::string> texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < c->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i)))
        out.push_back(t->text ? t->text->get().toString().std() : "");
    return out;
  }
  static bool hasPreview(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    for (int32_t i = 0; i < c->get_numChildren(); ++i)
      if (rt::as<mining::renderer::StaticPlayerRenderer>(c->getChildAt(i))) return true;
    return false;
  }
  static std::string common(const char* key) {
    return orvex::common::Lang::getText(rt::String("common"), rt::String(key))->getValue().toString().std();
  }
  static std::string options(const char* key) {
    return orvex::common::Lang::getText(rt::String("options"), rt::String(key))->getValue().toString().std();
  }
  template <class T>
  rt::Ref<T> show(const rt::Ref<T>& l) {
    Main::getContainer()->addDisplay(l, 2);
    frame(12);
    return l;
  }
  // The message of a written export.
  static std::string exported(const std::filesystem::path& p) {
    return rt::String(options("export_done")).replace(rt::String("{file}"), rt::String(p.string())).std();
  }
  static std::vector<std::string> dialogueTexts() {
    std::vector<std::string> out;
    for (const auto& d : minetest::windowsOnLevel2<mining::ui::DialogueBox>()) out.push_back(d->markup.std());
    return out;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::shared_ptr<platform::ScriptedFileDialogs> dialogs;
  std::filesystem::path dir;
};

TEST(SaveTimeTest, PlayTimeIsHoursMinutesSecondsWithUnpaddedDays) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00:00:00"},         {59, "00:00:59"},         {60, "00:01:00"},        {3725, "01:02:05"},
      {86399, "23:59:59"},     {86400, "1d 00:00:00"},   {90061, "1d 01:01:01"},  {864000, "10d 00:00:00"},
      {8640000, "100d 00:00:00"}, {-5, "00:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(AbstractSaveButton::makeTime(seconds).std(), text) << seconds;
}

TEST_F(SaveSlotListTest, RowsShowReadableEmptyAndDamagedSlotsWithTheirIcons) {
  store(0, save(3725));
  storeDamaged(2);
  auto l = show(BaseSaveList::make<RecordingList>(true));
  ASSERT_TRUE(l->exportRenderer);
  ASSERT_TRUE(l->deleteRenderer);
  const double h = AbstractSaveButton::rowHeight();
  auto buttons = cells<CloudSaveButton>(l);
  ASSERT_EQ(buttons.size(), 10u);
  EXPECT_EQ(l->list->cols, 3);
  EXPECT_DOUBLE_EQ(l->list->viewportHeight, std::floor(100 / h) * h);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buttons[i]->slot, i);
  EXPECT_DOUBLE_EQ(buttons[0]->get_width(), 130);

  EXPECT_EQ(texts(buttons[0]->inner), (std::vector<std::string>{"Deep Cave", "01:02:05"}));
  EXPECT_TRUE(hasPreview(buttons[0]->inner));
  EXPECT_EQ(texts(buttons[1]->inner), (std::vector<std::string>{common("empty_slot")}));
  EXPECT_EQ(texts(buttons[2]->inner), (std::vector<std::string>{common("corrupt_slot")}));
  EXPECT_FALSE(hasPreview(buttons[2]->inner));

  // Export and delete per row at x 130 and 150; icons only where they act.
  auto iconButtons = icons(l);
  ASSERT_EQ(iconButtons.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ(iconButtons[2 * i]->get_x(), 130);
    EXPECT_DOUBLE_EQ(iconButtons[2 * i + 1]->get_x(), 150);
    EXPECT_DOUBLE_EQ(iconButtons[2 * i]->get_y(), buttons[i]->get_y());
  }
  // A shown icon is one more child of the button than a plain icon button has.
  const int32_t plain = BaseSaveList::createIconButton(0, 0, rt::String(), nullptr, true)->get_numChildren();
  auto iconShown = [plain](const rt::Ref<controls::Button>& b) { return b->get_numChildren() > plain; };
  EXPECT_TRUE(iconShown(iconButtons[0]));   // slot 0 readable: export
  EXPECT_TRUE(iconShown(iconButtons[1]));   // and delete
  EXPECT_FALSE(iconShown(iconButtons[2]));  // slot 1 empty: neither
  EXPECT_FALSE(iconShown(iconButtons[3]));
  EXPECT_FALSE(iconShown(iconButtons[4]));  // slot 2 damaged: delete only
  EXPECT_TRUE(iconShown(iconButtons[5]));
  // The still icon is centred on its 20-pixel button, like its animation.
  for (int i : {0, 1}) {
    rt::Ref<platform::geom::Rectangle> at = iconButtons[i]->getChildAt(0)->getBounds(iconButtons[i]);
    EXPECT_DOUBLE_EQ(at->x, 2) << "icon " << i;
    EXPECT_DOUBLE_EQ(at->y, std::floor((mining::ui::AbstractSaveButton::rowHeight() - 16) * 0.5)) << "icon " << i;
    EXPECT_DOUBLE_EQ(at->width, 16);
  }
  // The shown icon's animation waits in the hover look, at its first frame.
  auto hoverLook = rt::as<platform::display::DisplayObjectContainer>(iconButtons[0]->hover);
  ASSERT_TRUE(hoverLook);
  rt::Ref<mining::ui::_SaveList::MyStaticPlayAnimation> anim;
  for (int32_t i = 0; i < hoverLook->get_numChildren(); ++i)
    if (auto a = rt::as<mining::ui::_SaveList::MyStaticPlayAnimation>(hoverLook->getChildAt(i))) anim = a;
  ASSERT_TRUE(anim);
  frame(5);
  EXPECT_DOUBLE_EQ(anim->frame, 0);
  iconButtons[0]->onHover(true);
  frame(5);
  EXPECT_GT(anim->frame, 0);
  iconButtons[0]->onHover(false);
  frame(1);
  EXPECT_DOUBLE_EQ(anim->frame, 0);
}

// A list built before it joins the stage (as the title screen builds the
// continue list) still dresses its previews when it gets there: the button
// keeps the header's player alive, which the preview holds only weakly.
TEST_F(SaveSlotListTest, APreviewBuiltOffStageStillHasItsPlayerOnStage) {
  store(0, save(10));
  auto l = BaseSaveList::make<RecordingList>(true);
  rt::collectCycles();
  rt::collectCycles();
  show(l);
  auto button = cells<CloudSaveButton>(l).at(0);
  rt::Ref<mining::renderer::StaticPlayerRenderer> preview;
  for (int32_t i = 0; i < button->inner->get_numChildren(); ++i)
    if (auto r = rt::as<mining::renderer::StaticPlayerRenderer>(button->inner->getChildAt(i))) preview = r;
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->get_player());
  EXPECT_EQ(rt::Ref<rt::Object>(preview->get_player()), button->previewPlayer);
}

TEST_F(SaveSlotListTest, AListWithoutButtonsHasOneColumnAndNoIconRenderers) {
  auto l = show(BaseSaveList::make<RecordingList>(false));
  EXPECT_FALSE(l->exportRenderer);
  EXPECT_FALSE(l->deleteRenderer);
  EXPECT_EQ(l->list->cols, 1);
  EXPECT_EQ(cells<CloudSaveButton>(l).size(), 10u);
  EXPECT_TRUE(icons(l).empty());
  EXPECT_EQ(l->addAll(), 10);
}

TEST_F(SaveSlotListTest, NoListedSlotRunsAddEmptyAtBuildAndOnEveryUpdate) {
  auto l = rt::make<RecordingList>(true);
  l->only = 0;
  l->build();
  EXPECT_EQ(l->empties, 1);
  l->update();
  EXPECT_EQ(l->empties, 2);
  EXPECT_TRUE(cells<CloudSaveButton>(l).empty());
}

TEST_F(SaveSlotListTest, UpdateClampsTheScrollWhenFewerRowsRemain) {
  auto l = show(BaseSaveList::make<RecordingList>(true));
  l->list->updateScroll(l->list->maxScroll());
  const double bottom = l->list->scrollPosition();
  EXPECT_GT(bottom, 0);
  l->update();
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), bottom);
  l->only = 6;
  l->update();
  EXPECT_EQ(cells<CloudSaveButton>(l).size(), 6u);
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), std::max(0.0, l->list->contentHeight() - l->list->viewportHeight));
  l->only = 1;
  l->update();
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), 0);
}

TEST_F(SaveSlotListTest, ChoicesAndHoversReachTheListAndDisabledSlotsDimButStillReport) {
  auto l = BaseSaveList::make<RecordingList>(false);
  l->disabled = 3;
  l->update();
  auto buttons = cells<CloudSaveButton>(l);
  EXPECT_DOUBLE_EQ(buttons[3]->inner->get_alpha(), 0.5);
  EXPECT_DOUBLE_EQ(buttons[2]->inner->get_alpha(), 1);
  buttons[3]->onClick();
  buttons[2]->onHover(true);
  buttons[2]->onHover(false);
  buttons[4]->onHover(true);
  EXPECT_EQ(l->chosen, (std::vector<int>{3}));
  EXPECT_EQ(l->hovered, (std::vector<int>{2, -1, 4}));
}

TEST_F(SaveSlotListTest, ASlotBeingSynchronisedIsDimmedAndCannotBeChosen) {
  CloudSaves::get()->enqueue(rt::String("download_save.php?slot=5"), nullptr);  // queued, not sent
  auto l = BaseSaveList::make<RecordingList>(false);
  auto buttons = cells<CloudSaveButton>(l);
  EXPECT_DOUBLE_EQ(buttons[5]->inner->get_alpha(), 0.5);
  buttons[5]->onClick();
  buttons[6]->onClick();
  EXPECT_EQ(l->chosen, (std::vector<int>{6}));
}

TEST_F(SaveSlotListTest, TheBaseListRefusesChoicesItDoesNotKnow) {
  auto l = BaseSaveList::make<BaseSaveList>(Main::getContainer(), nullptr, false);
  EXPECT_THROW(l->onSelect(rt::Dynamic(0)), rt::Throw);
}

TEST_F(SaveSlotListTest, DeletingAsksOnceAndOnlyYesDeletes) {
  store(1, save(10));
  auto l = show(BaseSaveList::make<RecordingList>(true));
  auto del = icons(l)[3];  // slot 1's delete button
  del->onClick();
  frame(12);
  auto prompts = minetest::windowsOnLevel2<mining::ui::Prompt>();
  ASSERT_EQ(prompts.size(), 1u);
  prompts[0]->decline();
  frame(12);
  EXPECT_TRUE(AdvApp::saves->exists(rt::String("slot1")));
  icons(l)[3]->onClick();
  frame(12);
  prompts = minetest::windowsOnLevel2<mining::ui::Prompt>();
  ASSERT_EQ(prompts.size(), 1u);
  prompts[0]->accept();
  frame(12);
  EXPECT_FALSE(AdvApp::saves->exists(rt::String("slot1")));
  // The list stays open and shows the slot empty, its icons hidden.
  EXPECT_TRUE(l->parentRaw());
  EXPECT_EQ(texts(cells<CloudSaveButton>(l)[1]->inner), (std::vector<std::string>{common("empty_slot")}));
  EXPECT_EQ(icons(l)[3]->get_numChildren(),
            BaseSaveList::createIconButton(0, 0, rt::String(), nullptr, true)->get_numChildren());
  // The delete button of an empty slot asks nothing.
  icons(l)[5]->onClick();
  frame(12);
  EXPECT_TRUE(minetest::windowsOnLevel2<mining::ui::Prompt>().empty());
}

TEST_F(SaveSlotListTest, ExportWritesTheSlotsTextToTheChosenFile) {
  store(3, save(5));
  const std::string text = Main::exportSlot(rt::String("slot3")).std();
  struct Case {
    std::string chosen, written;
  } cases[] = {{"a", "a.csav"}, {"b.csav", "b.csav"}, {"c.CSAV", "c.CSAV"}};
  for (const Case& c : cases) {
    dialogs->answerPath((dir / c.chosen).string());
    mining::ui::Options::saveFile(3);
    EXPECT_EQ(read(dir / c.written), text) << c.chosen;
  }
  // A file chosen in the dialog is replaced, and nothing is left beside it.
  std::ofstream(dir / "d.csav") << "old";
  dialogs->answerPath((dir / "d.csav").string());
  mining::ui::Options::saveFile(3);
  EXPECT_EQ(read(dir / "d.csav"), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
  ASSERT_FALSE(dialogs->requests.empty());
  const auto r = dialogs->requests.back();
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title.std(), options("file_export"));
  EXPECT_EQ(r.defaultName.std(), "*.csav");
  EXPECT_EQ(r.filter.descriptions, (std::vector<std::string>{"Cragmere Save Files (*.csav)"}));
  EXPECT_EQ(r.filter.extensions, (std::vector<std::string>{"*.csav"}));
  // Each written export says where it went.
  EXPECT_EQ(dialogueTexts(), (std::vector<std::string>{exported(dir / "a.csav"), exported(dir / "b.csav"),
                                                        exported(dir / "c.CSAV"), exported(dir / "d.csav")}));
  EXPECT_NE(options("export_done").find("{file}"), std::string::npos);
}

TEST_F(SaveSlotListTest, ANameWhoseSuffixedFileExistsIsAskedAboutAgainBeforeItIsReplaced) {
  store(3, save(5));
  const std::string text = Main::exportSlot(rt::String("slot3")).std();
  std::ofstream(dir / "e.csav") << "old";
  // "e" would become the existing "e.csav", which the dialog did not ask about: it is shown again with that name.
  dialogs->answerPath((dir / "e").string());
  dialogs->answerCancel();
  mining::ui::Options::saveFile(3);
  ASSERT_EQ(dialogs->requests.size(), 2u);
  EXPECT_EQ(dialogs->requests[1].defaultName.std(), (dir / "e.csav").string());
  EXPECT_EQ(read(dir / "e.csav"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "e"));
  // Confirmed the second time: replaced.
  dialogs->answerPath((dir / "e").string());
  dialogs->answerPath((dir / "e.csav").string());
  mining::ui::Options::saveFile(3);
  EXPECT_EQ(read(dir / "e.csav"), text);
  // Given bare three times, the name keeps its suffix (the import's filter shows only such files): replaced.
  std::ofstream(dir / "e.csav") << "old";
  dialogs->answerPath((dir / "e").string());
  dialogs->answerPath((dir / "e").string());
  dialogs->answerPath((dir / "e").string());
  mining::ui::Options::saveFile(3);
  EXPECT_FALSE(std::filesystem::exists(dir / "e"));
  EXPECT_EQ(read(dir / "e.csav"), text);
  EXPECT_EQ(dialogs->requests.size(), 7u);
  EXPECT_EQ(dialogueTexts(), (std::vector<std::string>(2, exported(dir / "e.csav"))));
}

// A path holding "[" shows as it is in the message (it opens no markup tag).
TEST_F(SaveSlotListTest, TheExportMessageShowsThePathAsItIs) {
  store(3, save(5));
  dialogs->answerPath((dir / "[b]old").string());
  mining::ui::Options::saveFile(3);
  EXPECT_TRUE(std::filesystem::exists(dir / "[b]old.csav"));
  EXPECT_EQ(dialogueTexts(), (std::vector<std::string>{exported(dir / "[[b]old.csav")}));
}

TEST_F(SaveSlotListTest, ExportFailuresTellThePlayerAndCancelSaysNothing) {
  store(3, save(5));
  // Empty slot: the message, no dialog.
  mining::ui::Options::saveFile(4);
  EXPECT_TRUE(dialogs->requests.empty());
  EXPECT_EQ(dialogueTexts().size(), 1u);
  // Cancelled: nothing.
  dialogs->answerCancel();
  mining::ui::Options::saveFile(3);
  EXPECT_EQ(dialogueTexts().size(), 1u);
  // The dialog fails, and the write fails (a folder that does not exist).
  dialogs->answerFail("no dialog");
  mining::ui::Options::saveFile(3);
  dialogs->answerPath((dir / "missing" / "x").string());
  mining::ui::Options::saveFile(3);
  auto shown = dialogueTexts();
  ASSERT_EQ(shown.size(), 3u);
  for (const auto& t : shown) EXPECT_EQ(t, options("export_fail"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(SaveSlotListTest, FullScreenIsLeftForTheDialogAndRestoredOnEveryWayOut) {
  store(3, save(5));
  auto stage = platform::Lib::stage();
  std::vector<std::string> during;
  dialogs->onShow = [&](const platform::FileDialogs::Request&) { during.push_back(stage->get_displayState().std()); };
  for (int outcome = 0; outcome < 3; ++outcome) {
    stage->set_displayState(rt::String(platform::display::Stage::FULL_SCREEN_INTERACTIVE));
    if (outcome == 0) dialogs->answerPath((dir / "f").string());
    if (outcome == 1) dialogs->answerCancel();
    if (outcome == 2) dialogs->answerFail("broken");
    mining::ui::Options::saveFile(3);
    EXPECT_EQ(stage->get_displayState().std(), platform::display::Stage::FULL_SCREEN_INTERACTIVE) << outcome;
  }
  EXPECT_EQ(during, (std::vector<std::string>(3, platform::display::Stage::NORMAL)));
  stage->set_displayState(rt::String(platform::display::Stage::NORMAL));
  dialogs->answerCancel();
  mining::ui::Options::saveFile(3);
  EXPECT_EQ(stage->get_displayState().std(), platform::display::Stage::NORMAL);
}

TEST_F(SaveSlotListTest, TheExportListOffersReadableSlotsAndClosesAfterEveryChoice) {
  store(0, save(5));
  storeDamaged(1);
  CloudSaves::get()->enqueue(rt::String("download_save.php?slot=0"), nullptr);  // queued, not sent
  auto l = show(BaseSaveList::make<ExportList>(rt::Ref<rt::Object>(Main::getContainer())));
  auto buttons = cells<CloudSaveButton>(l);
  EXPECT_DOUBLE_EQ(buttons[0]->inner->get_alpha(), 0.5);  // syncing
  EXPECT_DOUBLE_EQ(buttons[1]->inner->get_alpha(), 0.5);  // damaged
  EXPECT_DOUBLE_EQ(buttons[2]->inner->get_alpha(), 0.5);  // empty
  EXPECT_TRUE(icons(l).empty());

  CloudSaves::instance = nullptr;
  dialogs->answerPath((dir / "out").string());
  cells<CloudSaveButton>(l)[0]->onClick();
  frame(12);
  EXPECT_EQ(read(dir / "out.csav"), Main::exportSlot(rt::String("slot0")).std());
  EXPECT_FALSE(l->parentRaw());

  // A damaged slot: no dialog, the player is told, the list closes.
  auto again = show(BaseSaveList::make<ExportList>(rt::Ref<rt::Object>(Main::getContainer())));
  cells<CloudSaveButton>(again)[1]->onClick();
  frame(12);
  EXPECT_EQ(dialogs->requests.size(), 1u);
  EXPECT_EQ(dialogueTexts(), (std::vector<std::string>{exported(dir / "out.csav"), common("save_corrupt")}));
  EXPECT_FALSE(again->parentRaw());
}

// The log lines written while it lives.
class LogLines {
 public:
  LogLines() : before_(rt::Trace::setFunction(&record)) { lines().clear(); }
  ~LogLines() { rt::Trace::setFunction(before_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  static std::vector<std::string>& lines() {
    static std::vector<std::string> all;
    return all;
  }

 private:
  static void record(const rt::Dynamic& v, const rt::PosInfos& pos) {
    lines().push_back(rt::Trace::format(v, pos).std());
  }
  rt::TraceFn before_;
};

// A file that does not import is told to the player with "import_fail" and
// to the log in one plain line naming the file and why: no stack, no raw
// bytes, whatever the file holds (bad Base64, a cut export, a save that
// names a definition in raw bytes).
TEST_F(SaveSlotListTest, ABadImportWritesOnePlainLogLinePerFile) {
  store(0, save(5));
  const std::string good = Main::exportSlot(rt::String("slot0")).std();
  mining::test::SaveShape odd;
  odd.realPlayers = true;
  const std::string raw = std::string("\x00\x00\x01\x1b[2J", 7) + std::string(900, '\xff');
  odd.location = raw;
  odd.areas = {{raw, std::string("Cave")}};
  // A cut save whose player stands in an area named in raw bytes.
  const rt::Ref<rt::io::Bytes> oddBytes = mining::test::SaveWriter::write(odd);
  const std::string named = rt::io::Base64::encode(oddBytes->sub(0, oddBytes->length() - 4)).std();
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {{"junk.csav", "no export in here"},
               {"binary.csav", std::string("\x00\x01\xfe\xff\x1b[31m", 9)},
               {"cut.csav", good.substr(0, good.size() / 8 * 4)},
               {"named.csav", named},
               {"line\nbreak.csav", "QUJD"}};
  for (const Case& c : cases) {
    std::ofstream(dir / c.file, std::ios::binary) << c.text;
    dialogs->answerPath((dir / c.file).string());
    std::vector<std::string> lines;
    {
      LogLines log;
      mining::ui::Options::selectImport();
      lines = LogLines::lines();
    }
    EXPECT_EQ(dialogueTexts(), std::vector<std::string>{options("import_fail")}) << c.file;
    for (const auto& d : minetest::windowsOnLevel2<mining::ui::DialogueBox>()) d->get_parent()->removeChild(d);
    ASSERT_EQ(lines.size(), 1u) << c.file << ": " << testing::PrintToString(lines);
    const std::string& line = lines[0];
    EXPECT_NE(line.find("Warning: " + (dir / "").string()), std::string::npos) << line;
    EXPECT_NE(line.find(" was not imported: "), std::string::npos) << line;
    EXPECT_LT(line.size(), 400u) << line;
    for (char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == '\x7f') << line;
  }
}

TEST_F(SaveSlotListTest, ImportStoresIntoAnEmptySlotAtOnceAndAsksBeforeOverwriting) {
  store(0, save(5));
  rt::Ref<rt::Anon> imported = Main::importSlot(Main::exportSlot(rt::String("slot0")));
  ASSERT_TRUE(imported);
  auto bytes = imported->get(rt::Atom("data")).as<rt::io::Bytes>();
  auto header = imported->get(rt::Atom("header")).as<rt::Anon>();
  store(1, save(99, "Old"));
  auto old = AdvApp::saves->get(rt::String("slot1"));
  auto l = show(BaseSaveList::make<ImportList>(rt::Ref<rt::Object>(Main::getContainer()), bytes, header));
  EXPECT_EQ(texts(l).size(), 0u);

  // A used slot: declining keeps the old save and the list open.
  cells<CloudSaveButton>(l)[1]->onClick();
  frame(12);
  auto prompts = minetest::windowsOnLevel2<mining::ui::Prompt>();
  ASSERT_EQ(prompts.size(), 1u);
  prompts[0]->decline();
  frame(12);
  EXPECT_TRUE(AdvApp::saves->get(rt::String("slot1")) == old);
  EXPECT_TRUE(l->parentRaw());

  // An empty slot: no prompt, the import is stored at once.
  cells<CloudSaveButton>(l)[4]->onClick();
  EXPECT_TRUE(minetest::windowsOnLevel2<mining::ui::Prompt>().empty());
  EXPECT_TRUE(AdvApp::saves->get(rt::String("slot4")).as<rt::io::Bytes>() == bytes);
}

TEST_F(SaveSlotListTest, AListOfTenPreviewsLeavesNothingAliveOnceClosed) {
  for (int i = 0; i < 10; ++i) store(i, save(100 * i));
  testsupport::expectNoLiveGrowth([&] {
    orvexfl::DeveloperConsole::clear();
    auto l = BaseSaveList::make<RecordingList>(true);
    Main::getContainer()->addDisplay(l, 2);
    frame(12);
    EXPECT_EQ(cells<CloudSaveButton>(l).size(), 10u);
    l->close();
    frame(20);
    l = nullptr;
    rt::collectCycles();
    orvexfl::DeveloperConsole::clear();
  }, 3, 6);
}

}  // namespace savelisttest
