#include "driving/menu_controller.h"

// Banks a running drift score; the scoring display fills this in.
void MenuController::FinishedScore() {}
