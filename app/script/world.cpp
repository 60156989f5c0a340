/*
 * Implements the script commands that look at the running game or call into it. Inspection
 * resolves a target, collects all its values as key and text lines in a form chosen by the kind of
 * target, and only then filters them by key. Calls turn script words into typed arguments first,
 * then run a static operation or a component method inside the engine's isolation. Bad input goes
 * to BadArgument, and the code after those checks relies on it not returning. AddWorldCommands
 * makes the handlers reachable through the command table.
 */
#include <charconv>
#include <cmath>
#include <ostream>
#include <vector>

#include "app/script/command_table.h"
#include "app/script/object_path.h"
#include "app/script/script_number.h"
#include "app/script/target.h"
#include "app/script/value_text.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "state/car/kelvo_settings_script.h"
#include "state/the_manager_script.h"

namespace app::script {
namespace {

// An empty list gives empty text; {"A", "B"} gives "A, B".
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

// Takes the second list by value so that its strings can be moved out; the order of both lists is
// kept.
void Add(std::vector<ValueLine>& out, std::vector<ValueLine> more) {
    for (ValueLine& l : more) {
        out.push_back(std::move(l));
    }
}

// Lists the object's own values first, then those of its components, each key prefixed with the
// component's type name. The order here is the order inspect prints.
std::vector<ValueLine> ObjectLines(engine::GameObject& object) {
    const engine::ComponentRegistry& registry = object.engine().registry();
    const engine::Transform& t = object.transform();
    std::vector<std::string> children;
    for (int i = 0; i < object.childCount(); ++i) {
        children.push_back(object.childAt(i).name());
    }
    std::vector<ValueLine> out = {
        {"path", ObjectPathOf(object)},
        {"name", object.name()},
        {"parent", object.parent() ? ObjectPathOf(*object.parent()) : "null"},
        {"active", engine::formatBool(object.activeInHierarchy())},
        {"activeSelf", engine::formatBool(object.activeSelf())},
        {"tag", object.tag()},
        {"layer", std::to_string(object.layer())},
        {"childCount", std::to_string(object.childCount())},
        {"children", JoinNames(children)},
        {"position", Vector3Text(t.position())},
        {"rotation", Vector3Text(t.eulerAngles())},
        {"localPosition", Vector3Text(t.localPosition())},
        {"localRotation", Vector3Text(t.localEulerAngles())},
        {"localScale", Vector3Text(t.localScale())},
    };
    // Holds how many live components of each type have been met so far, which numbers the repeats.
    std::vector<std::pair<std::string, int>> seen;
    for (int i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.componentAt(i);
        // Skipped before the counting below, so a destroyed component neither shows up nor uses up
        // a number.
        if (c.destroyed()) {
            continue;
        }
        const std::string& type = c.type().name;
        int nth = 1;
        // The first component of a type finds no entry and keeps nth at 1. A later one raises the
        // stored count and takes it as its own number.
        for (auto& [name, count] : seen) {
            if (name == type) {
                nth = ++count;
            }
        }
        if (nth == 1) {
            seen.emplace_back(type, 1);
        }
        // Three components of type T are labelled "T", "T#2" and "T#3", so their keys stay apart.
        // The numbers follow component order and shift when an earlier one of that type is
        // destroyed.
        const std::string label = nth == 1 ? type : type + "#" + std::to_string(nth);
        const auto fields = registry.fieldsOf(c.type());
        // The enabled flag is added by hand only when the type has no field of that name;
        // otherwise the loop below lists it and the key would appear twice.
        if (!FindField(registry, c, "enabled")) {
            out.push_back({label + ".enabled", engine::formatBool(c.enabled())});
        }
        for (const engine::FieldInfo* f : fields) {
            Add(out, FieldLines(*f, &c, registry, label + "." + f->name));
        }
    }
    return out;
}

// Statics have no owner object, so each row supplies its own visit function, and ValueLines gives
// it the same text format as component fields.
std::vector<ValueLine> StaticLines(const ScriptStaticClass& statics,
                                   const engine::ComponentRegistry& registry) {
    std::vector<ValueLine> out;
    for (const ScriptStatic& row : statics.statics) {
        Add(out, ValueLines(registry, row.name,
                            [&](engine::FieldVisitor& v) { row.visit(v, registry); }));
    }
    return out;
}

std::string RectText(const engine::Rect& r) {
    return "(" + FloatText(r.x) + ", " + FloatText(r.y) + ", " + FloatText(r.width) + ", " +
           FloatText(r.height) + ")";
}

std::vector<ValueLine> DeviceLines(engine::Engine& engine) {
    const engine::DeviceInfo& d = engine.device();
    const engine::ScreenInfo& s = engine.screen();
    std::vector<std::string> permissions;
    for (const auto& [name, granted] : d.permissions) {
        // Each permission becomes one word such as "NAME=granted", and all of them share a single
        // line.
        permissions.push_back(name + "=" + (granted ? "granted" : "denied"));
    }
    return {
        {"uniqueId", d.uniqueIdentifier},
        {"os", d.operatingSystem},
        {"model", d.deviceModel},
        {"systemMemoryMB", std::to_string(d.systemMemoryMB)},
        {"graphicsMemoryMB", std::to_string(d.graphicsMemoryMB)},
        {"battery", FloatText(d.batteryLevel())},
        {"sdkInt", std::to_string(d.sdkInt)},
        {"network", engine::networkName(d.reachability)},
        {"density", FloatText(s.density)},
        {"dpi", FloatText(s.dpi)},
        {"screen", std::to_string(s.width) + "x" + std::to_string(s.height)},
        {"safeArea", RectText(s.safeArea())},
        {"permissions", JoinNames(permissions)},
        {"installedPackages", JoinNames(d.installedPackages)},
        {"productName", engine.application().productName},
        {"version", engine.application().version},
    };
}

// Runs the visitor on a single asset so that textures of a material read like asset fields
// elsewhere: path, else name, or "null".
std::string AssetText(const engine::Asset* asset) {
    std::vector<ValueLine> line;
    ValueLineVisitor(engine::Engine::current().registry(), "", line).visitAsset(asset);
    // visitAsset appends exactly one line in each of its branches, null included, so front() has
    // something to return.
    return line.front().text;
}

// A material is listed by the properties it reports itself, with its shader first and its keywords
// last. Other assets are listed by the fields registered for their type.
std::vector<ValueLine> ResourceLines(engine::Engine& engine, const engine::Asset& asset) {
    std::vector<ValueLine> out;
    if (const auto* material = dynamic_cast<const engine::Material*>(&asset)) {
        out.push_back({"shader", material->shader()});
        for (const auto& [name, kind] : material->properties()) {
            using Kind = engine::Material::PropertyKind;
            // The getter must match the kind the material reports for the name; a new kind needs a
            // case here or its property is left out.
            switch (kind) {
                case Kind::Color: {
                    const engine::Color c = material->getColor(name);
                    out.push_back({name, "(" + FloatText(c.r) + ", " + FloatText(c.g) + ", " +
                                             FloatText(c.b) + ", " + FloatText(c.a) + ")"});
                    break;
                }
                case Kind::Float:
                    out.push_back({name, FloatText(material->getFloat(name))});
                    break;
                case Kind::Vector: {
                    const engine::Vector4 v = material->getVector(name);
                    out.push_back({name, "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " +
                                             FloatText(v.z) + ", " + FloatText(v.w) + ")"});
                    break;
                }
                case Kind::Texture:
                    out.push_back({name, AssetText(material->getTexture(name).get())});
                    break;
            }
        }
        out.push_back({"keywords", JoinNames(material->keywords())});
        // Returning here keeps the registry fields of a material out of the list.
        return out;
    }
    const engine::ComponentRegistry& registry = engine.registry();
    // typeid on a reference gives the asset's dynamic type, so the derived type is looked up
    // rather than Asset. A type the registry does not know gives an empty list.
    if (const engine::AssetType* type = registry.findAsset(typeid(asset))) {
        for (const engine::FieldInfo* f : registry.fieldsOf(*type)) {
            Add(out, FieldLines(*f, &asset, registry, f->name));
        }
    }
    return out;
}

// The kind decides which member of the target is read, so the pointer belonging to that kind must
// be set.
std::vector<ValueLine> TargetLines(engine::Engine& engine, const Target& target) {
    switch (target.kind) {
        case Target::Kind::Object:
            return ObjectLines(*target.object);
        case Target::Kind::Statics:
            return StaticLines(*target.statics, engine.registry());
        case Target::Kind::Device:
            return DeviceLines(engine);
        case Target::Kind::Resource:
            return ResourceLines(engine, *target.asset);
    }
    return {};
}

// inspect TARGET [KEY]: one line per value; with KEY that line (or the members under it).
void Inspect(CommandContext& c, const CommandArgs& args) {
    const std::string& text = args.text(0);
    const Target target = ResolveTarget(c.engine, text);
    std::vector<ValueLine> lines = TargetLines(c.engine, target);
    if (args.has(1)) {
        const std::string& key = args.text(1);
        std::vector<ValueLine> picked;
        for (ValueLine& l : lines) {
            // An exact match replaces whatever was picked before and ends the search, so it gives
            // a single line even if other keys lie below it.
            if (l.key == key) {
                picked = {l};
                break;
            }
            // The key is longer than the prefix here, since equal keys were handled above, so the
            // index is in range. Testing the next character keeps whole names apart: "T.list"
            // picks "T.list[0]" and "T.list[0].x" but not "T.listSize".
            if (l.key.starts_with(key) && (l.key[key.size()] == '.' || l.key[key.size()] == '[')) {
                picked.push_back(l);
            }
        }
        // Only a given KEY can fail this way; a target without values simply prints nothing.
        if (picked.empty()) {
            BadArgument("'" + text + "' has no key '" + key + "'");
        }
        lines = std::move(picked);
    }
    // The target is repeated as it was typed, so each output line can be read on its own.
    for (const ValueLine& l : lines) {
        c.out << text << '\t' << l.key << '\t' << l.text << '\n';
    }
}

// print TARGET: one compact line of what a player sees of an element.
void Print(CommandContext& c, const CommandArgs& args) {
    const std::string& text = args.text(0);
    engine::GameObject& object = ResolveObject(c.engine, text);
    const engine::Transform& t = object.transform();
    c.out << text << " active=" << (object.activeInHierarchy() ? 1 : 0)
          << " pos=" << Vector3Text3(t.position()) << " euler=" << Vector3Text3(t.eulerAngles());
    // The text may come from a child, as with a button whose caption is a separate object; the
    // later groups look at the object itself only. The toolkit label is preferred to the canvas
    // text.
    if (auto label = object.componentInChildren<engine::UiLabel>(true)) {
        c.out << " text=\"" << label->text << '"';
    } else if (auto canvasText = object.componentInChildren<engine::Text>(true)) {
        c.out << " text=\"" << canvasText->text << '"';
    }
    if (auto button = object.component<engine::UiButton>()) {
        // The two flags come from different sources and can differ: a canvas button may be enabled
        // as a component while its interactable flag is off.
        c.out << " interactable=" << (button->isEnabled() ? 1 : 0)
              << " enabled=" << (button->enabled() ? 1 : 0);
    } else if (auto canvasButton = object.component<engine::Button>()) {
        c.out << " interactable=" << (canvasButton->interactable ? 1 : 0)
              << " enabled=" << (canvasButton->enabled() ? 1 : 0);
    }
    if (auto slider = object.component<engine::UiSlider>()) {
        c.out << " value=" << Float3Text(slider->value());
    } else if (auto canvasSlider = object.component<engine::Slider>()) {
        c.out << " value=" << Float3Text(canvasSlider->value());
    }
    if (auto sprite = object.component<engine::UiSprite>()) {
        c.out << " fill=" << Float3Text(sprite->fillAmount);
    } else if (auto image = object.component<engine::Image>()) {
        c.out << " fill=" << Float3Text(image->fillAmount);
    }
    // The first match wins, so an object with both a widget and a panel reports the widget's
    // alpha.
    if (auto widget = object.component<engine::UiWidget>()) {
        c.out << " alpha=" << Float3Text(widget->alpha());
    } else if (auto panel = object.component<engine::UiPanel>()) {
        c.out << " alpha=" << Float3Text(panel->alpha);
    } else if (auto group = object.component<engine::CanvasGroup>()) {
        c.out << " alpha=" << Float3Text(group->alpha);
    }
    if (auto camera = object.component<engine::Camera>()) {
        c.out << " fov=" << Float3Text(camera->fieldOfView);
    }
    c.out << '\n';
}

// count TYPE: enabled components of the type on active objects of the loaded scenes.
void Count(CommandContext& c, const CommandArgs& args) {
    const std::string& type = args.text(0);
    const engine::ComponentRegistry& registry = c.engine.registry();
    // An unknown type is an error rather than a count of 0, so a misspelt name cannot pass for a
    // type with no components.
    if (!registry.find(type)) {
        BadArgument("no component type '" + type + "'");
    }
    int count = 0;
    c.engine.world().visitScene(false, [&](const engine::GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i) {
            const engine::Component& comp = o.componentAt(i);
            if (!comp.destroyed() && comp.enabled() && IsOfType(registry, comp, type)) {
                ++count;
            }
        }
        // Returning true keeps the walk going through the remaining objects.
        return true;
    });
    c.out << "count " << type << ' ' << count << '\n';
}

// A script word as the method argument of that MethodArg alternative.
engine::MethodArg Convert(CommandContext& c, std::size_t kind, const std::string& word) {
    const auto bad = [&] {
        BadArgument("'" + word + "' is not " +
                    (kind == 1 ? "an int" : std::string("a ") + engine::methodArgTypeName(kind)));
    };
    // The cases are positions of alternatives in MethodArg. Reordering them means changing these
    // numbers together with the 4 in ConvertAll and the 0 in Call.
    switch (kind) {
        case 1: {
            int v = 0;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
            // The whole word must be used up: "12abc" and "3.5" parse as far as they can but leave
            // characters over. A number outside the int range is reported through ec.
            if (ec != std::errc() || end != word.data() + word.size()) {
                bad();
            }
            return v;
        }
        case 2: {
            double v = 0;
            // The limit lies just below the largest float, about 3.4028e38, so the cast below
            // cannot overflow: 1e39 is refused.
            if (!ParseScriptNumber(word, v) || std::abs(v) > 3.4e38) {
                bad();
            }
            return static_cast<float>(v);
        }
        case 3:
            // The spelling is exact, the same one inspect prints, so "true" and "1" are refused.
            if (word != "True" && word != "False") {
                BadArgument("'" + word + "' is not True or False");
            }
            return word == "True";
        case 4:
            return word;
        case 5:
            // The argument is a handle made from the object that the word resolves to.
            return engine::handleOf(ResolveObject(c.engine, word));
        default:
            BadArgument(std::string("a ") + engine::methodArgTypeName(kind) +
                        " argument cannot be given from a script");
    }
}

// The arguments for parameters of these kinds; a last text parameter takes the rest of the
// line.
std::vector<engine::MethodArg> ConvertAll(CommandContext& c, const std::vector<std::size_t>& kinds,
                                          const CommandArgs& args, const std::string& what) {
    // Word 0 is NAME.METHOD, so the arguments start at word 1 and parameter i reads word i + 1.
    const std::size_t given = args.size() - 1;
    // For kinds {1, 4} and the words "N.M 3 big red car", given is 4, which passes as 4 >= 2. The
    // int takes "3" and the text takes "big red car". With "N.M 3" alone, given is 1 and the count
    // error is raised.
    const bool restText = !kinds.empty() && kinds.back() == 4 && given >= kinds.size();
    if (given != kinds.size() && !restText) {
        BadArgument(what + " takes " + std::to_string(kinds.size()) + " argument" +
                    (kinds.size() == 1 ? "" : "s") + ", got " + std::to_string(given));
    }
    std::vector<engine::MethodArg> out;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const bool last = i + 1 == kinds.size();
        out.push_back(Convert(c, kinds[i], last && restText ? args.rest(i + 1) : args.text(i + 1)));
    }
    return out;
}

// Returns null when no static class has the name, which sends Call on to the component types. The
// pointers refer to the tables themselves, not to copies.
const ScriptStaticClass* FindStaticClass(std::string_view name) {
    for (const ScriptStaticClass* cls : {&TheManagerForScripts(), &KelvoSettingsForScripts()}) {
        if (cls->name == name) {
            return cls;
        }
    }
    return nullptr;
}

// call NAME.METHOD [ARGS...]: a static operation, or a registered method on the first active
// component of a type. A failure inside the operation is logged and the script goes on.
void Call(CommandContext& c, const CommandArgs& args) {
    const std::string& what = args.text(0);
    const auto dot = what.find('.');
    // Both sides of the first dot must have text: "X", ".X" and "X." are refused. Later dots stay
    // part of the method name.
    if (dot == std::string::npos || dot == 0 || dot + 1 == what.size()) {
        BadArgument("'" + what + "' is not NAME.METHOD");
    }
    const std::string name = what.substr(0, dot);
    const std::string method = what.substr(dot + 1);
    // Static classes are tried first and a match is final: if the operation is missing, a
    // component type of the same name is not tried.
    if (const ScriptStaticClass* cls = FindStaticClass(name)) {
        for (const ScriptOperation& op : cls->operations) {
            if (op.name == method) {
                // Converted outside the isolated call, so a wrong argument is reported as a script
                // error while a failure of the operation itself is contained.
                const auto values = ConvertAll(c, op.params, args, what);
                c.engine.isolated(what, nullptr, [&] { op.run(values); });
                return;
            }
        }
        BadArgument(name + " has no operation '" + method + "' for scripts");
    }
    const engine::ComponentRegistry& registry = c.engine.registry();
    const engine::ComponentType* type = registry.find(name);
    if (!type) {
        BadArgument("no static class or component type '" + name + "'");
    }
    const engine::MethodEntry* entry = registry.findMethod(*type, method);
    if (!entry) {
        BadArgument(name + " has no method '" + method + "'");
    }
    std::vector<std::size_t> kinds;
    // Index 0 means the method takes no argument; otherwise there is exactly one, of that kind.
    if (entry->argIndex != 0) {
        kinds.push_back(entry->argIndex);
    }
    const auto values = ConvertAll(c, kinds, args, what);
    engine::Component* target = nullptr;
    c.engine.world().visitScene(false, [&](const engine::GameObject& o) {
        // The walk stops twice over: this condition ends the loop over one object, and the false
        // returned below ends the walk over the scene. Without them a later match would replace
        // the first.
        for (int i = 0; i < o.componentCount() && !target; ++i) {
            engine::Component& comp = o.componentAt(i);
            if (!comp.destroyed() && comp.isActiveAndEnabled() && IsOfType(registry, comp, name)) {
                target = &comp;
            }
        }
        return target == nullptr;
    });
    if (!target) {
        BadArgument("no active " + name + " in the loaded scenes");
    }
    // A method without an argument is invoked with a default MethodArg.
    const engine::MethodArg arg = values.empty() ? engine::MethodArg() : values.front();
    c.engine.isolated(what, target, [&] { registry.invoke(*target, method, arg); });
}

}  // namespace

// The handlers have internal linkage, so a new command must be registered here to be usable.
void AddWorldCommands(CommandTable& table) {
    table.add({"inspect", "TARGET [KEY]",
               "prints TARGET<TAB>KEY<TAB>VALUE for every value of the target, or for KEY only",
               Inspect});
    table.add({"print", "TARGET",
               "prints one line: active, world position and Euler angles, and the element's "
               "text, interactable, enabled, value, fill, alpha or fov",
               Print});
    table.add({"count", "TYPE",
               "prints count TYPE N: the enabled components of TYPE on active objects", Count});
    table.add({"call", "NAME.METHOD [ARGS...]",
               "runs a static operation (TheManager.X) or a method on the first active "
               "component of a type",
               Call});
}

}  // namespace app::script
