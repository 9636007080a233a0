/*
 * Checks how parsed remote variables are laid over a struct's fields and what is logged on the
 * way. Each parameterised case parses a JSON object, fills a default Pacing through its Reflect
 * table, then compares the fields and the field names pulled out of the captured warnings. A
 * separate test parses an array and expects a false return, one error naming the source and an
 * untouched timer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "sdk/publisher/RemoteConfig.h"

namespace {

struct Pacing {
  // The cases expect these defaults back whenever a variable is absent, empty or of the wrong
  // type, so changing one means changing the expected values below.
  float interstitialTimer = 15;
  int level_optimized = 0;
  std::string ab_experiment_group = "a_0315_and";
  bool enabled = false;

  static void Reflect(engine::FieldTable<Pacing>& t) {
    t.Field("interstitialTimer", &Pacing::interstitialTimer)
        .Field("level_optimized", &Pacing::level_optimized)
        .Field("ab_experiment_group", &Pacing::ab_experiment_group)
        .Field("enabled", &Pacing::enabled);
  }
};

struct FillCase {
  const char* name;
  const char* variables;
  float timer;
  int group;
  const char* groupName;
  bool enabled;
  std::vector<std::string> warned;  // fields named by warnings, in order
};
// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class RemoteConfigFill : public testing::TestWithParam<FillCase> {};

TEST_P(RemoteConfigFill, TakesOnlyValuesOfTheFieldsType) {
  const FillCase& c = GetParam();
  sdk::RemoteConfig remote;
  // A failed ASSERT returns from the test at once. No sink is registered yet, so none is left
  // behind.
  ASSERT_TRUE(remote.Parse(c.variables, "remote.json"));
  std::vector<std::string> warned;
  auto sink = engine::Debug::AddSink([&](engine::LogLevel l, std::string_view t) {
    if (l != engine::LogLevel::Warning) return;
    std::string s(t);
    // Adding 10 skips the length of "variable '", so a lands on the first letter of the field name
    // and the next quote ends it. The warnings must keep that wording for this to work.
    auto a = s.find("variable '") + 10;
    warned.push_back(s.substr(a, s.find('\'', a) - a));
    EXPECT_NE(s.find("remote.json"), std::string::npos) << s;
  });
  Pacing p;
  remote.Fill(p);
  // The sink holds warned by reference, so it has to go before that vector leaves scope.
  engine::Debug::RemoveSink(sink);
  EXPECT_EQ(p.interstitialTimer, c.timer);
  EXPECT_EQ(p.level_optimized, c.group);
  EXPECT_EQ(p.ab_experiment_group, c.groupName);
  EXPECT_EQ(p.enabled, c.enabled);
  EXPECT_EQ(warned, c.warned);
}

// Text counts when it reads as the field's type: "30" gives 30 and " 1 " gives 1 despite the
// spaces. 2.5 for an int, 7 for a string and "yes" for a bool keep the default and warn, while
// empty strings and unknown names are passed over silently.
INSTANTIATE_TEST_SUITE_P(
    Remote, RemoteConfigFill,
    testing::Values(
        FillCase{"JsonValues",
                 R"({"interstitialTimer":20.5,"level_optimized":2,"ab_experiment_group":"b","enabled":true})",
                 20.5f,
                 2,
                 "b",
                 true,
                 {}},
        FillCase{"StringsThatRead",
                 R"({"interstitialTimer":"30","level_optimized":" 1 ","enabled":"true"})",
                 30,
                 1,
                 "a_0315_and",
                 true,
                 {}},
        FillCase{
            "WrongTypesKeepTheirFields",
            R"({"interstitialTimer":"soon","level_optimized":2.5,"ab_experiment_group":7,"enabled":"yes"})",
            15,
            0,
            "a_0315_and",
            false,
            {"interstitialTimer", "level_optimized", "ab_experiment_group", "enabled"}},
        FillCase{"EmptyAbsentAndUnknownAreIgnored",
                 R"({"interstitialTimer":"","ab_experiment_group":"","other":1})",
                 15,
                 0,
                 "a_0315_and",
                 false,
                 {}},
        FillCase{"OneBadFieldLeavesTheOthers",
                 R"({"interstitialTimer":[1],"level_optimized":"2"})",
                 15,
                 2,
                 "a_0315_and",
                 false,
                 {"interstitialTimer"}}));

TEST(RemoteConfig, NotAnObjectIsAnErrorAndNoVariables) {
  std::vector<std::string> errors;
  auto sink = engine::Debug::AddSink([&](engine::LogLevel l, std::string_view t) {
    if (l == engine::LogLevel::Error) errors.emplace_back(t);
  });
  sdk::RemoteConfig remote;
  EXPECT_FALSE(remote.Parse("[1,2]", "https://example.invalid/config"));
  engine::Debug::RemoveSink(sink);
  // ASSERT and not EXPECT, because errors[0] on the next line needs an element to exist.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("https://example.invalid/config"), std::string::npos);
  Pacing p;
  remote.Fill(p);
  EXPECT_EQ(p.interstitialTimer, 15);
}

}  // namespace
