#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace sdk {

// The consent dialog on screen: a card over a shaded screen with the publisher's question and two
// answers. Made on first use and kept across scene loads.
//   ConsentDialog/Shade/Dialog/AcceptButton, ConsentDialog/Shade/Dialog/DeclineButton
class ConsentDialog {
 public:
  // Called with the player's answer.
  std::function<void(bool accepted)> onAnswer;

  ConsentDialog() = default;
  ~ConsentDialog();
  ConsentDialog(const ConsentDialog&) = delete;
  ConsentDialog& operator=(const ConsentDialog&) = delete;

  void Show();
  void Hide();
  bool visible() const;

 private:
  engine::Ref<engine::GameObject> root_;
};

}  // namespace sdk
