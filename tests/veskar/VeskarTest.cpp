// The bridge veskar, loaded by the program's own native-extension loader and
// called with the game's values, against this build's mod-service library
// (scripted and read back through its test interface).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mining/mods/Veskar.hpp"
#include "modio/modio_test.h"
#include "platform/ndll/HostValues.hpp"
#include "platform/ndll/Loader.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "support/ThrownText.hpp"

namespace {

namespace fs = std::filesystem;
using rt::Dynamic;

// Loads the veskar primitives by name and argument count and checks which service calls they make,
// how answers and notices come back as game values, and what is left on disk. A primitive such as
// veskarSubscribeToMod only starts a request; its callback runs later, inside process(), as do the
// listeners. The modioTest functions supply the answers and return the log of service calls. The
// service and the listeners outlive a single test, so SetUp resets and initialises them in a new
// folder, and tests that need another folder or a script initialise again.
Dynamic prim(const char* base, int n) {
  return platform::ndll::Loader::load(mining::mods::Veskar::ndll_name, rt::String(base), n);
}
// rt::Args only points into the vector, which is taken by value and so lives until the primitive
// returns.
Dynamic call(const char* base, int n, std::vector<Dynamic> args) {
  return rt::callFunction(prim(base, n), rt::Args(args.data(), args.size()));
}
Dynamic text(const char* s) { return Dynamic(rt::String(s)); }
// The argument count matters: the bridge compares it with what the callback will be given, 1 for a
// bare response and 2 for a response with data. A count of -1 fits either.
Dynamic fn(int arity, std::function<void(rt::Args)> body = {}) {
  return Dynamic(rt::nativeFunction(
      [body](rt::Args a) {
        // The default body is empty, and calling an empty std::function would throw.
        if (body) body(a);
        return Dynamic();
      },
      arity));
}
Dynamic texts(std::initializer_list<const char*> items) {
  auto a = rt::make<rt::DynArray>();
  for (const char* s : items) a->push(text(s));
  return Dynamic(a);
}
// The field names of an anonymous object, in the order the game enumerates them.
std::string keys(const Dynamic& v) {
  // Another kind of value gives a text no record can produce, so a wrong type shows up in the
  // comparison instead of crashing on null.
  auto o = v.as<rt::Anon>();
  if (!o) return "(no object)";
  std::string out;
  for (auto& [name, value] : o->entries()) out += (out.empty() ? "" : ",") + std::string(name.view());
  return out;
}
// A file that cannot be opened reads as an empty text, so a missing log fails on its contents.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string log() { return modioTestLog(); }
// The object handed to the service along with a request begins with the request's id; the index
// counts the requests still waiting.
int32_t pendingId(int index) { return *static_cast<int32_t*>(modioTestPendingObject(index)); }
// Runs the waiting callbacks before it returns. If one of them threw, its failure comes out of
// this call.
void process() { call("veskarProcess", 0, {}); }

class VeskarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modioTestReset();
    // The process id keeps test programs running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("veskar_test_" + std::to_string(::getpid()));
    // A run that was cut short may have left a folder under the same process id.
    fs::remove_all(root_);
    fs::create_directories(root_);
    call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("0123456789abcdef0123456789abcdef"),
                           text(root_.string().c_str())});
    // Initialising makes service calls of its own, which would otherwise open the first log a test
    // compares.
    modioTestClearLog();
  }
  // The handle count is checked after every test, so a primitive that leaves by an exception must
  // give its handles back as well.
  void TearDown() override {
    // Every handle a primitive call made was given back when it returned.
    EXPECT_EQ(platform::ndll::HostValues::handlesInUse(), 0u);
    modioTestReset();
    // remove_all() deletes a link and not what it points at. That matters here, because one test
    // puts a link to the root directory below this folder.
    fs::remove_all(root_);
  }
  fs::path root_;
};

// Every row runs one primitive and compares the whole service log, so an extra call or a changed
// order fails just as a lost call does.
TEST_F(VeskarTest, EachOperationMakesItsCallsWithTheGamesValuesConverted) {
  auto cb1 = fn(1), cb2 = fn(2);
  // The summary is empty, and three tags stand against a "tags_size" of 2, so neither a summary
  // call nor the tag "c" may appear in the log.
  auto full = rt::anon({{"logo_path", text("logo.png")}, {"name", text("Ore")}, {"summary", text("")},
                        {"visible", Dynamic(1)}, {"maturity_option", Dynamic(0)}, {"homepage", text("h")},
                        {"metadata", text("m")}, {"tags_size", Dynamic(2)}, {"tags", texts({"a", "", "c"})}});
  // Arguments of the wrong type are converted, not refused: the text "7" given as a mod id reaches
  // the service as -1, and the number 12345 given as a text arrives empty. A modfile's active flag
  // is sent as false even when the descriptor lacks it, while its absent texts send nothing.
  struct Case {
    const char* base;
    int n;
    std::vector<Dynamic> args;
    const char* calls;
  } cases[] = {
      {"veskarGetAllMods", 4, {Dynamic(1), Dynamic(10), Dynamic(0), cb2},
       "modioInitFilter\nmodioSetFilterLimit 10\nmodioSetFilterOffset 0\nmodioSetFilterSort \"rating\" false\n"
       "modioGetAllMods\n"},
      {"veskarGetAllMods", 4, {Dynamic(2), Dynamic(1), Dynamic(2), cb2},
       "modioInitFilter\nmodioSetFilterLimit 1\nmodioSetFilterOffset 2\nmodioSetFilterSort \"date_live\" false\n"
       "modioGetAllMods\n"},
      {"veskarGetAllMods", 4, {Dynamic(3), Dynamic(1), Dynamic(2), cb2},
       "modioInitFilter\nmodioSetFilterLimit 1\nmodioSetFilterOffset 2\nmodioSetFilterSort \"date_updated\" false\n"
       "modioGetAllMods\n"},
      // Sort codes without a field; numbers that are not integers reach the service as -1.
      {"veskarGetAllMods", 4, {Dynamic(0), text("10"), Dynamic(2.5), cb2},
       "modioInitFilter\nmodioSetFilterLimit -1\nmodioSetFilterOffset -1\nmodioGetAllMods\n"},
      {"veskarGetAllMods", 4, {Dynamic(4), Dynamic(5), Dynamic(), cb2},
       "modioInitFilter\nmodioSetFilterLimit 5\nmodioSetFilterOffset -1\nmodioGetAllMods\n"},
      {"veskarEmailRequest", 2, {text("a@b.c"), cb1}, "modioEmailRequest \"a@b.c\"\n"},
      {"veskarEmailExchange", 2, {Dynamic(12345), cb1}, "modioEmailExchange \"\"\n"},
      {"veskarGalaxyAuth", 2, {text("t"), cb1}, "modioGalaxyAuth \"t\"\n"},
      {"veskarSteamAuthEncoded", 2, {text("s"), cb1}, "modioGalaxyAuth \"s\"\n"},
      {"veskarLinkExternalAccount", 4, {Dynamic(2), text("sid"), text("e@f"), cb1},
       "modioLinkExternalAccount 2 \"sid\" \"e@f\"\n"},
      {"veskarGetAuthenticatedUser", 1, {cb2}, "modioGetAuthenticatedUser\n"},
      {"veskarGetUserSubscriptions", 1, {cb2}, "modioInitFilter\nmodioGetUserSubscriptions\n"},
      {"veskarSubscribeToMod", 2, {Dynamic(5), cb2}, "modioSubscribeToMod 5\n"},
      {"veskarUnsubscribeFromMod", 2, {Dynamic(5), cb1}, "modioUnsubscribeFromMod 5\n"},
      {"veskarDownloadMod", 1, {Dynamic(7)}, "modioDownloadMod 7\n"},
      {"veskarUninstallMod", 1, {text("7")}, "modioUninstallMod -1\n"},
      {"veskarPauseDownloads", 0, {}, "modioPauseDownloads\n"},
      {"veskarPrioritizeDownload", 1, {Dynamic(9)}, "modioPauseDownloads\n"},
      {"veskarResumeDownloads", 0, {}, "modioResumeDownloads\n"},
      {"veskarLogout", 0, {}, "modioLogout\n"},
      {"veskarInstallDownloadedMods", 0, {}, "modioInstallDownloadedMods\n"},
      {"veskarGetModState", 1, {Dynamic(3)}, "modioGetModState 3\n"},
      {"veskarGetInstalledMods", 0, {}, "modioGetAllInstalledModsCount\nmodioGetAllInstalledMods\n"},
      {"veskarGetModDownloadQueue", 0, {}, "modioGetModDownloadQueueCount\nmodioGetModDownloadQueue\n"},
      {"veskarGetModfileUploadQueue", 0, {}, "modioGetModfileUploadQueueCount\nmodioGetModfileUploadQueue\n"},
      {"veskarSetDownloadListener", 1, {cb2}, ""},
      // Only the first "tags_size" tags, empty ones included; empty texts and -1 set nothing.
      {"veskarAddMod", 2, {Dynamic(full), cb2},
       "modioInitModCreator\nmodioSetModCreatorLogoPath \"logo.png\"\nmodioSetModCreatorName \"Ore\"\n"
       "modioSetModCreatorVisible 1\nmodioSetModCreatorMaturityOption 0\nmodioSetModCreatorHomepageURL \"h\"\n"
       "modioSetModCreatorMetadataBlob \"m\"\nmodioAddModCreatorTag \"a\"\nmodioAddModCreatorTag \"\"\nmodioAddMod\n"},
      // A "tags_size" past the list's end reads the tags there are; none without "tags_size".
      {"veskarAddMod", 2, {Dynamic(rt::anon({{"tags_size", Dynamic(5)}, {"tags", texts({"x", "y"})}})), cb2},
       "modioInitModCreator\nmodioAddModCreatorTag \"x\"\nmodioAddModCreatorTag \"y\"\nmodioAddMod\n"},
      {"veskarAddMod", 2, {Dynamic(rt::anon({{"name", Dynamic(3)}, {"tags", texts({"x"})}})), cb2},
       "modioInitModCreator\nmodioAddMod\n"},
      {"veskarEditMod", 3,
       {Dynamic(8), Dynamic(rt::anon({{"visible", Dynamic(0)}, {"status", Dynamic(1)}, {"name", text("N")},
                                      {"summary", text("S")}, {"metadata", text("M")}})),
        cb2},
       "modioInitModEditor\nmodioSetModEditorVisible 0\nmodioSetModEditorName \"N\"\n"
       "modioSetModEditorSummary \"S\"\nmodioSetModEditorMetadataBlob \"M\"\nmodioEditMod 8\n"},
      {"veskarAddModfile", 2, {Dynamic(8), Dynamic(rt::anon({{"path", text("p")}, {"filehash", text("f")}}))},
       "modioInitModfileCreator\nmodioSetModfileCreatorPath \"p\"\nmodioSetModfileCreatorActive false\n"
       "modioSetModfileCreatorFilehash \"f\"\nmodioAddModfile 8\n"},
      {"veskarAddModfile", 2,
       {Dynamic(8), Dynamic(rt::anon({{"version", text("1.2")}, {"changelog", text("c")}, {"active", Dynamic(true)}}))},
       "modioInitModfileCreator\nmodioSetModfileCreatorVersion \"1.2\"\nmodioSetModfileCreatorChangelog \"c\"\n"
       "modioSetModfileCreatorActive true\nmodioAddModfile 8\n"},
  };
  for (const Case& c : cases) {
    modioTestClearLog();
    // Nothing here calls process(), so the requests only pile up and no callback runs.
    call(c.base, c.n, c.args);
    EXPECT_EQ(log(), c.calls) << c.base;
  }
  modioTestClearLog();
  EXPECT_EQ(call("veskarIsLoggedIn", 0, {}).toBool(), false);
  // The primitive asks the service on each call, so the change shows without a new initialisation.
  modioTestSetLoggedIn(true);
  EXPECT_EQ(call("veskarIsLoggedIn", 0, {}).toBool(), true);
  modioTestSetModState(3, 8);
  EXPECT_EQ(call("veskarGetModState", 1, {Dynamic(3)}).toInt(), 8);
}

TEST_F(VeskarTest, InitialisingRegistersTheListenersAndPassesNullForAnEmptyRoot) {
  // The working folder belongs to the whole process. It is put back at the end, since the
  // temporary one lies inside the folder TearDown deletes.
  fs::path before = fs::current_path();
  fs::create_directories(root_ / "work");
  fs::current_path(root_ / "work");
  modioTestClearLog();
  call("veskarInit", 4, {Dynamic(0), Dynamic(7), text("k"), text("")});
  // The three service listeners are registered before modioInit, and the empty root arrives as
  // null instead of an empty text.
  EXPECT_EQ(log(),
            "modioSetDownloadListener\nmodioSetUploadListener\nmodioSetEventListener\n"
            "modioInit 0 7 false true \"k\" null\n");
  // With an empty root the log is the working folder's.
  EXPECT_EQ(readFile(root_ / "work" / ".modio" / "log"), "[wrapper] [LOG] Wrapper v0.6.4 initialized\n");
  fs::current_path(before);
}

TEST_F(VeskarTest, CompletionsReachTheirOwnCallbacksInTheOrderTheServiceAnswers) {
  std::vector<std::string> seen;
  ModioTestAnswer first{};
  first.code = 200;
  modioTestSetAnswer("modioUnsubscribeFromMod", &first);
  // The callback refers to `seen` by reference, so it may only run while this function does.
  call("veskarUnsubscribeFromMod", 2, {Dynamic(1), fn(1, [&](rt::Args a) {
                                         seen.push_back("first " + std::to_string(a[0].as<rt::Anon>()->get("code").toInt()));
                                       })});
  ModioTestAnswer second{};
  second.code = 404;
  // The first request took its answer when it started, so scripting a new one leaves its 200
  // alone.
  modioTestSetAnswer("modioUnsubscribeFromMod", &second);
  call("veskarUnsubscribeFromMod", 2, {Dynamic(2), fn(1, [&](rt::Args a) {
                                         seen.push_back("second " + std::to_string(a[0].as<rt::Anon>()->get("code").toInt()));
                                       })});
  ASSERT_EQ(modioTestPendingCount(), 2);
  int32_t id = pendingId(0);
  // Ids count up by one with each request, and the answers find their callbacks through them.
  EXPECT_EQ(pendingId(1), id + 1);
  EXPECT_TRUE(seen.empty());  // nothing before the processing call
  // The second request is answered first. Matching callbacks by age instead of id would give
  // "first 404".
  const int32_t reversed[] = {1, 0};
  modioTestSetDeliveryOrder(reversed, 2);
  process();
  EXPECT_EQ(seen, (std::vector<std::string>{"second 404", "first 200"}));
  process();
  EXPECT_EQ(seen.size(), 2u);  // each answer once

  // A callback of the wrong argument count fails when the request starts, and uses up its id.
  modioTestClearLog();
  // failure() returns the text that was thrown, and rfind() with position 0 tests only whether it
  // begins with the given words.
  EXPECT_EQ(testsupport::failure([] { call("veskarEmailRequest", 2, {text("a"), fn(2)}); }).rfind("Bad function", 0),
            0u);
  EXPECT_EQ(testsupport::failure([] { call("veskarGetAuthenticatedUser", 1, {text("not a function")}); })
                .rfind("Bad function", 0),
            0u);
  // The callback is checked before anything reaches the service, so a refused one leaves no trace
  // in its log.
  EXPECT_EQ(log(), "");
  // A descriptor that is no object: "No object found", no id, no call.
  testing::internal::CaptureStdout();
  // A wrong descriptor is handled more gently than a wrong callback: the primitive prints a line
  // and returns null, and nothing is thrown.
  EXPECT_TRUE(call("veskarAddMod", 2, {Dynamic(5), fn(2)}).isNull());
  EXPECT_TRUE(call("veskarEditMod", 3, {Dynamic(5), text("x"), fn(2)}).isNull());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No object found\nNo object found\n");
  EXPECT_EQ(log(), "");
  call("veskarGetUserSubscriptions", 1, {fn(-1)});  // any argument count passes
  ASSERT_EQ(modioTestPendingCount(), 1);
  // The first two requests had id and id + 1, and the two refused callbacks used up id + 2 and id
  // + 3. The two calls without an object took none, which leaves id + 4 for this one.
  EXPECT_EQ(pendingId(0), id + 4);
}

TEST_F(VeskarTest, ACallMadeFromACompletionIsAnsweredAtALaterProcessCall) {
  std::string user;
  // Starts a second request while the service is still delivering the first one's answer.
  call("veskarEmailExchange", 2, {text("code"), fn(1, [&](rt::Args) {
                                    call("veskarGetAuthenticatedUser", 1, {fn(2, [&](rt::Args a) {
                                           user = a[1].as<rt::Anon>()->get("username").toString().std();
                                         })});
                                  })});
  process();
  // The nested request was only queued. Had the same processing call gone on to answer it, the
  // name would be set already.
  EXPECT_EQ(user, "");
  EXPECT_EQ(modioTestPendingCount(), 1);
  process();
  EXPECT_EQ(user, "Player");
}

TEST_F(VeskarTest, ListenersAreTheLastOneSetAndAreCheckedAgainWhenANoticeArrives) {
  std::vector<std::string> seen;
  // Before any listener: logged, nothing called.
  modioTestQueueDownload(200, 3);
  process();
  call("veskarSetDownloadListener", 1, {fn(2, [&](rt::Args) { seen.push_back("old"); })});
  // Replaces the listener set just before, so "old" must never turn up among the notices.
  call("veskarSetDownloadListener", 1, {fn(2, [&](rt::Args a) {
         seen.push_back("download " + std::to_string(a[0].toInt()) + " " + std::to_string(a[1].toInt()));
       })});
  call("veskarSetUploadListener", 1, {fn(-1, [&](rt::Args a) { seen.push_back("upload " + std::to_string(a[1].toInt())); })});
  // Setting the event listener prints a line to standard output, and the download and upload
  // listeners are set outside the capture.
  testing::internal::CaptureStdout();
  call("veskarSetEventListener", 1, {fn(2, [&](rt::Args a) {
         seen.push_back("events " + std::to_string(a[1].as<rt::DynArray>()->length()) + " " + keys(a[0]));
       })});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Event listener set\n");
  modioTestQueueDownload(200, 4);
  modioTestQueueUpload(500, 6);
  // A null list of length 0 still calls the listener, with an empty array.
  modioTestQueueEvents(200, nullptr, 0);
  ModioEvent event{11, 12, 13, 7, 99};
  modioTestQueueEvents(200, &event, 1);
  process();
  // Notices arrive in the order they were queued, across all three kinds.
  EXPECT_EQ(seen, (std::vector<std::string>{"download 200 4", "upload 6",
                                            "events 0 code,result_count,result_limit,result_offset,result_total,error",
                                            "events 1 code,result_count,result_limit,result_offset,result_total,error"}));
  // Both download notices are logged, the first of them from before any listener was set. Upload
  // and event notices add no line.
  EXPECT_EQ(readFile(root_ / ".modio" / "log"),
            "[wrapper] [LOG] Wrapper v0.6.4 initialized\n[wrapper] [LOG] Download listener called\n"
            "[wrapper] [LOG] Download listener called\n");

  // Initialising forgets the listeners.
  seen.clear();
  // The bridge is initialised again without a reset of the service, so it is this call that drops
  // the listeners.
  call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(root_.string().c_str())});
  modioTestQueueDownload(200, 4);
  process();
  EXPECT_TRUE(seen.empty());

  // A listener that fails its check when set leaves its new slot empty: the notice raises "Bad function" after
  // the processing call, and the log has it.
  EXPECT_EQ(testsupport::failure([] { call("veskarSetUploadListener", 1, {fn(1)}); }).rfind("Bad function", 0), 0u);
  // The earlier upload listener is gone as well: the refused one took its place and left nothing
  // to call.
  modioTestQueueUpload(200, 6);
  EXPECT_EQ(testsupport::failure([] { process(); }).rfind("Bad function", 0), 0u);
  EXPECT_NE(readFile(root_ / ".modio" / "log").find("[wrapper] [Error] Game callback failed: Bad function"),
            std::string::npos);
}

TEST_F(VeskarTest, WhatAGameCallbackThrowsIsLoggedAndThrownAfterTheServiceReturns) {
  std::vector<int> calls;
  call("veskarUnsubscribeFromMod", 2, {Dynamic(1), fn(1, [&](rt::Args) {
                                         calls.push_back(1);
                                         // The exception must not stop the service halfway through
                                         // its answers, so the bridge holds it until the
                                         // processing call is done.
                                         rt::throwString("first failure");
                                       })});
  call("veskarUnsubscribeFromMod", 2, {Dynamic(2), fn(1, [&](rt::Args) {
                                         calls.push_back(2);
                                         rt::throwString("second failure");
                                       })});
  call("veskarUnsubscribeFromMod", 2, {Dynamic(3), fn(1, [&](rt::Args) { calls.push_back(3); })});
  // With two failures only the first is thrown; the second can be found in the log alone.
  EXPECT_EQ(testsupport::failure([] { process(); }), "first failure");
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));  // every answer was delivered
  std::string lines = readFile(root_ / ".modio" / "log");
  EXPECT_NE(lines.find("[wrapper] [Error] Game callback failed: first failure\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[wrapper] [Error] Game callback failed: second failure\n"), std::string::npos) << lines;
  // failure() gives an empty text when nothing is thrown, so the held failure was cleared as it
  // was raised.
  EXPECT_EQ(testsupport::failure([] { process(); }), "");  // thrown once
}

TEST_F(VeskarTest, RecordsKeepTheServicesFieldOrderAndLeaveOutNullTexts) {
  // The service's structs hold plain char pointers, hence the casts; the literals behind them must
  // never be written to.
  ModioTag tags[] = {{5, const_cast<char*>("ore")}};
  // Zeroed first, so each text not set below is null and should be missing from the record the
  // game receives.
  ModioMod mod{};
  mod.id = 3;
  mod.name = const_cast<char*>("Deep Ore");
  mod.logo.thumb_320x180 = const_cast<char*>("t.png");
  mod.submitted_by.username = const_cast<char*>("tamsin");
  mod.modfile.download.binary_url = const_cast<char*>("u");
  mod.tags_array = tags;
  mod.tags_array_size = 1;
  const char* errors[] = {"one", "two", "three"};
  ModioTestAnswer answer{};
  answer.code = 422;
  answer.error_code = 422;
  answer.error_message = "bad";
  answer.errors = errors;
  answer.errors_size = 3;
  answer.mods = &mod;
  answer.mods_size = 1;
  modioTestSetAnswer("modioSubscribeToMod", &answer);
  // Kept outside the callbacks, because the values are examined after process() has returned.
  Dynamic response, got;
  call("veskarSubscribeToMod", 2, {Dynamic(3), fn(2, [&](rt::Args a) {
                                     response = a[0];
                                     got = a[1];
                                   })});
  Dynamic plain;
  // No answer is scripted for this request, so it shows what a plain success looks like.
  call("veskarGetAllMods", 4, {Dynamic(0), Dynamic(1), Dynamic(0), fn(2, [&](rt::Args a) { plain = a[0]; })});
  process();
  auto error = response.as<rt::Anon>()->get("error");
  EXPECT_EQ(keys(error), "code,message,error_ref,errors");
  auto list = error.as<rt::Anon>()->get("errors").as<rt::DynArray>();
  ASSERT_EQ(list->length(), 3);
  EXPECT_EQ(list->get(2).toString().std(), "three");
  // Success without messages: an error object all the same, no message, no entries.
  auto empty = plain.as<rt::Anon>()->get("error");
  // The null message leaves no field behind, whereas the list of errors is there even with nothing
  // in it.
  EXPECT_EQ(keys(empty), "code,error_ref,errors");
  EXPECT_EQ(empty.as<rt::Anon>()->get("errors").as<rt::DynArray>()->length(), 0);

  auto m = got.as<rt::Anon>();
  // Numbers are passed on even when they are 0, and null texts such as the summary are left out.
  // The remaining fields keep the order of the service's struct.
  EXPECT_EQ(keys(got), "id,game_id,status,visible,date_added,date_updated,date_live,name,logo,submitted_by,modfile,tags");
  // A nested record follows the same rule, so the logo has just the one text that was set.
  EXPECT_EQ(keys(m->get("logo")), "thumb_320x180");
  // The avatar is a record and not a text, so it stays although nothing in it was set.
  EXPECT_EQ(keys(m->get("submitted_by")), "id,date_online,username,avatar");
  EXPECT_EQ(keys(m->get("modfile")),
            "id,mod_id,virus_status,virus_positive,date_added,date_scanned,filesize,download,filehash");
  EXPECT_EQ(keys(m->get("modfile").as<rt::Anon>()->get("download")), "date_expires,binary_url");
  auto tagList = m->get("tags").as<rt::DynArray>();
  ASSERT_EQ(tagList->length(), 1);
  EXPECT_EQ(keys(tagList->get(0)), "date_added,name");

  // Lists copied out at once.
  ModioQueuedModDownload queued[2] = {};
  queued[0].state = 4;
  queued[0].current_progress = 3.7;
  queued[0].total_size = 5e12;
  queued[0].mod = mod;
  modioTestSetDownloadQueue(queued, 2);
  auto downloads = call("veskarGetModDownloadQueue", 0, {}).as<rt::DynArray>();
  ASSERT_EQ(downloads->length(), 2);
  auto d = downloads->get(0).as<rt::Anon>();
  EXPECT_EQ(keys(downloads->get(0)), "state,current_progress,total_size,url,path,mod");
  // The fraction is cut off and not rounded: 3.7 becomes 3.
  EXPECT_EQ(d->get("current_progress").toInt(), 3);
  // 5e12 does not fit 32 bits and stops at the largest value, where a plain conversion could give
  // any number.
  EXPECT_EQ(d->get("total_size").toInt(), 2147483647);
  // Queue entries treat null texts differently from mod records: the field stays and holds an
  // empty text.
  EXPECT_EQ(d->get("url").toString().std(), "");
  ModioQueuedModfileUpload uploads[1] = {{1, 2.0, 3.0, 77, const_cast<char*>("p")}};
  modioTestSetUploadQueue(uploads, 1);
  auto up = call("veskarGetModfileUploadQueue", 0, {}).as<rt::DynArray>();
  ASSERT_EQ(up->length(), 1);
  // Of an upload entry only the mod's id is handed to the game; progress, size and path are not.
  EXPECT_EQ(keys(up->get(0)), "mod_id");
  ModioInstalledMod installed{};
  installed.mod_id = 3;
  modioTestSetInstalledMods(&installed, 1);
  auto inst = call("veskarGetInstalledMods", 0, {}).as<rt::DynArray>();
  ASSERT_EQ(inst->length(), 1);
  EXPECT_EQ(keys(inst->get(0)), "mod_id,modfile_id,path,mod");
  // A null list of length 0 becomes an empty array, so the game can ask for its length without a
  // null check.
  modioTestSetInstalledMods(nullptr, 0);
  EXPECT_EQ(call("veskarGetInstalledMods", 0, {}).as<rt::DynArray>()->length(), 0);
}

TEST_F(VeskarTest, AScriptedServiceSignsInDownloadsAndInstallsAMod) {
  fs::path source = root_ / "source";
  // The script names this folder relative to its own place, so both lie side by side under the
  // test's folder.
  fs::create_directories(source);
  std::ofstream(source / "mod.xml") << "<mod/>\n";
  fs::path script = root_ / "script.txt";
  // A mod line holds the id, the number of processing calls its download takes, the folder and
  // then the name, which runs to the end of the line and may contain spaces.
  std::ofstream(script) << "# a player with one subscribed mod\nemail p@example.com\ncode 12345\nuser 9 Tamsin\n"
                           "mod 42 3 source Deep Ore\n";
  ::setenv("CRAGMERE_MODIO_SCRIPT", script.string().c_str(), 1);
  fs::path game = root_ / "game";
  // The script is taken up while initialising, so the variable has to be set only around this
  // call.
  call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(game.string().c_str())});
  ::unsetenv("CRAGMERE_MODIO_SCRIPT");
  std::vector<std::string> seen;
  call("veskarSetDownloadListener", 1, {fn(2, [&](rt::Args a) {
         seen.push_back("download " + std::to_string(a[0].toInt()) + " " + std::to_string(a[1].toInt()));
       })});
  auto code = [&](rt::Args a) { seen.push_back(std::to_string(a[0].as<rt::Anon>()->get("code").toInt())); };
  call("veskarEmailRequest", 2, {text("other@example.com"), fn(1, code)});
  call("veskarEmailRequest", 2, {text("p@example.com"), fn(1, code)});
  call("veskarEmailExchange", 2, {text("1"), fn(1, code)});
  process();
  // An address the script does not know gives 422, the known one 200, and a wrong code 401. All
  // three are answered by one processing call, in the order asked.
  EXPECT_EQ(seen, (std::vector<std::string>{"422", "200", "401"}));
  // A refused code must not sign the player in.
  EXPECT_FALSE(call("veskarIsLoggedIn", 0, {}).toBool());
  call("veskarEmailExchange", 2, {text("12345"), fn(1, code)});
  process();
  EXPECT_TRUE(call("veskarIsLoggedIn", 0, {}).toBool());
  EXPECT_EQ(seen.back(), "200");
  // The download finishes on the third processing call after the sign-in.
  process();
  process();
  // Checked after the second of the three calls, so a download that finishes too early is noticed.
  EXPECT_FALSE(fs::exists(game / ".modio" / "downloads" / "42"));
  process();
  EXPECT_EQ(seen.back(), "download 200 42");
  EXPECT_TRUE(fs::exists(game / ".modio" / "downloads" / "42" / "mod.xml"));
  // The download put the mod under "downloads"; only this call brings it to "mods", where it
  // counts as installed.
  call("veskarInstallDownloadedMods", 0, {});
  EXPECT_TRUE(fs::exists(game / ".modio" / "mods" / "42" / "mod.xml"));
  EXPECT_EQ(call("veskarGetModState", 1, {Dynamic(42)}).toInt(), 8);
  auto installed = call("veskarGetInstalledMods", 0, {}).as<rt::DynArray>();
  ASSERT_EQ(installed->length(), 1);
  // The installed record carries the mod's details as well, with the name as the script gave it.
  EXPECT_EQ(installed->get(0).as<rt::Anon>()->get("mod").as<rt::Anon>()->get("name").toString().std(), "Deep Ore");

  // The sign-in is remembered for the next run.
  modioTestReset();
  // The reset emptied the service and the script is no longer named, so the sign-in can only come
  // from what was stored in the game's folder.
  call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(game.string().c_str())});
  EXPECT_TRUE(call("veskarIsLoggedIn", 0, {}).toBool());
  call("veskarLogout", 0, {});
  modioTestReset();
  call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(game.string().c_str())});
  // Signing out is remembered as well: initialising with the same folder a further time finds no
  // player.
  EXPECT_FALSE(call("veskarIsLoggedIn", 0, {}).toBool());
  EXPECT_NE(readFile(game / ".modio" / "log").find("[wrapper] [LOG] Installing downloaded mods...\n"),
            std::string::npos);
}

// A scripted download copies the mod's folder only from inside the script's
// own folder, and copies no links: neither the links nor what they point at.
TEST_F(VeskarTest, AScriptedDownloadCopiesOnlyFromInsideTheScriptsFolder) {
  const fs::path scripts = root_ / "scripts";
  const fs::path outside = root_ / "outside";
  fs::create_directories(scripts / "source" / "sub");
  fs::create_directories(outside);
  std::ofstream(scripts / "source" / "mod.xml") << "<mod/>\n";
  std::ofstream(scripts / "source" / "sub" / "more.xml") << "<data/>\n";
  std::ofstream(outside / "secret.txt") << "not the mod's\n";
  // A file link inside the mod's own folder: the folder may be copied, but this entry has to be
  // passed over.
  fs::create_symlink(outside / "secret.txt", scripts / "source" / "secret.txt");
  // Followed during the copy, this link would pull in the whole disk.
  fs::create_directory_symlink("/", scripts / "source" / "disk");
  // The path looks as if it lies inside the script's folder and leaves it only once the link is
  // resolved, so comparing the names alone would let it through.
  fs::create_directory_symlink(outside, scripts / "escape");
  // Starting signed in skips the email steps, and the 1 on each mod line lets all the downloads
  // end at the first processing call.
  std::ofstream(scripts / "script.txt") << "signed_in\n"
                                           "mod 42 1 source Deep Ore\n"
                                           "mod 43 1 ../outside Up One\n"
                                           "mod 44 1 " << outside.string() << " Absolute\n"
                                           "mod 45 1 escape Through A Link\n"
                                           "mod 46 1 missing Not There\n";
  ::setenv("CRAGMERE_MODIO_SCRIPT", (scripts / "script.txt").string().c_str(), 1);
  const fs::path game = root_ / "game";
  call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(game.string().c_str())});
  ::unsetenv("CRAGMERE_MODIO_SCRIPT");
  std::vector<std::string> seen;
  call("veskarSetDownloadListener", 1, {fn(2, [&](rt::Args a) {
         // Puts the id before the code, the reverse of the order in which the listener is given
         // them.
         seen.push_back(std::to_string(a[1].toInt()) + " " + std::to_string(a[0].toInt()));
       })});
  process();
  // The parent path, the absolute path, the link and the missing folder are all refused with 403,
  // and a refusal does not hold up the mods after it.
  EXPECT_EQ(seen, (std::vector<std::string>{"42 200", "43 403", "44 403", "45 403", "46 403"}));
  const fs::path downloads = game / ".modio" / "downloads";
  std::vector<std::string> copied;
  // The iterator does not walk into linked folders by default, and a link that had been copied
  // would be marked with "@".
  for (const auto& e : fs::recursive_directory_iterator(downloads))
    copied.push_back(e.path().lexically_relative(downloads).string() + (fs::is_symlink(e.symlink_status()) ? "@" : ""));
  // The order in which a directory is listed is not defined, so the paths are sorted before
  // comparing.
  std::sort(copied.begin(), copied.end());
  // No folder exists for the four refused mods either, so a refusal leaves nothing half made.
  EXPECT_EQ(copied, (std::vector<std::string>{"42", "42/mod.xml", "42/sub", "42/sub/more.xml"}));
}

// A script past the stand-in's bounds (more mods than 1,024, a script over
// 1 MiB, mod folders holding more than 4 GiB) is refused whole with one
// line: no mod is offered, nothing downloads or is written.
TEST_F(VeskarTest, AScriptPastItsBoundsIsRefusedWithOneLine) {
  const fs::path scripts = root_ / "bounded";
  fs::create_directories(scripts / "source");
  std::ofstream(scripts / "source" / "mod.xml") << "<mod/>\n";
  struct Case {
    const char* what;
    // Adds the case's lines after "signed_in", which each script begins with.
    std::function<void(std::ofstream&)> write;
    // A piece of the refusal that names the limit, so a script turned down for some other reason
    // does not pass.
    const char* why;
  };
  // Each case goes just past one limit: 1,025 mods, a single comment line longer than 1 MiB, and a
  // file one byte over 4 GiB. The comment line shows that size counts even where the text has no
  // meaning.
  const std::vector<Case> cases = {
      {"too many mods",
       [](std::ofstream& out) {
         for (int i = 0; i < 1025; ++i) out << "mod " << 1000 + i << " 1 source Copy " << i << "\n";
       },
       "more than 1024 mods"},
      {"too many bytes of script",
       [](std::ofstream& out) { out << "# " << std::string(size_t(1) << 20, 'x') << "\nmod 42 1 source Deep Ore\n"; },
       "bytes, more than 1048576"},
      {"too many bytes of mods",
       [&](std::ofstream& out) {
         fs::create_directories(scripts / "huge");
         const fs::path blob = scripts / "huge" / "blob.bin";
         // Creates the empty file that resize_file() needs. The braces matter: with parentheses
         // the line would declare a new variable named blob.
         std::ofstream{blob};
         // The 4 is widened before the shift, since 4 << 30 overflows an int.
         fs::resize_file(blob, (uintmax_t(4) << 30) + 1);  // sparse: no disk is used
         // The first mod would be fine alone, but the limit covers the whole script, so it must
         // not be offered either.
         out << "mod 42 1 source Deep Ore\nmod 43 1 huge Huge\n";
       },
       "its mods hold more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, so the whole script is on disk before the service reads
      // it.
      std::ofstream out(scripts / "script.txt");
      out << "signed_in\n";
      c.write(out);
    }
    const fs::path game = root_ / "game";
    // The cases share one game folder, and a sign-in or download left there would blur the checks
    // of the next case.
    fs::remove_all(game);
    modioTestReset();
    ::setenv("CRAGMERE_MODIO_SCRIPT", (scripts / "script.txt").string().c_str(), 1);
    testing::internal::CaptureStderr();
    call("veskarInit", 4, {Dynamic(1), Dynamic(42), text("k"), text(game.string().c_str())});
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("CRAGMERE_MODIO_SCRIPT");
    // The refusal is a single line however many mods the script holds.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Mod service script " + (scripts / "script.txt").string() + " refused: "), std::string::npos)
        << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    std::vector<std::string> seen;
    // Set after initialising, because that forgets earlier listeners.
    call("veskarSetDownloadListener", 1, {fn(2, [&](rt::Args a) { seen.push_back(std::to_string(a[1].toInt())); })});
    // A mod with a delay of 1 would be done at the first call; the other two leave room for a late
    // notice.
    for (int i = 0; i < 3; ++i) process();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(fs::exists(game / ".modio" / "downloads"));
    // The sign-in line stands before the part that breaks the limit, so this fails if lines take
    // effect as they are read.
    EXPECT_FALSE(call("veskarIsLoggedIn", 0, {}).toBool()) << "nothing of the script was taken";
    fs::remove_all(scripts / "huge");
  }
}

// Goes through the game's own binding class instead of the loader helpers above and only looks the
// primitives up, so nothing is initialised.
TEST(VeskarBindingTest, TheGameBindsTheLibraryBesideTheProgram) {
  EXPECT_FALSE(mining::mods::Veskar::load(rt::String("veskarInit"), 4).isNull());
  // The argument count is part of the lookup: a wrong one gives a null function and no exception.
  EXPECT_TRUE(mining::mods::Veskar::load(rt::String("veskarInit"), 3).isNull());
  EXPECT_FALSE(mining::mods::Veskar::load(rt::String("veskarLinkExternalAccount"), 4).isNull());
}

}  // namespace
