#pragma once

#include "state/script_table.h"

// TheManager as scripts see it: its statics that hold a number, bool, text or reference, and
// its plain static operations.
const ScriptStaticClass& TheManagerForScripts();
