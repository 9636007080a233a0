/*
 * Checks what a controller's JSON turns into and how a bad one is refused. Good input is parsed
 * once and its fields compared; each malformed text is a parameter of one shared test, which
 * compares the file, the JSON path and part of the reason carried by the LoadError. A last test
 * covers a file that cannot be opened.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/io/FieldTable.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

// Indexes follow the order in kPetController: transitions[1] is Bite to Idle, the one with an
// exitTime, and transitions[2] is the "*" one, whose source is stored as -1 instead of a state
// index.
TEST(AnimatorControllerTest, ReadsTheControllerFile) {
  auto c = anim_test::Parse(anim_test::kPetController);
  ASSERT_EQ(c->states.size(), 5u);
  EXPECT_EQ(c->defaultState, c->FindState("Idle"));
  EXPECT_EQ(c->transitions[2].from, -1);
  EXPECT_FALSE(c->transitions[2].canTransitionToSelf);
  EXPECT_TRUE(c->transitions[1].hasExitTime);
  EXPECT_FALSE(c->transitions[0].hasExitTime);
  EXPECT_EQ(c->parameters[3].defaultInt, 1);
  EXPECT_EQ(c->states[4].clips, 0);
}

// One malformed text, with the exact JSON path expected in `where` and only a fragment of the
// message in `reason`, so the rest of the wording may change.
struct BadController {
  const char* name;
  const char* json;
  const char* where;
  const char* reason;
};

class MalformedController : public ::testing::TestWithParam<BadController> {};

// FAIL is reached only when parsing succeeds, so a text that is wrongly accepted cannot pass
// unnoticed.
TEST_P(MalformedController, FailsNamingPathAndReason) {
  try {
    anim_test::Parse(GetParam().json, "Anim/Bad.controller.json");
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "Anim/Bad.controller.json");
    EXPECT_EQ(e.jsonPath(), GetParam().where);
    EXPECT_NE(e.reason().find(GetParam().reason), std::string::npos) << e.what();
  }
}

// Adjacent literals join into one text: R"({"states": [)" IDLE "]}" gives {"states": [{"name":
// "Idle"}]}. TRIG is a bare member without braces, so its users add the "{" themselves.
#define IDLE R"({"name": "Idle"})"
#define TRIG R"("parameters": [{"name": "Go", "type": "Trigger"}])"
// The path is as deep as the check that fails: a zero length is reported at the state,
// "/states/0", but an unknown pose at its own key, "/states/0/pose". For a duplicate it is the
// second entry, "/states/1". The last argument names each test after its case, so the names must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedController,
    ::testing::Values(
        BadController{"NoStates", R"({"states": []})", "/states", "at least one state"},
        BadController{"StateTwice", R"({"states": [)" IDLE ", " IDLE "]}", "/states/1", "declared twice"},
        BadController{"ZeroLength", R"({"states": [{"name": "A", "length": 0}]})", "/states/0", "length"},
        BadController{"NegativeClips", R"({"states": [{"name": "A", "clips": -1}]})", "/states/0", "clips"},
        BadController{"UnknownPose", R"({"states": [{"name": "A", "pose": "Moonwalk"}]})", "/states/0/pose",
                      "'Moonwalk'"},
        BadController{"PartWithoutPath", R"({"states": [{"name": "A", "parts": [{"pose": "Swing"}]}]})",
                      "/states/0/parts/0", "part's path"},
        BadController{"UnknownPartPose",
                      R"({"states": [{"name": "A", "parts": [{"part": "Arm", "pose": "Flap"}]}]})",
                      "/states/0/parts/0/pose", "'Flap'"},
        BadController{"UnknownDefault", R"({"states": [)" IDLE R"(], "defaultState": "Run"})",
                      "/defaultState", "'Run'"},
        BadController{"UntypedParameter", R"({"parameters": [{"name": "Go"}], "states": [)" IDLE "]}",
                      "/parameters/0", "needs a type"},
        BadController{
            "TriggerDefault",
            R"({"parameters": [{"name": "Go", "type": "Trigger", "default": true}], "states": [)" IDLE "]}",
            "/parameters/0/default", "no default"},
        BadController{"UnknownTarget",
                      "{" TRIG R"(, "states": [)" IDLE R"(], "transitions": [{"from": "Idle", "to": "Run",
                        "conditions": [{"parameter": "Go", "mode": "If"}]}]})",
                      "/transitions/0/to", "'Run'"},
        BadController{"UnknownParameter",
                      "{" TRIG R"(, "states": [)" IDLE R"(], "transitions": [{"from": "*", "to": "Idle",
                        "conditions": [{"parameter": "Stop", "mode": "If"}]}]})",
                      "/transitions/0/conditions/0", "'Stop'"},
        BadController{"ModeDoesNotFit",
                      "{" TRIG R"(, "states": [)" IDLE R"(], "transitions": [{"from": "*", "to": "Idle",
                        "conditions": [{"parameter": "Go", "mode": "Greater"}]}]})",
                      "/transitions/0/conditions/0", "Greater does not apply to Trigger"},
        BadController{"NeverFires",
                      R"({"states": [)" IDLE R"(], "transitions": [{"from": "Idle", "to": "Idle"}]})",
                      "/transitions/0", "could never fire"},
        BadController{"NegativeDuration",
                      R"({"states": [)" IDLE R"(], "transitions": [{"from": "Idle", "to": "Idle",
                        "exitTime": 1, "duration": -1}]})",
                      "/transitions/0/duration", "positive"},
        BadController{"StarState", R"({"states": [{"name": "*"}]})", "/states/0", "any state"}),
    [](const auto& info) { return std::string(info.param.name); });

// EXPECT_THROW discards the exception, so the load is repeated to look at its message.
TEST(AnimatorControllerTest, LoadFileReportsUnreadableFiles) {
  EXPECT_THROW(AnimatorController::LoadFile("/nonexistent/Pet.controller.json"), LoadError);
  try {
    AnimatorController::LoadFile("/nonexistent/Pet.controller.json");
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Pet.controller.json"), std::string::npos);
  }
}

}  // namespace
