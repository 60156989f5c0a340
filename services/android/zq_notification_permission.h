#pragma once

#include "engine/core/component.h"

// Asks for the notification permission (Android 13 and later) on the first and then every
// fifth counted start, while it is missing. The answer is not read.
class ZQ_NotificationPermission : public engine::Component {
  public:
    static int PremissionCount();
    static void SetPremissionCount(int count);

    void Start() override;
};
