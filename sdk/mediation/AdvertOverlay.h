#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "sdk/mediation/AdInfo.h"

namespace engine {
class Text;
}

namespace sdk {

// The stand-in's adverts on screen: a full-screen advert (a placeholder picture, a countdown and a
// close button) and the banner strip along the bottom edge. Objects are made on first use, kept
// across scene loads, and made again if a run tears the scenes down.
//   AdvertOverlay/Advert/Picture      tapping it is an advert click
//   AdvertOverlay/Advert/CloseButton  closes the advert
//   BannerOverlay/Banner              tapping it is a banner click
class AdvertOverlay {
 public:
  std::function<void()> onClose;
  std::function<void()> onClick;
  std::function<void()> onBannerClick;

  AdvertOverlay() = default;
  ~AdvertOverlay();
  AdvertOverlay(const AdvertOverlay&) = delete;
  AdvertOverlay& operator=(const AdvertOverlay&) = delete;

  void Show(const AdInfo& info);
  // Seconds left to play; a rewarded advert says what finishing it earns.
  void SetSecondsLeft(float seconds, bool earnsReward);
  void Hide();
  bool visible() const;

  void SetBannerVisible(bool visible, const std::string& adUnitId);
  bool bannerVisible() const;

 private:
  void Build();
  void BuildBanner();

  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> bannerRoot_;
  engine::Ref<engine::Text> heading_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Text> bannerText_;
  AdFormat format_ = AdFormat::Interstitial;
};

}  // namespace sdk
