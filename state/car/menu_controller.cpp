/*
 * Gives MenuController a CrashedCar that ignores its argument and does nothing.
 */
#include "state/car/menu_controller.h"

void MenuController::CrashedCar(float) {}
