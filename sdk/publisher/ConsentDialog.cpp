/*
 * Builds a modal consent card from overlay widgets on the first Show, switches it on and off from
 * then on, and passes each button press to onAnswer without closing itself, so the owner's handler
 * has to call Hide.
 */
#include "sdk/publisher/ConsentDialog.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/overlay/OverlayCanvas.h"

using namespace engine;

namespace sdk {

// The button listeners capture this, so the widgets must not outlive the dialog object.
ConsentDialog::~ConsentDialog() { Object::DestroyImmediate(root_.get()); }

void ConsentDialog::Show() {
  using O = OverlayCanvas;
  // Guarded so that a later Show reuses the widgets and their listeners.
  if (!root_) {
    GameObject* root = O::Create("ConsentDialog", O::kConsentOrder);
    root_ = root;
    // The shade catches every pointer: the game under the dialog cannot be touched.
    Image* shade = O::Box("Shade", root->transform(), {0, 0}, {1, 1}, O::Hex(0x102030, 0.6f));
    Image* card = O::Box("Dialog", shade->transform(), {0.06f, 0.2f}, {0.94f, 0.8f}, O::Hex(0xfffdf7));
    Transform* c = card->transform();
    O::Box("Stripe", c, {0, 0.9f}, {1, 1}, O::Hex(0x5c6bc0))->raycastTarget = false;
    O::Label("Title", c, {0.05f, 0.74f}, {0.95f, 0.88f}, "Your privacy matters", 76, O::Hex(0x283593), true);
    O::Label("Body", c, {0.08f, 0.4f}, {0.92f, 0.74f},
             "We and our partners use data from this device to choose the adverts you see and to learn "
             "how the game is played. You can change your answer at any time in Settings.",
             46, O::Hex(0x37474f));
    // onAnswer is read at the press, so it may be set after Show; while it is empty a press does
    // nothing.
    O::BigButton("AcceptButton", c, {0.1f, 0.2f}, {0.9f, 0.36f}, O::Hex(0x43a047), "Accept", 76,
                 O::Hex(0xffffff))
        ->onClick.AddListener([this] {
          if (onAnswer) onAnswer(true);
        });
    O::BigButton("DeclineButton", c, {0.1f, 0.04f}, {0.9f, 0.17f}, O::Hex(0xe0e0e0), "No, thanks", 60,
                 O::Hex(0x37474f))
        ->onClick.AddListener([this] {
          if (onAnswer) onAnswer(false);
        });
  }
  root_->SetActive(true);
}

void ConsentDialog::Hide() {
  if (root_) root_->SetActive(false);
}

// False before the first Show, when there is no root yet.
bool ConsentDialog::visible() const { return root_ && root_->activeSelf(); }

}  // namespace sdk
