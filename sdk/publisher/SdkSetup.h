#pragma once

namespace engine {
class InputScript;
}

namespace sdk {

// Start-up of the SDK stand-ins for a program (the window and the headless runner alike).
class SdkSetup {
 public:
  // Creates the process-wide mediation and publisher services and adds the "ad" step to the
  // input script. Call before the script is loaded (before AppHost::Start). Nothing is read yet:
  // the game starts the services with PublisherServices::Instance().Initialize(), which reads the
  // config files under Application::dataPath and keeps its files in
  // Application::persistentDataPath.
  static void Install(engine::InputScript& script);
  // Destroys both, closing the analytics queue (after the last frame).
  static void Shutdown();
};

}  // namespace sdk
