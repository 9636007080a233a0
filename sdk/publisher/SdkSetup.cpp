/*
 * Reaches the publisher services before mediation, both on creation and on destruction; the script
 * step is registered through mediation.
 */
#include "sdk/publisher/SdkSetup.h"

#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"

namespace sdk {

void SdkSetup::Install(engine::InputScript& script) {
  PublisherServices::Instance();
  Mediation::Instance().RegisterScriptStep(script);
}

void SdkSetup::Shutdown() {
  PublisherServices::DestroyInstance();
  Mediation::DestroyInstance();
}

}  // namespace sdk
