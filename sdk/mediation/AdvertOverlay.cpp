/*
 * Builds the full-screen advert and the banner strip from OverlayCanvas pieces and switches them
 * on and off. Each tree is made the first time it has to be shown and then reused, with only its
 * texts changing. Taps are passed out through the three callbacks, so what a click or a close
 * means is decided by the owner.
 */
#include "sdk/mediation/AdvertOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/overlay/OverlayCanvas.h"

using namespace engine;

namespace sdk {

AdvertOverlay::~AdvertOverlay() {
  // The button listeners capture this, so both trees have to go with the overlay; none may be left
  // to be tapped later.
  Object::DestroyImmediate(root_.get());
  Object::DestroyImmediate(bannerRoot_.get());
}

void AdvertOverlay::Build() {
  using O = OverlayCanvas;
  GameObject* root = O::Create("AdvertOverlay", O::kAdvertOrder);
  root_ = root;
  // The backdrop catches every pointer: nothing reaches the game under the advert.
  Image* advert = O::Box("Advert", root->transform(), {0, 0}, {1, 1}, O::Hex(0x1b1f3b));
  Transform* a = advert->transform();

  heading_ = O::Label("Heading", a, {0, 0.86f}, {1, 0.95f}, "", 64, O::Hex(0xffffff), true);

  // The placeholder picture: a sunny hillside on a card, with the advert's call to action.
  Image* picture = O::Box("Picture", a, {0.07f, 0.28f}, {0.93f, 0.84f}, O::Hex(0x8fd3ff));
  // The callback is read at the time of the tap, so the owner may set or change it after the tree
  // is built.
  picture->gameObject()->AddComponent<Button>()->onClick.AddListener([this] {
    if (onClick) onClick();
  });
  Transform* p = picture->transform();
  // With raycasts off the scenery is no pointer target, and a tap on it reaches the picture's
  // button.
  O::Box("Sun", p, {0.66f, 0.62f}, {0.88f, 0.84f}, O::Hex(0xffd54f))->raycastTarget = false;
  O::Box("FarHill", p, {0, 0.18f}, {1, 0.42f}, O::Hex(0x81c784))->raycastTarget = false;
  O::Box("Meadow", p, {0, 0}, {1, 0.24f}, O::Hex(0x4caf50))->raycastTarget = false;
  O::Label("Slogan", p, {0.05f, 0.44f}, {0.62f, 0.9f}, "Your advert here", 92, O::Hex(0x0d2b55), true);
  O::Label("Hint", p, {0, 0.02f}, {1, 0.16f}, "Tap the picture to visit", 44, O::Hex(0xffffff));

  countdown_ = O::Label("Countdown", a, {0, 0.17f}, {1, 0.26f}, "", 60, O::Hex(0xffe082), true);
  O::BigButton("CloseButton", a, {0.25f, 0.05f}, {0.75f, 0.15f}, O::Hex(0xffffff), "Close", 72,
               O::Hex(0x1b1f3b))
      ->onClick.AddListener([this] {
        if (onClose) onClose();
      });
}

void AdvertOverlay::Show(const AdInfo& info) {
  // Build also renews heading_ and countdown_, which went with the old tree, so the heading can be
  // used below without a check.
  if (!root_) Build();
  format_ = info.format;
  std::string kind = info.format == AdFormat::Rewarded ? "Rewarded video" : "Advert";
  // A rewarded advert for placement "shop" is headed "Rewarded video · shop"; with no placement
  // the separator is left out too.
  heading_->text = kind + (info.placement.empty() ? "" : " · " + info.placement);
  root_->SetActive(true);
}

void AdvertOverlay::SetSecondsLeft(float seconds, bool earnsReward) {
  if (!countdown_) return;
  // Rounded up, so 4.2 seconds reads as 5 and 0 appears only when no time is left; a negative
  // value is held at 0.
  int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
  if (earnsReward)
    countdown_->text = "Reward in " + std::to_string(s) + " s";
  else
    countdown_->text = "Ends in " + std::to_string(s) + " s";
}

void AdvertOverlay::Hide() {
  if (root_) root_->SetActive(false);
}

bool AdvertOverlay::visible() const { return root_ && root_->activeSelf(); }

void AdvertOverlay::BuildBanner() {
  using O = OverlayCanvas;
  // One order below the full-screen advert, so that advert covers the banner.
  GameObject* root = O::Create("BannerOverlay", O::kAdvertOrder - 1);
  bannerRoot_ = root;
  Image* strip = O::Box("Banner", root->transform(), {0, 0}, {1, 0}, O::Hex(0xfff3c4));
  // The strip is anchored to the bottom edge with no height of its own; this offset gives it 150
  // units.
  strip->rectTransform()->SetOffsetMax({0, 150});
  strip->gameObject()->AddComponent<Button>()->onClick.AddListener([this] {
    if (onBannerClick) onBannerClick();
  });
  bannerText_ = O::Label("Caption", strip->transform(), {0, 0}, {1, 1}, "", 48, O::Hex(0x5d4037), true);
}

void AdvertOverlay::SetBannerVisible(bool visible, const std::string& adUnitId) {
  // Hiding does not build the strip, so it costs nothing when no banner was ever shown.
  if (!visible) {
    if (bannerRoot_) bannerRoot_->SetActive(false);
    return;
  }
  if (!bannerRoot_) BuildBanner();
  bannerText_->text = "Banner advert · " + adUnitId;
  bannerRoot_->SetActive(true);
}

bool AdvertOverlay::bannerVisible() const { return bannerRoot_ && bannerRoot_->activeSelf(); }

}  // namespace sdk
