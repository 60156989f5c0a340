#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/registry.h"

// Rows of the tables through which scripts read a static class of the game and call its
// operations (`inspect @manager`, `call TheManager.X`). A row reads its value through the
// registry's field traits, so a static shows in the same value text as a component field.

// A static value: its name and how to hand its current value to an inspector.
struct ScriptStatic {
    std::string name;
    std::function<void(engine::FieldVisitor&, const engine::ComponentRegistry&)> visit;
};

// A static operation: its name, the MethodArg alternative of each parameter, and the call.
// The arguments given to `run` match `params`.
struct ScriptOperation {
    std::string name;
    std::vector<std::size_t> params;
    std::function<void(const std::vector<engine::MethodArg>&)> run;
};

struct ScriptStaticClass {
    std::string name;
    std::vector<ScriptStatic> statics;
    std::vector<ScriptOperation> operations;
};

namespace script_table_detail {

template <class V>
struct IsStdArray : std::false_type {};
template <class V, std::size_t N>
struct IsStdArray<std::array<V, N>> : std::true_type {};

template <class V>
void VisitValue(const V& value, engine::FieldVisitor& visitor,
                const engine::ComponentRegistry& registry) {
    if constexpr (IsStdArray<V>::value) {
        visitor.visitList(value.size(), [&](std::size_t i, engine::FieldVisitor& element) {
            VisitValue(value[i], element, registry);
        });
    } else {
        engine::FieldTraits<V>::visit(value, visitor, registry);
    }
}

}  // namespace script_table_detail

// One row: Static("currentCarID", TheManager::currentCarID).
template <class V>
ScriptStatic Static(std::string name, const V& value) {
    return {std::move(name),
            [&value](engine::FieldVisitor& visitor, const engine::ComponentRegistry& registry) {
                script_table_detail::VisitValue(value, visitor, registry);
            }};
}

// One row: Operation("GetCurrentCarValues", &TheManager::GetCurrentCarValues). Parameters are
// those a method called by name may take (int, float, bool, text, object, component).
template <class... P>
ScriptOperation Operation(std::string name, void (*fn)(P...)) {
    ScriptOperation op;
    op.name = std::move(name);
    op.params = {engine::detail::MethodParam<std::remove_cvref_t<P>>::kIndex...};
    op.run = [fn](const std::vector<engine::MethodArg>& args) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            fn(engine::detail::MethodParam<std::remove_cvref_t<P>>::from(args.at(I)).value()...);
        }
        (std::index_sequence_for<P...>{});
    };
    return op;
}
