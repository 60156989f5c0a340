#pragma once

#include <string>

namespace engine::window {

// A linked GL shader program; deleted with the object.
class GlProgram {
  public:
    GlProgram() = default;
    // Throws EngineError with the driver's log when a stage fails to compile or link.
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    void use() const;

  private:
    unsigned id_ = 0;
};

}  // namespace engine::window
