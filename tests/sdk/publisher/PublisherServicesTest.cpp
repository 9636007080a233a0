/*
 * Runs the publisher services on real mediation objects and a data folder on disk, and checks
 * consent, remote configuration, analytics and scripted adverts. Most tests go through Start,
 * which builds both SDK objects anew on the same folder, so a second Start within a test plays the
 * next launch of the game. RunFrames then moves time on, and the outcome is read from the
 * services, the dialog notes, the event log or warnings caught by a debug sink. The last two tests
 * bypass Start, one to use the shipped settings and the other the process-wide instances.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "engine/ui/Tap.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/AnalyticsTransport.h"
#include "sdk/publisher/PublisherServices.h"
#include "sdk/publisher/SdkSetup.h"
#include "tests/sdk/publisher/LoopbackServer.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using publisher_test::LoopbackServer;
using sdk::Mediation;
using sdk::PublisherServices;

// The game's pacing record as a remote configuration fills it.
struct PlayerConfigLike {
  // These defaults matter to the tests: a field whose remote value cannot be used keeps what it
  // held before.
  float interstitialTimer = 15;
  float InterstitialStartTimer = 30;
  int level_optimized = 0;
  std::string ab_experiment_group = "a_0315_and";
  // The names given here are the keys looked up in the remote configuration, so they must match
  // its JSON exactly.
  static void Reflect(FieldTable<PlayerConfigLike>& t) {
    t.Field("interstitialTimer", &PlayerConfigLike::interstitialTimer)
        .Field("InterstitialStartTimer", &PlayerConfigLike::InterstitialStartTimer)
        .Field("level_optimized", &PlayerConfigLike::level_optimized)
        .Field("ab_experiment_group", &PlayerConfigLike::ab_experiment_group);
  }
};

class PublisherServicesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EventLog::OpenMemory();
    // The result is thrown away, so that lines from opening the log are not counted by a test.
    EventLog::TakeLines();
    Input::InstallFrameHook();
    Input::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
    Application::dataPath = TETHERED_ASSETS_DIR;
    // Each test has a folder named after it. Clearing it first matters, because a consent answer
    // left by an earlier run would keep the dialog from opening.
    Application::persistentDataPath =
        testing::TempDir() + "publisher-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(Application::persistentDataPath);
  }
  void TearDown() override {
    // The services stop first, while the event log and their data folder are still there.
    Stop();
    Input::Reset();
    EventLog::Close();
    std::filesystem::remove_all(Application::persistentDataPath);
    EngineTest::TearDown();
  }

  // One start of the game: fresh SDK objects on the same data folder.
  PublisherServices& Start(sdk::PublisherSettings settings) {
    // The previous run must be gone before new objects work on the same folder. References
    // returned by an earlier Start are invalid from here on.
    Stop();
    ads = std::make_unique<Mediation>();
    sdk::MediationConfig mc;
    mc.initDelay = 0.1f;
    // Together with the 0.1 s start, a load is done within the 20 frames that the tests allow.
    mc.banner.loadDelay = mc.interstitial.loadDelay = mc.rewarded.loadDelay = 0.1f;
    ads->UseConfig(mc);
    services = std::make_unique<PublisherServices>(*ads);
    services->UseSettings(settings);
    // The listeners are added before Initialize, which may open the dialog. Each note begins with
    // its frame number, so a test can check when the call came.
    services->consentDialogOpened.AddListener(
        [this] { notes.push_back(std::to_string(Time::frameCount) + " opened"); });
    services->consentDialogClosed.AddListener(
        [this] { notes.push_back(std::to_string(Time::frameCount) + " closed"); });
    services->Initialize();
    return *services;
  }
  void Stop() {
    // The services were built on the mediation object, so they go before it.
    services.reset();
    ads.reset();
    SceneManager::Shutdown();  // the overlays go with the run
  }
  // Takes the log's lines and returns those of one kind. Lines of other kinds are dropped, so a
  // test that needs two kinds cannot get them with two calls.
  static std::vector<nlohmann::ordered_json> Lines(const char* kind) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& l : EventLog::TakeLines()) {
      auto j = nlohmann::ordered_json::parse(l);
      if (j["kind"] == kind) out.push_back(j);
    }
    return out;
  }
  static sdk::PublisherSettings Settings(bool consentApplies) {
    sdk::PublisherSettings s;
    s.consentApplies = consentApplies;
    s.remoteConfig.clear();
    return s;
  }

  std::unique_ptr<Mediation> ads;
  std::unique_ptr<PublisherServices> services;
  // Start does not clear this, so a test that starts twice has to do it between the runs.
  std::vector<std::string> notes;
};

TEST_F(PublisherServicesTest, ConsentAtFirstStartHoldsTheFirstLoadsUntilAnswered) {
  PublisherServices& p = Start(Settings(true));
  // Taken right after Start, so the note is expected exactly one frame later: a dialog opened in
  // frame 7 gives "8 opened".
  const int opened = Time::frameCount;
  EXPECT_TRUE(p.isConsentDialogOpen());
  EXPECT_TRUE(notes.empty());  // notified in a later frame
  EXPECT_FALSE(p.isConsentComplete());
  RunFrames(30);
  EXPECT_EQ(notes, std::vector<std::string>{std::to_string(opened + 1) + " opened"});
  EXPECT_TRUE(ads->isInitialized());
  // The mediation has started by now, so an idle unit shows that it is the missing answer that
  // holds the load back.
  EXPECT_EQ(ads->state(p.interstitialAdUnitId()), Mediation::UnitState::Idle);  // nothing asked for yet

  ASSERT_TRUE(ui::Tap("ConsentDialog/Shade/Dialog/AcceptButton"));
  RunFrames(3);
  EXPECT_FALSE(p.isConsentDialogOpen());
  EXPECT_TRUE(p.isConsentComplete());
  EXPECT_TRUE(p.hasUserConsent());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[1].find("closed"), std::string::npos);
  RunFrames(10);
  EXPECT_TRUE(ads->IsReady(p.interstitialAdUnitId()));
  EXPECT_TRUE(ads->IsReady(p.rewardedAdUnitId()));
  auto consent = Lines("consent");
  ASSERT_EQ(consent.size(), 2u);
  EXPECT_EQ(consent[0]["op"], "open");
  EXPECT_EQ(consent[1]["op"], "close");
  EXPECT_EQ(consent[1]["accepted"], true);

  // The answer is kept: the next start asks nothing, and the privacy button can ask again.
  notes.clear();
  // This destroys the services behind p, so only the new reference may be used below.
  PublisherServices& again = Start(Settings(true));
  EXPECT_FALSE(again.isConsentDialogOpen());
  EXPECT_TRUE(again.isConsentComplete());
  RunFrames(20);
  EXPECT_TRUE(ads->IsReady(again.interstitialAdUnitId()));
  again.ShowConsentDialog();
  RunFrames(2);
  EXPECT_TRUE(again.isConsentDialogOpen());
  ASSERT_TRUE(ui::Tap("ConsentDialog/Shade/Dialog/DeclineButton"));
  RunFrames(3);
  EXPECT_FALSE(again.hasUserConsent());
  // The notes were cleared before this start, so these two are the opening and closing of the
  // dialog asked for by hand.
  EXPECT_EQ(notes.size(), 2u);
}

TEST_F(PublisherServicesTest, DamagedConsentFileAsksAgain) {
  // SetUp removed the folder, and an output stream does not create missing directories. The
  // temporary stream below closes at the end of its statement, so the file is complete before
  // Start reads it.
  std::filesystem::create_directories(Application::persistentDataPath);
  std::ofstream(Application::persistentDataPath + "/consent.json") << R"({"answered":"yes"})";
  std::vector<std::string> warnings;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Warning) warnings.emplace_back(t);
  });
  PublisherServices& p = Start(Settings(true));
  Debug::RemoveSink(sink);
  EXPECT_TRUE(p.isConsentDialogOpen());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("consent.json"), std::string::npos);
}

TEST_F(PublisherServicesTest, WithoutConsentRulesNoDialogAndAdvertsLoad) {
  PublisherServices& p = Start(Settings(false));
  RunFrames(20);
  EXPECT_FALSE(p.isConsentDialogOpen());
  EXPECT_TRUE(p.isConsentComplete());
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(ads->IsReady(p.rewardedAdUnitId()));
  EXPECT_TRUE(Lines("consent").empty());
}

// Remote configuration over HTTP: the call-back waits for it, and a wrong type keeps its field.
TEST_F(PublisherServicesTest, MediationReadyCallBackFillsTheRecordFromRemoteConfig) {
  LoopbackServer server;
  server.http.Get("/config", [](const httplib::Request&, httplib::Response& res) {
    // The text "20" is accepted for a number field, while "later" is not and leaves 30 in place
    // with a warning. level_optimized is absent, and the single warning expected below means that
    // absence raises none.
    res.set_content(
        R"({"interstitialTimer":"20","InterstitialStartTimer":"later","ab_experiment_group":"b_0315_and"})",
        "application/json");
  });
  // The server must be started before its address is asked for, because the port is only known
  // once it is bound.
  ASSERT_TRUE(server.Start());
  sdk::PublisherSettings s = Settings(false);
  s.remoteConfig = server.url("/config");
  std::vector<std::string> warnings;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Warning) warnings.emplace_back(t);
  });
  PublisherServices& p = Start(s);
  PlayerConfigLike config;
  int called = 0;
  p.OnMediationReady([&] {
    ++called;
    p.FillFromRemoteConfig(config);
  });
  RunFrames(1);
  EXPECT_EQ(called, 0);
  // The answer comes from another thread in real time, so each frame also sleeps for 1 ms. The
  // limit of 2000 frames turns a missing answer into a failed check instead of an endless wait.
  for (int i = 0; i < 2000 && !called; ++i) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Debug::RemoveSink(sink);
  ASSERT_EQ(called, 1);
  EXPECT_EQ(config.interstitialTimer, 20);
  EXPECT_EQ(config.InterstitialStartTimer, 30);
  EXPECT_EQ(config.ab_experiment_group, "b_0315_and");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("'InterstitialStartTimer' keeps 30"), std::string::npos) << warnings[0];
}

TEST_F(PublisherServicesTest, AnalyticsEventsAreLoggedAndStoredWithTheirParameters) {
  PublisherServices& p = Start(Settings(false));
  p.LogEvent(sdk::AnalyticsEvent::LevelStarted, {{"level", 3}, {"ABtest", "a_0315_and"}});
  p.LogCustomEvent("Skin_unlocked", {{"SkinName", "Tiger"}, {"ABtest", "a_0315_and"}});
  RunFrames(1);
  auto lines = Lines("analytics");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "level_started");
  // Comparing the text works because ordered_json keeps the order of insertion. Plain json would
  // sort the keys and put ABtest first.
  EXPECT_EQ(lines[0]["params"].dump(), R"({"level":3,"ABtest":"a_0315_and"})");
  EXPECT_EQ(lines[1]["name"], "Skin_unlocked");
  std::ifstream in(Application::persistentDataPath + "/" + sdk::AnalyticsTransport::kLogFile);
  std::string first;
  std::getline(in, first);
  auto stored = nlohmann::json::parse(first);
  EXPECT_EQ(stored["name"], "level_started");
  EXPECT_EQ(stored["params"]["level"], 3);
  EXPECT_EQ(p.analytics()->queued(), 2u);  // no endpoint: kept, never posted
}

TEST_F(PublisherServicesTest, ShippedSettingsAndRemoteConfigReadCleanly) {
  std::vector<std::string> problems;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    // Anything above Info counts as a problem, so warnings fail the test as well as errors.
    if (l != LogLevel::Info) problems.emplace_back(t);
  });
  ads = std::make_unique<Mediation>();
  services = std::make_unique<PublisherServices>(*ads);
  services->Initialize();
  PlayerConfigLike config;
  // The expected 15 is also the record's default. Starting from -1 proves that the value was
  // really read from the configuration.
  config.interstitialTimer = -1;
  services->FillFromRemoteConfig(config);
  Debug::RemoveSink(sink);
  // The message is only evaluated when the check fails, so problems[0] is not touched while the
  // list is empty.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(config.interstitialTimer, 15);
}

// What a program does at start-up and exit: the script takes advert steps, and the process-wide
// services run on the process-wide mediation.
TEST_F(PublisherServicesTest, SetupLetsScriptsDecideAdvertsOfTheProcessWideSdks) {
  InputScript script;
  sdk::SdkSetup::Install(script);
  script.Load(nlohmann::json::parse(R"([{"at":0,"ad":"no-fill"}])"), "run.json");
  script.InstallFrameHook();
  PublisherServices& p = PublisherServices::Instance();
  p.UseSettings(Settings(false));
  int loadFailures = 0;
  // Adds one only for a no-fill error, so a load that failed for another reason would not be
  // counted.
  Mediation::Instance().interstitial.loadFailed.AddListener(
      [&](const std::string&, const sdk::AdError& e) { loadFailures += e.code == sdk::AdError::kNoFill; });
  p.Initialize();
  RunFrames(60);  // the shipped mediation.json: 0.2 s to start, 0.5 s a load
  EXPECT_EQ(loadFailures, 1);  // the first load of all is the interstitial's
  // The script's single step was spent on the first load, so the rewarded advert still arrives.
  EXPECT_TRUE(Mediation::Instance().IsReady(p.rewardedAdUnitId()));
  // Stop only resets the fixture's own objects, so the process-wide ones need this call. It comes
  // while the script given to Install is still alive.
  sdk::SdkSetup::Shutdown();
}

}  // namespace
