#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace sdk {

// The mediation debugger's panel: a list of lines (one per advert unit and its state) over
// everything, with a close button ("MediationDebugger/Shade/Panel/CloseButton").
class MediationDebugger {
 public:
  std::function<void()> onClose;

  MediationDebugger() = default;
  ~MediationDebugger();
  MediationDebugger(const MediationDebugger&) = delete;
  MediationDebugger& operator=(const MediationDebugger&) = delete;

  void Show(const std::vector<std::string>& lines);
  void Update(const std::vector<std::string>& lines);
  void Hide();
  bool visible() const;

 private:
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> list_;
};

}  // namespace sdk
