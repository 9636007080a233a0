// The advert, banner and consent screens as the window draws them: where their buttons are, in
// their colours, above the game. The pictures are left in the test's temporary folder.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The window and the renderer are static, opened once and shared by the tests, while SetUp adds a
// new camera and game panel before each one. Shoot turns the current state into a picture, and At
// and ExpectColour check points in it.
class OverlayScreenshotTest : public testing_support::EngineTest {
 protected:
  static void SetUpTestSuite() {
    // This has to come before Open, since SDL reads the driver's name when its video part starts.
    // The offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = new GameWindow();
    renderer = new SceneRenderer();
    WindowOptions o;
    o.width = 540;
    o.height = 960;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    // When the window fails, Init is skipped. The text is kept so that SetUp can fail each test
    // with the reason.
    if (!window->Open(o, error) || !renderer->Init(error)) setupError = error;
  }
  static void TearDownTestSuite() {
    // The renderer shuts down while the window still exists, because GL objects can only be
    // released while their context lives.
    renderer->Shutdown();
    delete renderer;
    delete window;
  }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(setupError.empty()) << "offscreen GL: " << setupError;
    // Twice the 540 by 960 window in both directions, so the shape is the same and a fraction of
    // the screen means the same place in the picture.
    Screen::width = 1080;
    Screen::height = 1920;
    Application::persistentDataPath = ":memory:";
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.55f, 0.82f, 0.49f, 1};
    // A game panel with a red button where the adverts' buttons will be: it must not show through.
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto* rt = GameObject::Create("GameButton", canvas->transform())->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0.5f};
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    rt->gameObject()->AddComponent<Image>()->color = Color::red();
  }

  // Runs one frame first, so that changes made just before the call are drawn. Only the viewport
  // is captured, which makes fractions relative to the game's area. A failed save is reported, but
  // the picture is still returned for the colour checks.
  PixelImage Shoot(const std::string& name) {
    RunFrames(1);
    int w = 0, h = 0;
    window->GetDrawableSize(w, h);
    renderer->Render(w, h);
    const Viewport& vp = renderer->viewport();
    PixelImage img = Screenshot::Capture(vp.x, vp.y, vp.width, vp.height);
    std::string error, file = testing::TempDir() + name + ".png";
    EXPECT_TRUE(Screenshot::SavePng(img, file, error)) << error;
    std::printf("picture: %s\n", file.c_str());
    return img;
  }
  // The colour at a point given as fractions of the screen, from the bottom-left.
  static Color At(const PixelImage& img, float fx, float fy) {
    // Rows count from the top, so fy is turned over: 0.02 in a picture 960 high gives row 940.
    // Keep fx below 1 and fy above 0, as fy = 0 would give the row after the last.
    return img.At(static_cast<int>(fx * img.width), static_cast<int>((1 - fy) * img.height));
  }
  static void ExpectColour(Color c, Color want, const char* what) {
    // The tolerance is about 15 steps of 255. Alpha is not compared.
    EXPECT_NEAR(c.r, want.r, 0.06f) << what;
    EXPECT_NEAR(c.g, want.g, 0.06f) << what;
    EXPECT_NEAR(c.b, want.b, 0.06f) << what;
  }

  static inline GameWindow* window = nullptr;
  static inline SceneRenderer* renderer = nullptr;
  static inline std::string setupError;
};

// Nothing is closed between the three pictures, so each screen is drawn over whatever the earlier
// calls left up.
TEST_F(OverlayScreenshotTest, RewardedAdvertCoversTheGameWithPictureCountdownAndClose) {
  sdk::Mediation ads;
  sdk::MediationConfig c;
  c.initDelay = 0;
  c.rewarded.loadDelay = 0;
  c.banner.loadDelay = 0;
  ads.UseConfig(c);
  ads.Initialize();
  RunFrames(2);
  ads.Load(sdk::AdFormat::Rewarded, "stand-in-rewarded");
  ads.Load(sdk::AdFormat::Banner, "stand-in-banner");
  ads.Show("stand-in-banner");
  RunFrames(3);
  PixelImage banner = Shoot("sdk-banner");
  ExpectColour(At(banner, 0.1f, 0.02f), {1.0f, 0.953f, 0.769f}, "banner strip along the bottom");
  // The red panel reaches up to 0.5, so red at 0.3 shows that the banner leaves the game above it
  // visible.
  ExpectColour(At(banner, 0.5f, 0.3f), Color::red(), "the game above the banner");

  ads.Show("stand-in-rewarded", "InGame_Skip");
  RunFrames(30);
  PixelImage img = Shoot("sdk-advert");
  ExpectColour(At(img, 0.12f, 0.7f), {0.561f, 0.827f, 1.0f}, "sky of the placeholder picture");
  ExpectColour(At(img, 0.3f, 0.09f), Color::white(), "close button");
  ExpectColour(At(img, 0.03f, 0.2f), {0.106f, 0.122f, 0.231f}, "backdrop over the game");

  ads.ShowDebugger();
  PixelImage debug = Shoot("sdk-debugger");
  // The height works out at 0.198.
  ExpectColour(At(debug, 0.3f, 0.12f + 0.78f * 0.1f), {0.118f, 0.533f, 0.898f}, "debugger's close button");
}

TEST_F(OverlayScreenshotTest, ConsentDialogHasTwoBigAnswers) {
  sdk::Mediation ads;
  sdk::PublisherServices services(ads);
  sdk::PublisherSettings s;
  s.consentApplies = true;
  s.remoteConfig.clear();
  services.UseSettings(s);
  services.Initialize();
  PixelImage img = Shoot("sdk-consent");
  ExpectColour(At(img, 0.2f, 0.2f + 0.6f * 0.28f), {0.263f, 0.627f, 0.278f}, "accept button");
  ExpectColour(At(img, 0.2f, 0.2f + 0.6f * 0.1f), {0.878f, 0.878f, 0.878f}, "decline button");
  // This point is in the red panel and below the dialog's buttons. Four tenths red and six tenths
  // shade give about (0.44, 0.08, 0.11).
  ExpectColour(At(img, 0.5f, 0.1f), Color{1, 0, 0} * 0.4f + Color{0.063f, 0.125f, 0.188f} * 0.6f,
               "shaded game");
}

}  // namespace
