#include <ostream>

#include "app/script/command_table.h"
#include "app/script/pointer_target.h"
#include "app/script_input.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/input/input.h"
#include "engine/media/toolkit/widgets.h"

namespace app::script {
namespace {

// Fails with status 2 on an input problem (nothing pressed, not a UI element).
void Check(const std::string& problem) {
    if (!problem.empty()) {
        BadArgument(problem);
    }
}

// The element, or nullptr after printing why a player could not press it.
engine::GameObject* Pressable(CommandContext& c, const std::string& path) {
    engine::GameObject& element = PointerTarget(c, path);
    if (const std::string why = WhyIgnored(element); !why.empty()) {
        c.out << "ignored " << path << ": " << why << '\n';
        return nullptr;
    }
    return &element;
}

void Click(CommandContext& c, const CommandArgs& args) {
    if (engine::GameObject* element = Pressable(c, args.text(0))) {
        Check(c.input.click(*element, [&c] { c.run.frame(); }));
    }
}

void Press(CommandContext& c, const CommandArgs& args) {
    if (engine::GameObject* element = Pressable(c, args.text(0))) {
        Check(c.input.press(*element));
        c.run.frame();
    }
}

void Release(CommandContext& c, const CommandArgs& args) {
    engine::GameObject& element = PointerTarget(c, args.text(0));
    // The finger lifts even from an element that went inactive while it was held; with no
    // press held on an element a player could not press, the press was ignored too.
    if (!c.input.holding(element)) {
        if (const std::string why = WhyIgnored(element); !why.empty()) {
            c.out << "ignored " << args.text(0) << ": " << why << '\n';
            return;
        }
    }
    Check(c.input.release(element));
    c.run.frame();
}

void Drag(CommandContext& c, const CommandArgs& args) {
    if (engine::GameObject* element = Pressable(c, args.text(0))) {
        Check(c.input.drag(*element, static_cast<float>(args.number(1)),
                           static_cast<float>(args.number(2)), [&c] { c.run.frame(); }));
    }
}

// Sets the slider's value as a drag ending there would: the engine's slider rule clamps it
// and raises the change event only when the value changes.
void Slide(CommandContext& c, const CommandArgs& args) {
    engine::GameObject* element = Pressable(c, args.text(0));
    if (element == nullptr) {
        return;
    }
    const float value = static_cast<float>(args.number(1));
    if (auto slider = element->component<engine::Slider>()) {
        slider->setValue(value);
    } else if (auto toolkit = element->component<engine::UiSlider>()) {
        Check(c.input.press(*element));
        c.run.frame();
        toolkit->setValue(value);
        Check(c.input.release(*element));
    } else {
        BadArgument("'" + args.text(0) + "' is not a slider or progress bar");
    }
    c.run.frame();
}

void Key(CommandContext& c, const CommandArgs& args) {
    c.input.key(args.text(1), args.text(0) == "down");
    c.run.frame();
}

std::string CheckKey(const CommandArgs& args) {
    if (!engine::isKeyName(InputKeyName(args.text(1)))) {
        return "unknown key '" + args.text(1) + "'";
    }
    return {};
}

void Tilt(CommandContext& c, const CommandArgs& args) {
    c.input.tilt(static_cast<float>(args.number(0)));
    c.run.frame();
}

}  // namespace

void AddInputCommands(CommandTable& table) {
    table.add({"click", "PATH",
               "clicks the UI element at PATH; an element a player could not press prints ignored "
               "PATH: <why>",
               Click});
    table.add({"press", "PATH",
               "presses the UI element at PATH and holds it (a finger per element)", Press});
    table.add({"release", "PATH", "releases the press held on PATH", Release});
    table.add({"drag", "PATH DX:number DY:number", "drags on the element at PATH by DX, DY pixels",
               Drag});
    table.add({"slide", "PATH VALUE:number",
               "moves the slider or progress bar at PATH to VALUE as a drag would", Slide});
    table.add({"key", "down|up NAME",
               "presses or releases a key named as on a keyboard (Space, LeftShift, UpArrow)", Key,
               CheckKey});
    table.add({"tilt", "X:number", "sets the accelerometer's sideways reading in g", Tilt});
}

}  // namespace app::script
