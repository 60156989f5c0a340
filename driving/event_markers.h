#pragma once

// The event data the trigger dispatcher reads.
#include "driving/events/event_icons.h"
#include "driving/events/event_properties.h"
