/*
 * Compiles a vertex and a fragment stage, links them into a program, and sets uniforms on it by
 * name. Each failure path deletes every GL object made so far before throwing, and the driver's
 * info log goes into the message. A ShaderProgram owns its program name alone; moves zero the
 * source, and deleting name 0 does nothing in GL.
 */
#include "board/gl/gl_shader.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace chess {
namespace {

// Works for both shaders and programs, given the matching getter pair. The reported length
// includes the terminating null and written does not, so the resize trims that null away.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // A zero or negative length yields an empty log without calling the log getter.
    std::string log(std::size_t(length > 0 ? length : 0), '\0');
    GLsizei written = 0;
    if (length > 0) getLog(object, length, &written, log.data());
    log.resize(std::size_t(written));
    return log;
}

GLuint compileStage(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return shader;
    std::string log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    // Only vertex and fragment stages reach this point, so any stage that is not the vertex stage
    // is named "fragment".
    throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log);
}

}  // namespace

// If the fragment stage fails, the already compiled vertex shader is deleted before the exception
// is rethrown.
ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Shaders still attached are only flagged for deletion, and GL frees them along with the
    // program, so deleting them right after linking is fine.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        throw std::runtime_error("shader link: " + log);
    }
    // program_ is set only after a successful link.
    program_ = program;
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        // Deletes the old program before taking the other's name; with program_ at 0, the delete
        // is ignored.
        glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(program_); }

void ShaderProgram::use() const { glUseProgram(program_); }

// An unknown name gives location -1, which glUniform ignores. The value is applied to the program
// currently in use, not necessarily this one.
void ShaderProgram::setFloat(const char* name, float value) const {
    glUniform1f(glGetUniformLocation(program_, name), value);
}

// value must point to at least 2 floats; setVec3 needs 3, setMat3 needs 9 and setMat4 needs 16.
void ShaderProgram::setVec2(const char* name, const float* value) const {
    glUniform2fv(glGetUniformLocation(program_, name), 1, value);
}

void ShaderProgram::setVec3(const char* name, const float* value) const {
    glUniform3fv(glGetUniformLocation(program_, name), 1, value);
}

// Passing GL_FALSE for transpose means the array is taken as column-major as given.
void ShaderProgram::setMat3(const char* name, const float* columnMajor) const {
    glUniformMatrix3fv(glGetUniformLocation(program_, name), 1, GL_FALSE, columnMajor);
}

void ShaderProgram::setMat4(const char* name, const float* columnMajor) const {
    glUniformMatrix4fv(glGetUniformLocation(program_, name), 1, GL_FALSE, columnMajor);
}

}  // namespace chess
