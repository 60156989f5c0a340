#pragma once

#include <string>

#include "app/script/command_table.h"

namespace app::script {

// The object a pointer command names; status 2 when the path names nothing.
engine::GameObject& PointerTarget(const CommandContext& c, const std::string& path);

// Why a player could not press this element (inactive, hidden, not interactable), or empty
// when it takes a press.
std::string WhyIgnored(const engine::GameObject& element);

}  // namespace app::script
