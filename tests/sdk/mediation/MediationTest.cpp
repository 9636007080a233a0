#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "engine/ui/Tap.h"
#include "sdk/mediation/Mediation.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using sdk::AdFormat;
using sdk::Mediation;

constexpr const char* kInter = "inter-1";
constexpr const char* kReward = "reward-1";

// Starts with no delay and keeps adverts to 1 s, so a test can play one to its end in few frames.
// The banner keeps its defaults.
sdk::MediationConfig QuickConfig() {
  sdk::MediationConfig c;
  c.initDelay = 0;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, true};
  return c;
}

// Every advert event as "frame format event", and the ad lines of the event log.
class MediationTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EventLog::OpenMemory();
    Input::InstallFrameHook();
    Input::Reset();
    // Fills and failures are drawn at random, so a fixed seed makes each test repeat.
    Random::InitState(7);
    Screen::width = 1080;
    Screen::height = 1920;
  }
  void TearDown() override {
    // The service goes while the engine it runs on is still set up.
    ads.reset();
    Input::Reset();
    EventLog::Close();
    EngineTest::TearDown();
  }

  Mediation& Make(sdk::MediationConfig config = QuickConfig()) {
    // A second call in one test replaces the service; the new one is constructed before the old
    // one is destroyed.
    ads = std::make_unique<Mediation>();
    ads->UseConfig(config);
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
      auto& e = ads->events(f);
      const std::string k = EnumToString(f);
      // Copies the format's name, because the listeners outlive this turn of the loop.
      auto rec = [this, k](const std::string& what) {
        seen.push_back(std::to_string(Time::frameCount) + " " + k + " " + what);
      };
      e.loaded.AddListener([rec](const sdk::AdInfo&) { rec("loaded"); });
      e.loadFailed.AddListener([rec](const std::string&, const sdk::AdError& er) {
        rec("load-failed " + std::to_string(er.code));
      });
      e.displayFailed.AddListener([rec](const sdk::AdInfo&, const sdk::AdError& er) {
        rec("display-failed " + std::to_string(er.code));
      });
      e.displayed.AddListener([rec](const sdk::AdInfo&) { rec("displayed"); });
      e.clicked.AddListener([rec](const sdk::AdInfo&) { rec("clicked"); });
      e.hidden.AddListener([rec](const sdk::AdInfo&) { rec("hidden"); });
      e.reward.AddListener([rec](const sdk::AdInfo&, const sdk::AdReward&) { rec("reward"); });
    }
    // Comes after the listeners are added, so no event can be missed.
    ads->Initialize();
    RunFrames(2);
    EXPECT_TRUE(ads->isInitialized());
    return *ads;
  }

  // Events without their frame numbers.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    // "12 rewarded loaded" becomes "rewarded loaded".
    for (auto& s : seen) out.push_back(s.substr(s.find(' ') + 1));
    return out;
  }
  void LoadAndWait(AdFormat f, const char* unit) {
    ads->Load(f, unit);
    // Gives up after 120 frames; the ASSERT then reports it, but returns only from this helper.
    for (int i = 0; i < 120 && !ads->IsReady(unit); ++i) RunFrames(1);
    ASSERT_TRUE(ads->IsReady(unit));
  }
  // The "ad" lines' op, unit and placement.
  static std::vector<std::string> AdLines() {
    std::vector<std::string> out;
    for (auto& line : EventLog::TakeLines()) {
      auto j = nlohmann::json::parse(line);
      // Some advert lines concern no unit, and reading one there would throw.
      if (j["kind"] != "ad" || !j.contains("unit")) continue;
      // A null placement is written as "-", so load lines read "load reward-1 -".
      out.push_back(j["op"].get<std::string>() + " " + j["unit"].get<std::string>() + " " +
                    (j["placement"].is_null() ? "-" : j["placement"].get<std::string>()));
    }
    return out;
  }

  std::unique_ptr<Mediation> ads;
  // Grows over the whole test, also across several calls of Make, until a test clears it.
  std::vector<std::string> seen;
};

TEST_F(MediationTest, RewardedAdvertPausesTheGameAndPaysBeforeItHides) {
  Make();
  const int asked = Time::frameCount;
  ads->Load(AdFormat::Rewarded, kReward);
  // Loading answers in a later frame and never inside the call, so callers can rely on Load
  // returning first.
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(ads->IsReady(kReward));
  RunFrames(10);
  ASSERT_EQ(seen.size(), 1u);
  // stoi stops at the first space, so it reads just the frame number.
  EXPECT_GT(std::stoi(seen[0]), asked);
  EXPECT_TRUE(ads->IsReady(kReward));

  const int shown = Time::frameCount;
  ads->Show(kReward, "InGame_Skip");
  EXPECT_EQ(seen.size(), 1u);  // nothing inside the call
  EXPECT_FALSE(ads->IsReady(kReward));
  // The game stops inside Show itself, a frame before the displayed event arrives.
  EXPECT_EQ(Time::timeScale, 0.0f);
  RunFrames(1);
  EXPECT_EQ(seen.back(), std::to_string(shown + 1) + " rewarded displayed");
  const double gameTime = Time::time;
  // With the 1/60 s step that Frames() uses, 1 + 55 frames are about 0.93 s, just short of the
  // advert's 1 s. The 10 frames after that take it past the end.
  RunFrames(55);  // the advert plays 1 s of real time while game time stands still
  EXPECT_EQ(Time::time, gameTime);
  RunFrames(10);
  EXPECT_EQ(Time::timeScale, 1.0f);
  // The reward comes before hidden, so a listener that acts on closing already knows whether it
  // was paid.
  EXPECT_EQ(Events(), (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded reward",
                                                "rewarded hidden"}));
  EXPECT_EQ(AdLines(),
            (std::vector<std::string>{"load reward-1 -", "loaded reward-1 -", "show reward-1 InGame_Skip",
                                      "displayed reward-1 InGame_Skip", "reward reward-1 InGame_Skip",
                                      "hidden reward-1 InGame_Skip"}));
}

struct ConfigCase {
  const char* name;
  // Edits a copy of QuickConfig before the service is made.
  std::function<void(sdk::MediationConfig&)> change;
  std::function<void(Mediation&)> act;  // after a rewarded load was asked for
  std::vector<std::string> events;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class OutcomesFromConfig : public MediationTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(OutcomesFromConfig, GiveTheseEvents) {
  sdk::MediationConfig c = QuickConfig();
  GetParam().change(c);
  Make(c);
  ads->Load(AdFormat::Rewarded, kReward);
  // Lets the load finish, or fail, before the case acts.
  RunFrames(10);
  GetParam().act(*ads);
  // At 1/60 s a frame this is 1.5 s, longer than the advert, so one that is left alone closes
  // itself.
  RunFrames(90);
  EXPECT_EQ(Events(), GetParam().events);
  // Holds for each case: whatever the outcome, a failed show included, the game must not stay
  // paused.
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(ads->showing());
}

// The case lambdas stand outside the fixture and cannot use its frame helper, so they step the
// loop through this.
void Frames(int n) {
  for (int i = 0; i < n; ++i) PlayerLoop::RunFrame(1.0f / 60.0f);
}

const auto kShow = [](Mediation& m) { m.Show(kReward, "p"); };

// With a fill rate of 0 the load fails with 204, and showing the unit anyway fails with -24. A
// loaded advert that fails to display gives -5 instead, and no hidden event follows either
// failure.
INSTANTIATE_TEST_SUITE_P(
    Mediation, OutcomesFromConfig,
    testing::Values(ConfigCase{"NoFill",
                               [](auto& c) { c.rewarded.fillRate = 0; },
                               kShow,
                               {"rewarded load-failed 204", "rewarded display-failed -24"}},
                    ConfigCase{"DisplayFailure",
                               [](auto& c) { c.rewarded.displayFailureRate = 1; },
                               kShow,
                               {"rewarded loaded", "rewarded display-failed -5"}},
                    ConfigCase{"NoRewardEarned",
                               [](auto& c) { c.rewarded.rewardEarned = false; },
                               kShow,
                               {"rewarded loaded", "rewarded displayed", "rewarded hidden"}},
                    ConfigCase{"ClosedEarlyPaysNothing",
                               [](auto&) {},
                               [](Mediation& m) {
                                 m.Show(kReward, "p");
                                 // 20 frames are about 0.33 s of the 1 s advert, so hiding it now
                                 // earns nothing.
                                 Frames(20);
                                 m.Hide(kReward);
                               },
                               {"rewarded loaded", "rewarded displayed", "rewarded hidden"}},
                    ConfigCase{"SecondAdvertWhileOneIsUp",
                               [](auto&) {},
                               [](Mediation& m) {
                                 m.Load(AdFormat::Interstitial, kInter);
                                 Frames(10);
                                 // Both units are ready here. The first show takes the screen, the
                                 // second fails with -23, and the first advert still runs on to
                                 // its own end.
                                 m.Show(kInter, "GameWin");
                                 m.Show(kReward, "p");
                               },
                               {"rewarded loaded", "interstitial loaded", "interstitial displayed",
                                "rewarded display-failed -23", "interstitial hidden"}}));

TEST_F(MediationTest, CloseButtonTapClosesUnpaidAndCoversTheGame) {
  Make();
  LoadAndWait(AdFormat::Rewarded, kReward);
  ads->Show(kReward, "p");
  RunFrames(1);
  // Only checks that the picture can be tapped; nothing is pressed, so the advert stays up.
  ASSERT_TRUE(ui::CheckTap("AdvertOverlay/Advert/Picture"));
  ASSERT_TRUE(ui::Tap("AdvertOverlay/Advert/CloseButton"))
      << ui::CheckTap("AdvertOverlay/Advert/CloseButton").reason;
  // Gives the tap time to go through the input queue and close the advert.
  RunFrames(4);
  EXPECT_EQ(Events(), (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded hidden"}));
  EXPECT_FALSE(ui::CheckTap("AdvertOverlay/Advert/CloseButton"));  // gone with the advert
}

struct ScriptCase {
  const char* name;
  const char* steps;  // played from game time 0, with the load at frame 1 and a show at frame 20
  std::vector<std::string> events;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class OutcomesFromScript : public MediationTest, public testing::WithParamInterface<ScriptCase> {};

// The config would pay after 10 s; the script decides sooner.
TEST_P(OutcomesFromScript, OverrideTheConfig) {
  sdk::MediationConfig c = QuickConfig();
  // The loop below runs 60 frames, far fewer than 10 s need, so a reward or a close can only come
  // from the script.
  c.rewarded.length = 10;
  Make(c);
  InputScript script;
  // Must come before Load, which already checks the outcome words of "ad" steps.
  ads->RegisterScriptStep(script);
  std::vector<std::string> errors;
  // The lambda refers to a local list, so the sink has to be removed before the test ends.
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Error) errors.emplace_back(t);
  });
  script.Load(nlohmann::json::parse(GetParam().steps), "ads.json");
  script.InstallFrameHook();
  ads->Load(AdFormat::Rewarded, kReward);
  for (int i = 0; i < 60; ++i) {
    // A load without fill is never ready, so that case shows nothing and expects the load failure
    // alone.
    if (i == 20 && ads->IsReady(kReward)) ads->Show(kReward, "p");
    RunFrames(1);
  }
  Debug::RemoveSink(sink);
  EXPECT_EQ(Events(), GetParam().events);
  // The message is built only when the check fails, so errors[0] is not read on an empty list.
  EXPECT_TRUE(errors.empty()) << errors[0];
}

// A misspelt outcome stops the script at load, before the run, naming the file and the step.
TEST_F(MediationTest, UnknownScriptOutcomeIsRefusedAtLoad) {
  Make();
  InputScript script;
  ads->RegisterScriptStep(script);
  // One step has an unknown word, the other an object where a word belongs.
  for (const char* steps : {R"([{"at":0,"ad":"skip"}])", R"([{"at":0,"ad":{"close":true}}])"}) {
    try {
      script.Load(nlohmann::json::parse(steps), "ads.json");
      ADD_FAILURE() << steps << " was accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "ads.json");
      // The path starts from the script's array, so the first step is "/0".
      EXPECT_NE(e.jsonPath().find("/0"), std::string::npos) << e.what();
      EXPECT_NE(e.reason().find("close, reward, fail-display or no-fill"), std::string::npos) << e.what();
    }
  }
  // The return value is the error text; an empty string would mean the outcome was accepted.
  EXPECT_NE(ads->ApplyScriptOutcome("skip"), "");
}

// A step at 0 acts while the load is still under way. One at 0.1 s, about frame 6, comes before
// the show at frame 20, so the outcome has to be held until then.
INSTANTIATE_TEST_SUITE_P(
    Mediation, OutcomesFromScript,
    testing::Values(
        ScriptCase{"NoFillDuringTheLoad", R"([{"at":0,"ad":"no-fill"}])", {"rewarded load-failed 204"}},
        ScriptCase{"FailDisplay",
                   R"([{"at":0,"ad":"fail-display"}])",
                   {"rewarded loaded", "rewarded display-failed -5"}},
        ScriptCase{"RewardGivenBeforeTheShow",
                   R"([{"at":0.1,"ad":"reward"}])",
                   {"rewarded loaded", "rewarded displayed", "rewarded reward", "rewarded hidden"}},
        ScriptCase{"CloseGivenBeforeTheShow",
                   R"([{"at":0.1,"ad":"close"}])",
                   {"rewarded loaded", "rewarded displayed", "rewarded hidden"}}));

// The same seed makes the same fills and failures; another seed other ones.
TEST_F(MediationTest, OutcomesFollowTheSeed) {
  sdk::MediationConfig c = QuickConfig();
  c.interstitial.fillRate = 0.5f;
  c.interstitial.displayFailureRate = 0.3f;
  // Without playing time an advert closes within the few frames each round allows.
  c.interstitial.length = 0;
  auto run = [&](std::uint64_t seed) {
    // Seeded before the service is made, so draws made while it starts belong to the sequence as
    // well.
    Random::InitState(seed);
    seen.clear();
    Make(c);
    for (int i = 0; i < 40; ++i) {
      ads->Load(AdFormat::Interstitial, kInter);
      RunFrames(8);
      // Skips rounds without a fill, which would otherwise add a display failure of another kind.
      if (ads->IsReady(kInter)) ads->Show(kInter, "GameWin");
      RunFrames(3);
    }
    std::string out;
    // Drops the format too: "interstitial hidden" becomes "hidden;".
    for (auto& e : Events()) out += e.substr(e.find(' ') + 1) + ";";
    return out;
  };
  const std::string a = run(11), b = run(11), other = run(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  // Makes sure the compared run really held each of the three outcomes; two runs of nothing but
  // successes would be equal too.
  EXPECT_NE(a.find("load-failed"), std::string::npos);
  EXPECT_NE(a.find("display-failed"), std::string::npos);
  EXPECT_NE(a.find("hidden"), std::string::npos);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* where;  // part of the error line
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class MalformedConfig : public MediationTest, public testing::WithParamInterface<BadFile> {};

TEST_P(MalformedConfig, IsAnErrorNamingTheFileAndTheDefaultsStay) {
  // The case's name is part of the file name, so cases running side by side do not overwrite each
  // other.
  const std::string file = testing::TempDir() + "mediation-" + GetParam().name + ".json";
  std::ofstream(file) << GetParam().text;
  std::vector<std::string> errors;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Error) errors.emplace_back(t);
  });
  sdk::MediationConfig c = sdk::MediationConfig::Load(file);
  Debug::RemoveSink(sink);
  // One error per file; an ASSERT, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().where), std::string::npos) << errors[0];
  EXPECT_EQ(c.rewarded.fillRate, sdk::MediationConfig{}.rewarded.fillRate);
  // The WrongType case gives a valid interstitial length of 9 beside its bad rewarded value. The
  // default is still expected, so a file with one fault is dropped whole.
  EXPECT_EQ(c.interstitial.length, sdk::MediationConfig{}.interstitial.length);
}

INSTANTIATE_TEST_SUITE_P(
    Mediation, MalformedConfig,
    testing::Values(BadFile{"NotJson", "{\"rewarded\": ", "not valid JSON"},
                    BadFile{"WrongType", R"({"interstitial":{"length":9},"rewarded":{"fillRate":"most"}})",
                            "/rewarded/fillRate: expected a number"},
                    BadFile{"OutOfRange", R"({"banner":{"displayFailureRate":2}})",
                            "/banner/displayFailureRate: must be between 0 and 1"}));

TEST_F(MediationTest, ShippedConfigReadsCleanly) {
  std::vector<std::string> errors;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    // Warnings count as well, so the shipped file must read without either.
    if (l != LogLevel::Info) errors.emplace_back(t);
  });
  sdk::MediationConfig::Load(std::string(TETHERED_ASSETS_DIR) + "/Config/mediation.json");
  Debug::RemoveSink(sink);
  EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(MediationTest, BannerShowsOnceLoadedAndHides) {
  Make();
  ads->Load(AdFormat::Banner, "banner-1");
  // Asked for before the banner has loaded; the request is kept and carried out once it has.
  ads->Show("banner-1");
  EXPECT_FALSE(ads->isBannerVisible());
  RunFrames(40);
  EXPECT_TRUE(ads->isBannerVisible());
  EXPECT_EQ(Time::timeScale, 1.0f);  // a banner does not pause the game
  ASSERT_TRUE(ui::Tap("BannerOverlay/Banner"));
  RunFrames(4);
  ads->Hide("banner-1");
  // Hiding takes effect inside the call, with no frame run in between.
  EXPECT_FALSE(ads->isBannerVisible());
  // Unlike a full-screen advert, the banner raises neither displayed nor hidden here.
  EXPECT_EQ(Events(), (std::vector<std::string>{"banner loaded", "banner clicked"}));
}

TEST_F(MediationTest, DebuggerListsUnitsAndTheirStates) {
  Make();
  ads->Load(AdFormat::Interstitial, kInter);
  ads->Load(AdFormat::Rewarded, kReward);
  RunFrames(10);
  ads->Show(kReward, "LuckySkin_Get");
  ads->ShowDebugger();
  EXPECT_TRUE(ads->isDebuggerVisible());
  auto lines = ads->DebuggerLines();
  // The service's state comes first, then the units in the order they were loaded. The fourth line
  // is counted but not compared.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "SDK: initialised");
  EXPECT_NE(lines[1].find("interstitial inter-1: Ready"), std::string::npos) << lines[1];
  // The unit counts as showing right after Show, although no frame has run since.
  EXPECT_NE(lines[2].find("rewarded reward-1: Showing"), std::string::npos) << lines[2];
  // The rewarded advert is still up, so this also shows that the debugger can be reached on top of
  // it.
  ASSERT_TRUE(ui::Tap("MediationDebugger/Shade/Panel/CloseButton"))
      << ui::CheckTap("MediationDebugger/Shade/Panel/CloseButton").reason;
  RunFrames(4);
  EXPECT_FALSE(ads->isDebuggerVisible());
}

}  // namespace
