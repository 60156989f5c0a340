/*
 * Turns a target text into a live object or one of the other target kinds. ResolveTarget deals
 * with `res:` and `@device` first, splits the rest at '>' and finds a starting object from the
 * first piece. Each later piece reads a reference through FollowField and may then go down a child
 * path through Below. References are read by Follow, which has the field or static hand its value
 * to a ReferenceReader. A step that fails throws, so these helpers return plain references; the
 * whole text and the current part are passed along for the messages.
 */
#include "app/script/target.h"

#include <charconv>
#include <optional>
#include <vector>

#include "app/script/command_table.h"
#include "app/script/object_path.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "state/the_manager_script.h"

namespace app::script {
namespace {

// Reads the object a reference value points to; `index` picks an entry of a list.
class ReferenceReader : public engine::FieldVisitor {
  public:
    explicit ReferenceReader(std::optional<std::size_t> index) : index_(index) {}

    // Stays null both for a null reference and for a wrong kind of value; only `problem` tells the
    // two apart.
    const engine::GameObject* target = nullptr;
    std::string problem;  // why the value is no reference at all

    void visitBool(bool) override { notReference(); }
    void visitInt(std::int64_t) override { notReference(); }
    void visitFloat(float) override { notReference(); }
    void visitText(std::string_view) override { notReference(); }
    void visitVector2(const engine::Vector2&) override { notReference(); }
    void visitVector3(const engine::Vector3&) override { notReference(); }
    void visitRotation(const engine::Quaternion&) override { notReference(); }
    void visitColor(const engine::Color&) override { notReference(); }
    void visitHsbColor(const engine::HsbColor&) override { notReference(); }
    void visitEnum(std::type_index, std::int64_t) override { notReference(); }
    void visitAsset(const engine::Asset*) override {
        problem = "is an asset, not an object reference";
    }
    void visitRecord(const engine::RecordType*, const void*) override { notReference(); }
    void visitEventList(std::size_t) override { notReference(); }
    void visitObject(const engine::GameObject* object) override {
        // An index still held here means the value was a single reference. For a list entry,
        // visitList has cleared it before this call.
        if (index_) {
            problem = "is not a list";
            return;
        }
        target = object;
    }
    void visitComponent(const engine::Component* component) override {
        // A null component is passed on as a null object, so it is reported as null and not as a
        // value of the wrong kind.
        visitObject(component ? &component->gameObject() : nullptr);
    }
    void visitList(std::size_t size,
                   const std::function<void(std::size_t, FieldVisitor&)>& element) override {
        if (!index_) {
            problem = "is a list; give an index [i]";
            return;
        }
        if (*index_ >= size) {
            problem = "has " + std::to_string(size) + " entries; [" + std::to_string(*index_) +
                      "] is out of range";
            return;
        }
        const std::size_t i = *index_;
        // The index must be used up before the entry is visited, or visitObject would answer "is
        // not a list". An entry that is a list itself then asks for an index, so one level of list
        // can be followed.
        index_.reset();
        element(i, *this);
    }

  private:
    void notReference() { problem = "is not a reference"; }
    std::optional<std::size_t> index_;
};

// "name[3]" -> name, 3.
std::string_view SplitIndex(std::string_view text, std::optional<std::size_t>& index) {
    index.reset();
    if (!text.empty() && text.back() == ']') {
        const auto open = text.rfind('[');
        if (open != std::string_view::npos) {
            // For "name[3]" the size is 7 and `open` is 4, so the digits start at 5 and have
            // length 7 - 4 - 2 = 1.
            const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
            std::size_t value = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // Text such as "a[]" or "a[x]" is no index: it comes back whole, with `index` empty,
            // and the caller looks it up as a name.
            if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) {
                index = value;
                return text.substr(0, open);
            }
        }
    }
    return text;
}

// Leaves out the part when it equals the whole text: "'@car' is null", but "'@car>A.b': '@car' is
// null".
[[noreturn]] void Fail(std::string_view whole, std::string_view part, const std::string& why) {
    if (part == whole) {
        BadArgument("'" + std::string(whole) + "' " + why);
    }
    BadArgument("'" + std::string(whole) + "': '" + std::string(part) + "' " + why);
}

// Follows a visited reference value; fails when it is null or no reference.
engine::GameObject& Follow(std::string_view whole, std::string_view part,
                           const std::function<void(engine::FieldVisitor&)>& visit,
                           std::optional<std::size_t> index, const std::string& nullNote = "") {
    ReferenceReader reader(index);
    visit(reader);
    // Has to come before the null test, because a reader that reports a problem has no target
    // either.
    if (!reader.problem.empty()) {
        Fail(whole, part, reader.problem);
    }
    if (!reader.target) {
        Fail(whole, part, "is null" + nullNote);
    }
    // The visitor passes objects as const, while the callers need one that commands can change.
    return const_cast<engine::GameObject&>(*reader.target);
}

// `field[i]` of TheManager. A shorthand (`@car`) names the static it reads when that is null
// or has no row yet.
engine::GameObject& FollowStatic(engine::Engine& engine, std::string_view whole,
                                 std::string_view part, std::string_view fieldText,
                                 bool shorthand = false) {
    std::optional<std::size_t> index;
    const std::string_view name = SplitIndex(fieldText, index);
    const ScriptStaticClass& statics = TheManagerForScripts();
    const std::string note =
        shorthand ? " (" + statics.name + "." + std::string(name) + ")" : std::string();
    for (const ScriptStatic& row : statics.statics) {
        if (row.name == name) {
            return Follow(
                whole, part, [&](engine::FieldVisitor& v) { row.visit(v, engine.registry()); },
                index, note);
        }
    }
    // A missing row counts as null for a shorthand, since the user never typed the name of the
    // static.
    Fail(whole, part, shorthand ? "is null" + note : "names no static of " + statics.name);
}

// `Type.field[i]` on `object`.
engine::GameObject& FollowField(engine::Engine& engine, engine::GameObject& object,
                                std::string_view whole, std::string_view part,
                                std::string_view step) {
    // Splits at the first dot: "Type#2.field[3]" gives the component text "Type#2" and the field
    // text "field[3]", from which SplitIndex takes 3.
    const auto dot = step.find('.');
    if (dot == std::string_view::npos) {
        Fail(whole, part, "is not Type.field");
    }
    engine::Component* component = FindComponent(object, step.substr(0, dot));
    if (!component) {
        Fail(whole, part, "names no component on '" + ObjectPathOf(object) + "'");
    }
    std::optional<std::size_t> index;
    const std::string_view fieldName = SplitIndex(step.substr(dot + 1), index);
    const engine::FieldInfo* field = FindField(engine.registry(), *component, fieldName);
    if (!field) {
        Fail(whole, part, "names no registered field");
    }
    return Follow(
        whole, part,
        [&](engine::FieldVisitor& v) { field->visit(component, v, engine.registry()); }, index);
}

// `/child/path` below a followed object.
engine::GameObject& Below(engine::GameObject& from, std::string_view whole,
                          std::string_view childPath) {
    // An empty path stays on the object, so callers can pass what follows the slash without first
    // asking whether there was one.
    if (childPath.empty()) {
        return from;
    }
    ObjectPathResult found = FindChildPath(from, childPath);
    if (!found.object) {
        BadArgument("'" + std::string(whole) + "': " + found.problem);
    }
    return *found.object;
}

// Yields at least one piece, so steps[0] exists even for empty text. "a>b" gives two pieces, and
// "a>" gives "a" and an empty one, which fails later when it is followed. The pieces are views
// into the caller's text.
std::vector<std::string_view> SplitSteps(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        const auto arrow = text.find('>');
        out.push_back(text.substr(0, arrow));
        if (arrow == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(arrow + 1);
    }
}

}  // namespace

Target ResolveTarget(engine::Engine& engine, std::string_view text) {
    Target target;
    if (text.starts_with("res:")) {
        const std::string_view path = text.substr(4);
        // Assets are tried before objects, so an asset wins when both answer to the path.
        if (auto asset = engine.resources().loadAsset(path)) {
            target.kind = Target::Kind::Resource;
            target.asset = std::move(asset);
            return target;
        }
        if (auto root = engine.resources().loadObject(path)) {
            // The kind stays Object, so a template's root can be used like an object of a scene.
            target.object = root;
            return target;
        }
        Fail(text, text, "names no loaded resource");
    }
    if (text == "@device") {
        target.kind = Target::Kind::Device;
        return target;
    }
    const std::vector<std::string_view> steps = SplitSteps(text);
    std::string_view base = steps[0];
    engine::GameObject* current = nullptr;
    std::size_t next = 1;
    const auto childOf = [](std::string_view head, std::string_view word) {
        // Equality is tested first, so when the second half runs and the prefix fits, `head` is
        // longer than `word` and the index is in range. "@car/x" matches "@car", but "@cargo" does
        // not and is searched as an ordinary path.
        return head == word || (head.starts_with(word) && head[word.size()] == '/');
    };
    if (base == "@manager") {
        if (steps.size() == 1) {
            target.kind = Target::Kind::Statics;
            target.statics = &TheManagerForScripts();
            return target;
        }
        // The first step after `@manager` names a static and has no "Type." in front, so it is
        // handled here and the loop below starts at steps[2]. "field[1]/a/b" reads the static
        // "field[1]" and then goes down "a/b".
        const std::string_view step = steps[1];
        const auto slash = step.find('/');
        current = &Below(FollowStatic(engine, text, step.substr(0, slash), step.substr(0, slash)),
                         text, slash == std::string_view::npos ? "" : step.substr(slash + 1));
        next = 2;
    } else if (childOf(base, "@car") || childOf(base, "@camera")) {
        const bool car = childOf(base, "@car");
        const std::string_view word = car ? "@car" : "@camera";
        const std::string_view rest = base.substr(word.size());
        engine::GameObject& root =
            FollowStatic(engine, text, word, car ? "carObject" : "kelvo_camera", true);
        // `rest` is empty or starts with '/', which is cut off to make the path relative.
        current = &Below(root, text, rest.empty() ? rest : rest.substr(1));
    } else {
        ObjectPathResult found = FindObjectPath(engine, base);
        if (!found.object) {
            BadArgument(found.problem);
        }
        current = found.object.get();
    }
    // Each round starts from the object the last one reached. For "Root>A.b/C>D.e", the first
    // round follows A.b on Root and goes down to C, and the second follows D.e on C.
    for (; next < steps.size(); ++next) {
        const std::string_view step = steps[next];
        const auto slash = step.find('/');
        const std::string_view fieldStep = step.substr(0, slash);
        engine::GameObject& followed = FollowField(engine, *current, text, fieldStep, fieldStep);
        current =
            &Below(followed, text, slash == std::string_view::npos ? "" : step.substr(slash + 1));
    }
    target.object = engine::handleOf(*current);
    return target;
}

engine::GameObject& ResolveObject(engine::Engine& engine, std::string_view text) {
    Target target = ResolveTarget(engine, text);
    // The kind test turns away `@manager`, `@device` and assets; the handle is tested as well
    // before it is dereferenced.
    if (target.kind != Target::Kind::Object || !target.object) {
        BadArgument("'" + std::string(text) + "' is not an object");
    }
    return *target.object;
}

bool IsOfType(const engine::ComponentRegistry& registry, const engine::Component& component,
              std::string_view typeName) {
    int depth = 0;
    // The walk starts at the component's own type and goes up the registered bases. The depth
    // limit ends it after 32 types, even if the chain were to loop.
    for (const engine::ComponentType* t = &component.type(); t && depth < 32;
         t = registry.baseOf(*t), ++depth) {
        if (t->name == typeName) {
            return true;
        }
    }
    return false;
}

engine::Component* FindComponent(engine::GameObject& object, std::string_view typeText) {
    int wanted = 1;
    std::string_view typeName = typeText;
    if (const auto hash = typeText.find('#'); hash != std::string_view::npos) {
        const std::string_view digits = typeText.substr(hash + 1);
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), wanted);
        // Refuses "Type#", "Type#0" and "Type#2x": the number must fill everything after '#', and
        // counting starts at 1.
        if (ec != std::errc() || end != digits.data() + digits.size() || wanted < 1) {
            return nullptr;
        }
        typeName = typeText.substr(0, hash);
    }
    const engine::ComponentRegistry& registry = object.engine().registry();
    for (int i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.componentAt(i);
        // `wanted` counts down on matches only, which relies on the order of the tests: for
        // "Type#2" the first match takes it from 2 to 1 and the second to 0. Destroyed components
        // are not counted.
        if (!c.destroyed() && IsOfType(registry, c, typeName) && --wanted == 0) {
            return &c;
        }
    }
    return nullptr;
}

const engine::FieldInfo* FindField(const engine::ComponentRegistry& registry,
                                   const engine::Component& component, std::string_view name) {
    // When a type and one of its bases both have a field of this name, the one that comes first in
    // the registry's list is taken.
    for (const engine::FieldInfo* f : registry.fieldsOf(component.type())) {
        if (f->name == name) {
            return f;
        }
    }
    return nullptr;
}

}  // namespace app::script
