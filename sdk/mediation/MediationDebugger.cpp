/*
 * Shows lines of text in a panel that is built on the first Show and afterwards only switched on
 * and off. Update rewrites the text of a panel that exists and does nothing before that. The close
 * button merely calls onClose, so hiding the panel is up to whoever set it.
 */
#include "sdk/mediation/MediationDebugger.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/overlay/OverlayCanvas.h"

using namespace engine;

namespace sdk {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

}  // namespace

// The button's listener captures this, so the panel must not outlive the object.
MediationDebugger::~MediationDebugger() { Object::DestroyImmediate(root_.get()); }

void MediationDebugger::Show(const std::vector<std::string>& lines) {
  using O = OverlayCanvas;
  if (!root_) {
    GameObject* root = O::Create("MediationDebugger", O::kDebuggerOrder);
    root_ = root;
    Image* shade = O::Box("Shade", root->transform(), {0, 0}, {1, 1}, O::Hex(0x000000, 0.55f));
    Image* panel = O::Box("Panel", shade->transform(), {0.04f, 0.12f}, {0.96f, 0.9f}, O::Hex(0xf5f5f5));
    Transform* p = panel->transform();
    O::Label("Title", p, {0, 0.88f}, {1, 0.98f}, "Mediation debugger", 64, O::Hex(0x263238), true);
    list_ = O::Label("Units", p, {0.05f, 0.2f}, {0.95f, 0.86f}, "", 40, O::Hex(0x263238));
    list_->alignment = TextAnchor::UpperLeft;
    O::BigButton("CloseButton", p, {0.25f, 0.04f}, {0.75f, 0.15f}, O::Hex(0x1e88e5), "Close", 64,
                 O::Hex(0xffffff))
        ->onClick.AddListener([this] {
          // Looked up at click time, so onClose can be set or replaced after the panel is built.
          if (onClose) onClose();
        });
  }
  // The text is set before activation, so old lines are not shown first.
  Update(lines);
  root_->SetActive(true);
}

void MediationDebugger::Update(const std::vector<std::string>& lines) {
  if (list_) list_->text = Join(lines);
}

void MediationDebugger::Hide() {
  if (root_) root_->SetActive(false);
}

bool MediationDebugger::visible() const { return root_ && root_->activeSelf(); }

}  // namespace sdk
