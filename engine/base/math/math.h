#pragma once

// Everything of the math library in one include.
#include "engine/base/math/bounds.h"
#include "engine/base/math/color.h"
#include "engine/base/math/curve.h"
#include "engine/base/math/quaternion.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/scalar.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector3.h"
#include "engine/base/math/vector4.h"
