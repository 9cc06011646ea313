/*
 * Uploads positions, normals and 32-bit indices into one vertex array object with three buffers,
 * and draws its indexed triangles whole or by range. A Mesh owns its four GL names; a move hands
 * them over and zeroes the source, so each name is deleted by one object only. destroy deletes the
 * names without clearing them, while release also zeroes them and the index count.
 */
#include "board/gl/gl_mesh.h"

#include <utility>

namespace chess {
namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertex attributes are read as tightly packed floats");

// The vertex array must be bound before this call, because glVertexAttribPointer records the
// buffer bound at that moment into the array's attribute slot. A stride of 0 means the Vec3 values
// are tightly packed.
GLuint uploadAttribute(GLuint location, std::span<const Vec3> values) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size_bytes()), values.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}

}  // namespace

// The vertex array is bound first so that both attribute pointers and the element buffer binding
// are recorded in it. Unbinding it at the end keeps later buffer binds from changing it. The
// position and normal counts are not compared with each other or with the indices.
Mesh::Mesh(std::span<const Vec3> positions, std::span<const Vec3> normals, std::span<const std::uint32_t> indices)
    : indexCount_(int(indices.size())) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    positionBuffer_ = uploadAttribute(0, positions);
    normalBuffer_ = uploadAttribute(1, normals);
    glGenBuffers(1, &indexBuffer_);
    // The element array binding belongs to the vertex array, so draws need only bind the vertex
    // array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // recorded in the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

Mesh::Mesh(Mesh&& other) noexcept
    : vertexArray_(std::exchange(other.vertexArray_, 0)),
      positionBuffer_(std::exchange(other.positionBuffer_, 0)),
      normalBuffer_(std::exchange(other.normalBuffer_, 0)),
      indexBuffer_(std::exchange(other.indexBuffer_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        // The current names are freed before the other mesh's names are taken. The self-check
        // stops a self-move from deleting the names it would then keep.
        destroy();
        vertexArray_ = std::exchange(other.vertexArray_, 0);
        positionBuffer_ = std::exchange(other.positionBuffer_, 0);
        normalBuffer_ = std::exchange(other.normalBuffer_, 0);
        indexBuffer_ = std::exchange(other.indexBuffer_, 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
    }
    return *this;
}

// Calling destroy without zeroing is enough here, because the object ends right after.
Mesh::~Mesh() { destroy(); }

void Mesh::destroy() {
    // GL ignores the name 0, so an empty or moved-from mesh deletes nothing.
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &normalBuffer_);
    glDeleteBuffers(1, &positionBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

// Zeroing after destroy makes a later destructor, or a second release, delete nothing.
void Mesh::release() {
    destroy();
    vertexArray_ = positionBuffer_ = normalBuffer_ = indexBuffer_ = 0;
    indexCount_ = 0;
}

void Mesh::draw() const { drawRange(0, std::uint64_t(indexCount_)); }

void Mesh::drawRange(std::uint64_t firstIndex, std::uint64_t count) const {
    glBindVertexArray(vertexArray_);
    // The last argument is a byte offset into the element buffer: firstIndex 6 becomes offset 24.
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

}  // namespace chess
