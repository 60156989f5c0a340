#pragma once

#include "engine/core/component.h"

// Holds the player at a non-cancellable "No Internet Connection" alert while the device is
// offline; online, it checks again every frame.
class InternetCheck : public engine::Component {
  public:
    void Start() override;
    void CheckConnection();
    void Retry_Btn_Clicked();
};
