/*
 * Checks Tap, which looks up an object by path and either accepts the tap or refuses with a
 * reason. Acceptance is reported at once, but the press and the click follow over later frames, so
 * tests call RunFrames before looking at clicks. The refusal cases each spoil one condition of the
 * same working button, and the last test drives Tap from an InputScript.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "engine/ui/Tap.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::ui::Tap;
using engine::ui::TapResult;

// "Canvas/Panel/Replay", a button centred on the screen inside a full-screen panel.
class Taps : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    panel = Element("Panel", root(), {0, 0}, {1080, 1920});
    replay = MakeButton("Replay", panel->transform(), {0, 0}, {300, 120});
  }

 public:
  // Public because the setup functions in kRefusals are lambdas outside the class and change these
  // objects through a Taps reference.
  RectTransform* panel = nullptr;
  Button* replay = nullptr;
};

TEST_F(Taps, AcceptedTapClicksThroughTheEventSystem) {
  TapResult r = Tap("Canvas/Panel/Replay");
  ASSERT_TRUE(r) << r.reason;
  EXPECT_EQ(r.screenPoint, kCentre);
  // One frame brings the press, which selects the button; the click needs the release, which comes
  // within the next three frames.
  RunFrames(1);
  EXPECT_TRUE(clicks.empty());  // pressed this frame
  EXPECT_EQ(selectedName(), "Replay");
  RunFrames(3);
  EXPECT_EQ(clicks, std::vector<std::string>{"Replay"});
}

TEST_F(Taps, TapOnALabelledButtonGoesToTheButton) {
  // The caption is a child with the button's full size, so it shares the tapped centre. The tap
  // must still count as one on its parent button.
  Element("Caption", replay->transform(), {0, 0}, {300, 120})->gameObject()->AddComponent<Text>()->text =
      "Replay";
  ASSERT_TRUE(Tap("Canvas/Panel/Replay"));
  RunFrames(3);
  EXPECT_EQ(clicks, std::vector<std::string>{"Replay"});
}

// One way to make a tap fail. setup may be null when the path alone causes the refusal, and reason
// is matched as a substring.
struct RefusalCase {
  const char* name;
  std::function<void(Taps&)> setup;
  const char* path;
  const char* reason;  // a part of the refusal
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TapRefusals : public Taps, public testing::WithParamInterface<RefusalCase> {};

TEST_P(TapRefusals, NothingIsPressed) {
  const RefusalCase& c = GetParam();
  if (c.setup) c.setup(*this);
  TapResult r = Tap(c.path);
  EXPECT_FALSE(r);
  EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
  // A refused tap must not leave a delayed press behind, so the touch count is checked after each
  // frame and not just at the end.
  for (int i = 0; i < 3; ++i) {
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
  }
  EXPECT_TRUE(clicks.empty());
}

const RefusalCase kRefusals[] = {
    {"Covered",
     [](Taps& t) {
       // Created after the panel under the same canvas, so it lies on top. It spans x 240..840 and
       // hides the button's 390..690.
       t.Box("Popup", t.root(), {0, 0}, {600, 600});
     },
     "Canvas/Panel/Replay", "covered by 'Canvas/Popup'"},
    {"CoveredByAHigherCanvas",
     [](Taps&) {
       // A separate canvas with a higher sorting order covers the button although it is outside
       // the button's own hierarchy.
       auto* top = GameObject::Create("Dialog")->AddComponent<Canvas>();
       top->sortingOrder = 10;
       UiTest::Box("Shade", top->transform(), {0, 0}, {1080, 1920});
     },
     "Canvas/Panel/Replay", "covered by 'Dialog/Shade'"},
    {"ParentInactive", [](Taps& t) { t.panel->gameObject()->SetActive(false); }, "Canvas/Panel/Replay",
     "hidden: 'Canvas/Panel' is inactive"},
    {"Inactive", [](Taps& t) { t.replay->gameObject()->SetActive(false); }, "Canvas/Panel/Replay",
     "hidden: it is inactive"},
    {"CanvasDisabled", [](Taps& t) { t.canvas->SetEnabled(false); }, "Canvas/Panel/Replay",
     "no enabled Canvas"},
    {"NotInteractable", [](Taps& t) { t.replay->SetInteractable(false); }, "Canvas/Panel/Replay",
     "is not interactable"},
    {"ButtonDisabled", [](Taps& t) { t.replay->SetEnabled(false); }, "Canvas/Panel/Replay",
     "its Button is disabled"},
    {"NoSuchObject", nullptr, "Canvas/Panel/Continue", "no object at 'Canvas/Panel/Continue'"},
    {"OffScreen",
     [](Taps& t) {
       // Moves the centre to y 960 + 1500 = 2460, above the screen's top at 1920.
       t.replay->GetComponent<RectTransform>()->SetAnchoredPosition({0, 1500});
     },
     "Canvas/Panel/Replay", "off the screen"},
    {"NotARaycastTarget", [](Taps& t) { t.replay->GetComponent<Image>()->raycastTarget = false; },
     "Canvas/Panel/Replay", "nothing at the centre"},
    {"NoEventSystem", [](Taps& t) { t.eventSystem->gameObject()->SetActive(false); }, "Canvas/Panel/Replay",
     "no EventSystem"},
    {"NotAControl", nullptr, "Canvas/Panel", "goes to 'Canvas/Panel/Replay'"},
};

INSTANTIATE_TEST_SUITE_P(Taps, TapRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& i) {
                           // The name becomes part of the test's name, so each case needs its own,
                           // made of letters and digits only.
                           return std::string(i.param.name);
                         });

// The runner's script hands "tap" steps to Tap; a refusal becomes an error line in the event log.
TEST_F(Taps, ScriptTapStepsClickOrLogTheirRefusal) {
  EventLog::OpenMemory();
  InputScript script;
  // An empty string tells the script that the step succeeded; other text is the failure it logs.
  script.RegisterStep("tap", [](const nlohmann::json& v) -> std::string {
    TapResult r = Tap(v.get<std::string>());
    return r ? "" : r.reason;
  });
  script.Load(nlohmann::json::parse(R"([{"at": 0.1, "tap": "Canvas/Panel/Replay"},
                                        {"at": 0.5, "tap": "Canvas/Panel/Replay"}])"),
              "taps.json");
  script.InstallFrameHook();
  RunFrames(20);
  EXPECT_EQ(clicks, std::vector<std::string>{"Replay"});
  // The popup arrives between the two steps: the first has clicked by now, and the second must
  // meet the covered button.
  Box("Popup", root(), {0, 0}, {600, 600});
  RunFrames(20);
  EXPECT_EQ(clicks.size(), 1u);

  int refusals = 0;
  for (const std::string& line : EventLog::TakeLines()) {
    auto j = nlohmann::json::parse(line);
    // The log also holds entries of other kinds, which are passed over. The count after the loop
    // proves that a refusal was really seen.
    if (j["kind"] != "log") continue;
    EXPECT_EQ(j["level"], "error");
    EXPECT_NE(j["text"].get<std::string>().find("covered by 'Canvas/Popup'"), std::string::npos) << line;
    ++refusals;
  }
  EXPECT_EQ(refusals, 1);
  EventLog::Close();
}

}  // namespace
}  // namespace ui_test
