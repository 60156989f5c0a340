/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program name. A
 * failed stage or link throws with the driver's log after deleting the GL objects made so far.
 * Creating, using and deleting a program need its GL context current.
 */
#include "engine/window/gl_program.h"

#include <epoxy/gl.h>

#include <utility>

#include "engine/base/error.h"

namespace engine::window {
namespace {

GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw EngineError(std::string("shader does not compile: ") + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The vertex shader is a bare name that no destructor frees, so it is deleted before the error
    // travels on.
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof(log), nullptr, log);
        glDeleteProgram(id_);
        id_ = 0;
        throw EngineError(std::string("shader program does not link: ") + log);
    }
}

GlProgram::~GlProgram() {
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // The old program passes to `other` and is deleted with it.
    std::swap(id_, other.id_);
    return *this;
}

int GlProgram::uniform(const char* name) const {
    // Gives -1 when the linked program has no active uniform of that name.
    return glGetUniformLocation(id_, name);
}

void GlProgram::use() const {
    glUseProgram(id_);
}

}  // namespace engine::window
