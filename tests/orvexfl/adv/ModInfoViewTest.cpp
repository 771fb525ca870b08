// The scripts' view of a mod description: it reads through, refuses every
// write and charges its copies to the run's budget.
#include <gtest/gtest.h>

#include <string>

#include "ModTestSupport.hpp"
#include "orvexfl/adv/ModInfoView.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace {

using orvexfl::adv::ModInfo;
using orvexfl::adv::ModInfoView;
using rt::Dynamic;
using rt::String;

// Checks the read-only view that stands between scripts and a mod description. Reads by name reach
// the live description, writes by name throw, and lists and XML come out as copies, so changing
// them leaves the description alone. Because each copy costs work, the last test repeats one under
// a run budget until the limit stops it.
class ModInfoViewTest : public modtest::ModTest {
 protected:
  rt::Ref<ModInfo> read(const std::string& text) {
    useRoots({scratch()});
    return rt::make<ModInfo>(String(write("m/mod.xml", text)));
  }
};

TEST_F(ModInfoViewTest, ReadsThroughAndRefusesEveryWrite) {
  rt::Ref<ModInfo> mod = read("<mod><name>Pack</name><tag>a</tag><init><set id='x' value='1'/></init></mod>");
  const Dynamic view = ModInfoView::of(mod);
  EXPECT_EQ(ModInfoView::of(mod).object(), view.object());  // one live view
  EXPECT_TRUE(ModInfoView::of(nullptr).isNull());
  mod->enabled = true;  // the loader's own change shows
  EXPECT_TRUE(rt::Reflect::field(view, "enabled").toBool());
  EXPECT_EQ(rt::Reflect::field(view, "path").toString().std(), scratch() + "/m/");
  for (const char* name : {"name", "description", "steamDescription", "author", "version", "init", "path", "error",
                           "enabled", "website", "disableWarning", "versionCheck", "requires", "load_after", "tags"}) {
    SCOPED_TRACE(name);
    try {
      rt::Reflect::setField(view, name, Dynamic(String("/")));
      // Reached only when no exception came. ADD_FAILURE() records the failure without throwing,
      // so the loop goes on to the remaining names.
      ADD_FAILURE() << "the write went through";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), std::string("Invalid field:") + name);
    }
  }
  EXPECT_EQ(mod->name.std(), "Pack");
  EXPECT_EQ(mod->path.std(), scratch() + "/m/");
  // The copies change nothing of the description.
  rt::Reflect::field(view, "tags").as<rt::Array<String>>()->push(String("b"));
  rt::Reflect::field(view, "init").as<rt::Xml>()->set(String("multiplayerSync"), String("false"));
  EXPECT_EQ(mod->tags->length(), 1);
  EXPECT_TRUE(mod->multiplayerSync());
}

TEST_F(ModInfoViewTest, CopiesOfALargeBlockMeetTheRunsBudget) {
  std::string block;
  for (int i = 0; i < 2000; ++i) block += "<set id='v" + std::to_string(i) + "' value='1'/>";
  rt::Ref<ModInfo> mod = read("<mod><name>Big</name><init>" + block + "</init></mod>");
  // Parsing and wrapping happen before the budget is in use, so only the reads below are charged.
  rt::Ref<ModInfoView> view = rt::make<ModInfoView>(mod);
  rt::RunBudget budget(100000, -1);
  rt::RunBudget::Use use(&budget);
  int reads = 0;
  auto readMany = [&] {
    // reads lives outside the lambda and grows only after a copy succeeds, so after the throw it
    // holds the number of completed copies. At one unit per set element, for example, 100000 /
    // 2000 would allow about 50, below the bound of 100.
    for (; reads < 1000; ++reads) view->get_init();
  };
  EXPECT_THROW(readMany(), rt::LimitExceeded);
  EXPECT_LT(reads, 100);
}

}  // namespace
