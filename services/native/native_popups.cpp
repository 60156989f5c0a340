#include "services/native/native_popups.h"

#include "engine/core/engine.h"

void NativePopups::ShowAlert(const std::string& title, const std::string& message,
                             const std::string& /*okText*/, std::function<void()> /*onOk*/) {
    engine::Engine::current().log().warning(title + ": " + message);
}
