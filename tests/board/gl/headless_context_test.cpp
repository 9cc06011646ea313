/*
 * Drives createHeadlessContext through a table of fake EGL entry points (kFake) that act on the
 * global FakeEgl record instead of a driver. Each fake display refuses at one chosen step. The
 * tests check the order in which candidates are tried (enumerated devices first, then the
 * surfaceless platform), the error text naming each refusal, which display is chosen, and whether
 * a pbuffer is made. They also check that every refused or destroyed display ends terminated, with
 * no contexts, surfaces or current context. hasExtension's whole-word matching and a real Mesa
 * context are checked as well.
 */
#include "board/gl/headless_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/gl/gl.h"
#include "board/gl/gl_info.h"

namespace chess {
namespace {

// A scripted EGL: a list of displays, each refusing at a chosen step, with a record of
// which ones are initialised and which contexts and surfaces are alive.
enum Step { kNever = 0, kInitialize = 2, kBindApi, kChooseConfig, kCreateContext, kPbuffer, kMakeCurrent };

// The counts go up on create and down on destroy, so a nonzero value at the end means an object
// was left alive.
struct FakeDisplay {
    FakeDisplay(Step refuse = kNever) : refuseAt(refuse) {}

    Step refuseAt;
    std::string extensions;
    bool initialised = false;
    int contexts = 0;
    int surfaces = 0;
};

struct FakeEgl {
    std::string clientExtensions;
    bool queryDevicesEntry = true;
    std::vector<FakeDisplay> devices;
    bool surfaceless = false;
    bool surfacelessIsNull = false;
    FakeDisplay surfacelessDisplay;
    // eglBindAPI takes no display, so the fake initialise records its display here and the bind
    // refuses on that display's behalf.
    FakeDisplay* bound = nullptr;  // the display whose eglBindAPI runs next
    bool current = false;
};

// The entry points are captureless lambdas converted to function pointers, so their state has to
// be global. Every test resets it with fake = {}.
FakeEgl fake;

// Each EGLDisplay here is really a pointer to a FakeDisplay, and a context handle is the same
// pointer.
FakeDisplay* displayOf(EGLDisplay d) { return static_cast<FakeDisplay*>(d); }
EGLContext contextOf(FakeDisplay* d) { return reinterpret_cast<EGLContext>(d); }

// Follows EGL's two-call pattern: count is always set to the number of devices, and the array is
// filled up to max only when one is passed.
EGLBoolean queryDevices(EGLint max, EGLDeviceEXT* devices, EGLint* count) {
    *count = EGLint(fake.devices.size());
    for (EGLint i = 0; devices && i < max && i < *count; ++i) devices[i] = &fake.devices[std::size_t(i)];
    return EGL_TRUE;
}

// The entries are positional, in this order: query string, get proc address, get platform display,
// initialise, bind API, choose config, create context, create pbuffer, make current, destroy
// surface, destroy context and terminate.
const EglFunctions kFake{
    [](EGLDisplay d, EGLint) -> const char* {
        // A query on EGL_NO_DISPLAY returns the client extensions; any other display returns its
        // own.
        return d == EGL_NO_DISPLAY ? fake.clientExtensions.c_str() : displayOf(d)->extensions.c_str();
    },
    [](const char* name) -> __eglMustCastToProperFunctionPointerType {
        if (std::string(name) == "eglQueryDevicesEXT" && fake.queryDevicesEntry)
            return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(queryDevices);
        return nullptr;
    },
    [](EGLenum platform, void* native, const EGLAttrib*) -> EGLDisplay {
        if (platform == EGL_PLATFORM_SURFACELESS_MESA)
            return fake.surfacelessIsNull ? EGL_NO_DISPLAY : &fake.surfacelessDisplay;
        return native;  // the device is its display
    },
    [](EGLDisplay d, EGLint*, EGLint*) -> EGLBoolean {
        if (displayOf(d)->refuseAt == kInitialize) return EGL_FALSE;
        displayOf(d)->initialised = true;
        fake.bound = displayOf(d);
        return EGL_TRUE;
    },
    [](EGLenum) -> EGLBoolean { return fake.bound->refuseAt == kBindApi ? EGL_FALSE : EGL_TRUE; },
    [](EGLDisplay d, const EGLint*, EGLConfig* config, EGLint, EGLint* found) -> EGLBoolean {
        *found = displayOf(d)->refuseAt == kChooseConfig ? 0 : 1;
        *config = d;
        return EGL_TRUE;
    },
    [](EGLDisplay d, EGLConfig, EGLContext, const EGLint*) -> EGLContext {
        if (displayOf(d)->refuseAt == kCreateContext) return EGL_NO_CONTEXT;
        ++displayOf(d)->contexts;
        return contextOf(displayOf(d));
    },
    [](EGLDisplay d, EGLConfig, const EGLint*) -> EGLSurface {
        if (displayOf(d)->refuseAt == kPbuffer) return EGL_NO_SURFACE;
        ++displayOf(d)->surfaces;
        // The surface handle is the display pointer itself, so destroying it can find the count to
        // decrement.
        return d;
    },
    [](EGLDisplay d, EGLSurface, EGLSurface, EGLContext c) -> EGLBoolean {
        // Only making a context current can refuse; releasing with EGL_NO_CONTEXT always succeeds,
        // so cleanup never fails.
        if (c != EGL_NO_CONTEXT && displayOf(d)->refuseAt == kMakeCurrent) return EGL_FALSE;
        fake.current = c != EGL_NO_CONTEXT;
        return EGL_TRUE;
    },
    [](EGLDisplay d, EGLSurface) -> EGLBoolean {
        --displayOf(d)->surfaces;
        return EGL_TRUE;
    },
    [](EGLDisplay d, EGLContext) -> EGLBoolean {
        --displayOf(d)->contexts;
        return EGL_TRUE;
    },
    [](EGLDisplay d) -> EGLBoolean {
        displayOf(d)->initialised = false;
        return EGL_TRUE;
    },
};

// All three client extensions together allow both device enumeration and the surfaceless platform.
constexpr const char* kAllClient = "EGL_EXT_device_enumeration EGL_EXT_platform_device EGL_MESA_platform_surfaceless";

void expectNothingLeft() {
    // Clean means terminated, with no live contexts or surfaces.
    auto clean = [](const FakeDisplay& d) { return !d.initialised && d.contexts == 0 && d.surfaces == 0; };
    for (const FakeDisplay& d : fake.devices) EXPECT_TRUE(clean(d));
    EXPECT_TRUE(clean(fake.surfacelessDisplay));
    EXPECT_FALSE(fake.current);
}

// Expects createHeadlessContext to throw, checks that the refused displays were cleaned up, and
// returns the message. A success is recorded as a test failure.
std::string failure() {
    try {
        createHeadlessContext(kFake);
    } catch (const std::runtime_error& e) {
        expectNothingLeft();
        return e.what();
    }
    ADD_FAILURE() << "the context was made";
    return {};
}

constexpr std::string_view kPrefix = "no headless EGL display gives an OpenGL 3.3 core context (";

TEST(HeadlessContext, EveryRefusalIsNamedInCandidateOrder) {
    struct Case {
        const char* client;
        std::vector<Step> devices;
        Step surfaceless;
        bool surfacelessIsNull;
        const char* reasons;
    };
    // Refusals are joined with "; " in the order tried. In the fourth case device 0 has no config,
    // device 1 no pbuffer and the surfaceless display fails to make current.
    const Case cases[] = {
        {"", {kNever}, kNever, false, "no EGL device or surfaceless platform"},
        {"EGL_EXT_device_enumeration EGL_EXT_platform_device",
         {kBindApi},
         kNever,
         false,
         "device 0: eglBindAPI(EGL_OPENGL_API) failed"},
        {kAllClient,
         {kCreateContext},
         kInitialize,
         false,
         "device 0: no OpenGL 3.3 core context; surfaceless: eglInitialize failed"},
        {kAllClient,
         {kChooseConfig, kPbuffer},
         kMakeCurrent,
         false,
         "device 0: no OpenGL 3.3 core config; device 1: no pbuffer surface; surfaceless: eglMakeCurrent failed"},
        {"EGL_MESA_platform_surfaceless", {}, kNever, true, "surfaceless: no display"},
        // A name that only begins a longer word does not count: no devices are asked for.
        {"EGL_EXT_device_enumeration EGL_EXT_platform_devices",
         {kNever},
         kNever,
         false,
         "no EGL device or surfaceless platform"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fake so counts and flags do not leak between cases.
        fake = {};
        fake.clientExtensions = c.client;
        // {s} builds a FakeDisplay that refuses at step s.
        for (Step s : c.devices) fake.devices.push_back({s});
        fake.surfacelessDisplay.refuseAt = c.surfaceless;
        fake.surfacelessIsNull = c.surfacelessIsNull;
        EXPECT_EQ(failure(), std::string(kPrefix) + c.reasons + ")") << c.reasons;
    }
}

TEST(HeadlessContext, TakesTheFirstCandidateThatWorksAndLeavesTheRefusedOnesTerminated) {
    fake = {};
    fake.clientExtensions = kAllClient;
    // The first device refuses at config choice and the second accepts everything, so the second
    // is taken.
    fake.devices = {{kChooseConfig}, {kNever}};
    {
        HeadlessContext context = createHeadlessContext(kFake);
        EXPECT_EQ(context.display, &fake.devices[1]);
        EXPECT_NE(context.surface, EGL_NO_SURFACE);  // no surfaceless contexts: a pbuffer
        EXPECT_TRUE(fake.current);
        EXPECT_FALSE(fake.devices[0].initialised);
        // Once a device works, the surfaceless platform is never initialised.
        EXPECT_FALSE(fake.surfacelessDisplay.initialised);  // never tried
        // The device display advertises no surfaceless contexts, so one pbuffer surface is
        // created.
        EXPECT_EQ(fake.devices[1].surfaces, 1);
    }
    expectNothingLeft();
}

TEST(HeadlessContext, SurfacelessContextsNeedNoPbuffer) {
    fake = {};
    fake.clientExtensions = kAllClient;
    fake.devices = {{kCreateContext}};
    // Advertising surfaceless contexts lets the context be made current with no surface, so no
    // pbuffer is created.
    fake.surfacelessDisplay.extensions = "EGL_KHR_create_context EGL_KHR_surfaceless_context";
    {
        HeadlessContext context = createHeadlessContext(kFake);
        EXPECT_EQ(context.display, &fake.surfacelessDisplay);
        EXPECT_EQ(context.surface, EGL_NO_SURFACE);
        EXPECT_EQ(fake.surfacelessDisplay.surfaces, 0);
    }
    expectNothingLeft();
}

TEST(HeadlessContext, NoDevicesLeavesTheSurfacelessPlatform) {
    fake = {};
    fake.clientExtensions = kAllClient;
    HeadlessContext context = createHeadlessContext(kFake);
    EXPECT_EQ(context.display, &fake.surfacelessDisplay);
}

TEST(HeadlessContext, WithoutTheDeviceEntryPointOnlySurfacelessIsTried) {
    fake = {};
    fake.clientExtensions = kAllClient;
    // Devices are listed, but without the eglQueryDevicesEXT entry point they cannot be
    // enumerated.
    fake.queryDevicesEntry = false;
    fake.devices = {{kNever}};
    HeadlessContext context = createHeadlessContext(kFake);
    EXPECT_EQ(context.display, &fake.surfacelessDisplay);
}

TEST(HeadlessContext, HasExtensionMatchesWholeWordsOnly) {
    EXPECT_TRUE(hasExtension("A B C", "B"));
    EXPECT_TRUE(hasExtension("A B C", "C"));
    EXPECT_TRUE(hasExtension("A", "A"));
    EXPECT_FALSE(hasExtension("AB B2 C", "B"));
    // "A B" contains a space, so it can never match one whole word.
    EXPECT_FALSE(hasExtension("A B", "A B"));
    EXPECT_FALSE(hasExtension("", "A"));
    // A null extension string counts as no extensions.
    EXPECT_FALSE(hasExtension(nullptr, "A"));
}

// This machine's EGL: Mesa gives a 3.3 core context without any display server.
TEST(HeadlessContext, MakesARealCoreContext) {
    HeadlessContext context = createHeadlessContext();
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The version is packed as major·10+minor, so 3.3 gives 33 and 4.6 gives 46.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    GlStrings info = glInfo();
    EXPECT_NE(info.vendor, "unknown");
    EXPECT_NE(info.renderer, "unknown");
    destroyHeadlessContext(context);
    EXPECT_EQ(context.display, EGL_NO_DISPLAY);
    // Once the context is destroyed, glInfo falls back to "unknown" because no context is current.
    EXPECT_EQ(glInfo().vendor, "unknown");  // nothing is current any more
}

}  // namespace
}  // namespace chess
