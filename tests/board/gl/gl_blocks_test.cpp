/*
 * Exercises the small GL building blocks (Mesh, OffscreenFramebuffer and ShaderProgram) on the
 * context that GlTest provides. Each render clears a fresh offscreen target, draws clip-space
 * geometry in flat red and reads the result back as an Image. The tests check readBack row order,
 * multisample edge blending, drawing an index subrange, and mesh move and release. They also check
 * that readPixel agrees with readBack, and that a failed framebuffer or shader throws with its
 * cause named while leaving no GL objects or bindings behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "board/gl/gl_mesh.h"
#include "board/gl/gl_offscreen.h"
#include "board/gl/gl_shader.h"
#include "tests/support/gl_context.h"

namespace chess {
namespace {

// Positions are drawn as they are (clip space); the colour comes from a uniform.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
out vec3 vNormal;
void main() { vNormal = normal; gl_Position = vec4(position, 1.0); })";
// The fragment stage takes vNormal but writes only the uniform colour, so every covered pixel is
// exactly uColor.
constexpr const char* kFlatFragment = R"(#version 330 core
uniform vec3 uColor;
in vec3 vNormal;
out vec4 fragColor;
void main() { fragColor = vec4(uColor, 1.0); })";

// Collects positions, normals and indices on the CPU, then uploads them as one Mesh.
struct Geometry {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;

    void quad(float x0, float y0, float x1, float y1) {
        // base is the index of the first new vertex, so a second quad's indices refer to vertices
        // 4 to 7 rather than 0 to 3.
        auto base = std::uint32_t(positions.size());
        positions.insert(positions.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
        normals.insert(normals.end(), 4, Vec3{0, 0, 1});
        // The two triangles (0,1,2) and (0,2,3) together cover the rectangle.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Mesh upload() const { return Mesh(positions, normals, indices); }
};

class GlBlocks : public GlTest {
protected:
    // Clears the target to black and draws the mesh in red through the given range.
    Image render(int samples, const Mesh& mesh, std::uint64_t first, std::uint64_t count, int w = 64, int h = 32) {
        // A new target is made per call with the given sample count, so results never carry over
        // between renders.
        OffscreenFramebuffer target(w, h, samples);
        target.bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program.use();
        const float red[3] = {1, 0, 0};
        program.setVec3("uColor", red);
        program.setFloat("uNotThere", 1.0f);  // unknown names are ignored
        mesh.drawRange(first, count);
        return target.readBack();
    }

    ShaderProgram program{kFlatVertex, kFlatFragment};
};

int red(const Image& image, int x, int y) { return image.pixel(x, y)[0]; }

TEST_F(GlBlocks, ReadBackPutsTheTopRowFirstWithAndWithoutSamples) {
    Geometry g;
    // Clip y 0.75 to 1 is one eighth of 32 rows, which is 4 rows. Rows 0 to 3 are red and row 4 is
    // black only if readBack puts the top row first.
    g.quad(-1, 0.75f, 1, 1);  // the top eighth of the view
    Mesh mesh = g.upload();
    for (int samples : {1, 4}) {
        Image image = render(samples, mesh, 0, 6);
        ASSERT_TRUE(image.wellFormed());
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 32);
        EXPECT_EQ(red(image, 10, 0), 255) << samples;
        EXPECT_EQ(red(image, 10, 3), 255) << samples;
        EXPECT_EQ(red(image, 10, 4), 0) << samples;
        EXPECT_EQ(red(image, 10, 31), 0) << samples;
        // Alpha stays 255 from the opaque clear colour.
        EXPECT_EQ(image.pixel(10, 31)[3], 255);
    }
}

TEST_F(GlBlocks, FourSamplesBlendTheEdgesOfASlantedTriangle) {
    Geometry g;
    g.positions = {{-1, -1, 0}, {1, -0.3f, 0}, {-1, 1, 0}};
    g.normals.assign(3, Vec3{0, 0, 1});
    g.indices = {0, 1, 2};
    Mesh mesh = g.upload();
    // Counts pixels whose red lies strictly between 0 and 255, which appear only where a pixel was
    // partly covered.
    auto partial = [](const Image& image) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += red(image, x, y) > 0 && red(image, x, y) < 255;
        return count;
    };
    // With a single sample every pixel is either fully in or fully out of the triangle.
    EXPECT_EQ(partial(render(1, mesh, 0, 3)), 0);
    EXPECT_GT(partial(render(4, mesh, 0, 3)), 10);
}

TEST_F(GlBlocks, DrawRangeDrawsOnePartOfAMesh) {
    Geometry g;
    g.quad(-1, -1, 0, 1);  // left half: indices 0..5
    g.quad(0, -1, 1, 1);   // right half: indices 6..11
    Mesh mesh = g.upload();
    // Two quads of six indices each make 12.
    EXPECT_EQ(mesh.indexCount(), 12);
    Image image = render(1, mesh, 6, 6);
    // x 5 lies in the left half of 64 columns and x 58 in the right half; only the second quad was
    // drawn.
    EXPECT_EQ(red(image, 5, 16), 0);
    EXPECT_EQ(red(image, 58, 16), 255);
}

TEST_F(GlBlocks, MovedMeshesKeepTheirObjectsAndReleasedOnesDrawNothing) {
    Geometry g;
    g.quad(-1, -1, 1, 1);
    Mesh first = g.upload();
    Mesh second = std::move(first);
    // The moved-from mesh reports no indices, while the moved-to mesh still draws.
    EXPECT_EQ(first.indexCount(), 0);
    EXPECT_EQ(red(render(1, second, 0, 6), 32, 16), 255);
    Mesh third;
    third = std::move(second);
    // Self move-assignment must leave the mesh intact and drawable.
    third = std::move(third);
    EXPECT_EQ(red(render(1, third, 0, 6), 32, 16), 255);
    third.release();
    EXPECT_EQ(third.indexCount(), 0);
}

TEST_F(GlBlocks, ReadPixelAgreesWithTheWholeImage) {
    Geometry g;
    g.quad(-1, 0, 0, 1);  // top-left quarter
    Mesh mesh = g.upload();
    OffscreenFramebuffer target(64, 32, 1);
    target.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    program.use();
    const float red[3] = {1, 0, 0};
    program.setVec3("uColor", red);
    mesh.draw();
    Image image = target.readBack();
    // The samples sit at and on either side of the quarter's edges, at columns 31/32 and rows
    // 15/16, plus the two far corners.
    for (auto [x, y] : {std::pair{0, 0}, {31, 15}, {32, 15}, {31, 16}, {63, 31}}) {
        auto pixel = target.readPixel(x, y);
        EXPECT_EQ(std::vector<std::uint8_t>(pixel.begin(), pixel.end()),
                  std::vector<std::uint8_t>(image.pixel(x, y), image.pixel(x, y) + 4))
            << x << "," << y;
    }
}

TEST_F(GlBlocks, AnIncompleteTargetThrowsAndKeepsNothing) {
    try {
        // A 0×0 size with 4 samples cannot form a complete framebuffer.
        OffscreenFramebuffer target(0, 0, 4);
        FAIL() << "an empty target was built";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "offscreen framebuffer 0x0 with 4 samples is incomplete");
    }
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // After the throw the default framebuffer, 0, is bound again.
    EXPECT_EQ(bound, 0);
}

// Names handed out after a probe: a failed program must leave none of them alive.
bool anyShaderOrProgramFrom(GLuint first) {
    // Reports whether any of the sixteen names from first upward is still a live shader or
    // program.
    for (GLuint name = first; name < first + 16; ++name)
        if (glIsShader(name) || glIsProgram(name)) return true;
    return false;
}

TEST_F(GlBlocks, ShaderFailuresNameTheStageAndLeaveNoObjects) {
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* prefix;
    };
    const Case cases[] = {
        {"#version 330 core\nvoid main() { gl_Position = undefinedThing; }", kFlatFragment, "vertex shader: "},
        {kFlatVertex, "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = nope; }", "fragment shader: "},
        // Both stages compile, but the fragment stage has no main to link.
        {kFlatVertex, "#version 330 core\nout vec4 fragColor;\nvoid helper() { fragColor = vec4(1); }",
         "shader link: "},
    };
    for (const Case& c : cases) {
        // A shader created and deleted at once marks where the scan for leftover names starts.
        GLuint probe = glCreateShader(GL_VERTEX_SHADER);
        glDeleteShader(probe);
        try {
            ShaderProgram broken(c.vertex, c.fragment);
            ADD_FAILURE() << "built: " << c.prefix;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.prefix)) << e.what();
            // The message must go on past the stage prefix, carrying the compile or link log.
            EXPECT_GT(std::string(e.what()).size(), std::string(c.prefix).size()) << "the driver's log is kept";
        }
        EXPECT_FALSE(anyShaderOrProgramFrom(probe)) << c.prefix;
    }
}

}  // namespace
}  // namespace chess
