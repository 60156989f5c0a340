#pragma once

#include "state/script_table.h"

// The vehicle settings as scripts see them: the controller type, so a script can drive the
// car with the keyboard where the shipped settings expect the on-screen controls.
const ScriptStaticClass& KelvoSettingsForScripts();
