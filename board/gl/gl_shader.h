#pragma once

#include "board/gl/gl.h"

namespace chess {

// A linked GLSL 3.30 core program. Uniforms are set by name on the current program
// (call use first); the location is looked up on every call, and a name the program
// lacks is ignored by GL.
class ShaderProgram {
public:
    // Throws std::runtime_error "vertex shader: …", "fragment shader: …" or "shader link: …"
    // with the driver's log; no GL object of a failed program survives.
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ~ShaderProgram();

    void use() const;
    GLuint id() const { return program_; }

    void setFloat(const char* name, float value) const;
    void setVec2(const char* name, const float* value) const;
    void setVec3(const char* name, const float* value) const;
    void setMat3(const char* name, const float* columnMajor) const;
    void setMat4(const char* name, const float* columnMajor) const;

private:
    GLuint program_ = 0;
};

}  // namespace chess
