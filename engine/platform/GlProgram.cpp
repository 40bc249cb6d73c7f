/*
 * Compiles a vertex and a fragment shader, links them into one program and owns the result. A
 * failure in either step is logged with the driver's message and leaves `id` at 0, which the
 * destructor and `Uniform` check before calling GL.
 */
#include "engine/platform/GlProgram.h"

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"

namespace {

GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error("Platform", "shader {0} does not compile: {1}", name, std::string(text));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex shader failed, so one run logs the errors of both.
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex != 0 && fragment != 0) {
        id = glCreateProgram();
        glAttachShader(id, vertex);
        glAttachShader(id, fragment);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char text[1024] = {};
            glGetProgramInfoLog(id, sizeof text, nullptr, text);
            Log::Error("Platform", "shader {0} does not link: {1}", name, std::string(text));
            glDeleteProgram(id);
            id = 0;
        }
    }
    // A linked program keeps its attached shaders alive until it is deleted itself, so the handles
    // can go here on success and failure alike.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
}

GlProgram::~GlProgram() {
    if (id != 0) glDeleteProgram(id);
}

// GL ignores uniform writes to location -1.
int GlProgram::Uniform(const char* name) const {
    return id != 0 ? glGetUniformLocation(id, name) : -1;
}
