#pragma once

#include <functional>
#include <string>

// The phone's own dialogs. Until the dialog bridge exists an alert is only logged as a
// warning, and its button action never runs.
class NativePopups {
  public:
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::string& okText, std::function<void()> onOk);
};
