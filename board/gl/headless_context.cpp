/*
 * Finds an EGL display that can make an offscreen OpenGL 3.3 core context and makes that context
 * current. gatherCandidates lists each enumerated device first and then Mesa's surfaceless
 * platform, and createHeadlessContext tries them in that order with tryCandidate. It returns the
 * first success and otherwise throws with every candidate's reason. All EGL calls go through an
 * EglFunctions table: systemEgl supplies the library's own functions, and any other table can be
 * passed in their place. A HeadlessContext is torn down by destroyHeadlessContext, which its
 * destructor calls; a move clears the source's display, so only one object tears it down.
 */
#include "board/gl/headless_context.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace chess {
namespace {

// name appears only in the error message built from failed attempts.
struct Candidate {
    std::string name;
    EGLDisplay display;
};

// Attribute lists: name, value pairs.
// clang-format off
const EGLint kConfigAttributes[] = {
    EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
    EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
    EGL_RED_SIZE, 8,
    EGL_GREEN_SIZE, 8,
    EGL_BLUE_SIZE, 8,
    EGL_NONE};
// Requests a 3.3 core-profile context.
const EGLint kContextAttributes[] = {
    EGL_CONTEXT_MAJOR_VERSION, 3,
    EGL_CONTEXT_MINOR_VERSION, 3,
    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
    EGL_NONE};
// clang-format on
const EGLint kPbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};

// Devices are enumerated only when eglQueryDevicesEXT resolves and both device extensions are
// listed. The first call asks for the count, and the second fills the array.
std::vector<Candidate> gatherCandidates(const EglFunctions& egl) {
    std::vector<Candidate> candidates;
    const char* clientExtensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(egl.getProcAddress("eglQueryDevicesEXT"));
    if (queryDevices && hasExtension(clientExtensions, "EGL_EXT_device_enumeration") &&
        hasExtension(clientExtensions, "EGL_EXT_platform_device")) {
        EGLint count = 0;
        queryDevices(0, nullptr, &count);
        if (count > 0) {
            std::vector<EGLDeviceEXT> devices(std::size_t(count), nullptr);
            // The second call may report fewer devices, so the loop is bounded both by the new
            // count and by the vector's size. A display that comes back as EGL_NO_DISPLAY is still
            // listed, and tryCandidate rejects it.
            if (queryDevices(count, devices.data(), &count) == EGL_TRUE && count > 0) {
                for (EGLint i = 0; i < count && std::size_t(i) < devices.size(); ++i)
                    candidates.push_back(
                        {"device " + std::to_string(i),
                         egl.getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[std::size_t(i)], nullptr)});
            }
        }
    }
    // The surfaceless display is appended last, so it is tried only after every device.
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        candidates.push_back(
            {"surfaceless", egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)});
    return candidates;
}

// Makes a current 3.3 core context on the display, or gives the reason it cannot and
// leaves the display uninitialised.
const char* tryCandidate(const EglFunctions& egl, EGLDisplay display, HeadlessContext& out) {
    if (display == EGL_NO_DISPLAY) return "no display";
    EGLint major = 0, minor = 0;
    if (egl.initialize(display, &major, &minor) != EGL_TRUE) return "eglInitialize failed";
    // Tears down whatever has been made, in reverse order of creation, then terminates the
    // display, so a refused candidate leaves nothing initialised.
    auto refuse = [&](const char* reason, EGLContext context = EGL_NO_CONTEXT, EGLSurface surface = EGL_NO_SURFACE) {
        if (surface != EGL_NO_SURFACE) egl.destroySurface(display, surface);
        if (context != EGL_NO_CONTEXT) egl.destroyContext(display, context);
        egl.terminate(display);
        return reason;
    };
    if (egl.bindApi(EGL_OPENGL_API) != EGL_TRUE) return refuse("eglBindAPI(EGL_OPENGL_API) failed");
    EGLConfig config = nullptr;
    EGLint found = 0;
    // Asks for a single config and takes the first match.
    if (egl.chooseConfig(display, kConfigAttributes, &config, 1, &found) != EGL_TRUE || found < 1)
        return refuse("no OpenGL 3.3 core config");
    EGLContext context = egl.createContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context == EGL_NO_CONTEXT) return refuse("no OpenGL 3.3 core context");
    EGLSurface surface = EGL_NO_SURFACE;
    // A 1 × 1 pbuffer is made only when the display cannot make a context current without a
    // surface; otherwise surface stays EGL_NO_SURFACE.
    if (!hasExtension(egl.queryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        surface = egl.createPbufferSurface(display, config, kPbufferAttributes);
        if (surface == EGL_NO_SURFACE) return refuse("no pbuffer surface", context);
    }
    if (egl.makeCurrent(display, surface, surface, context) != EGL_TRUE)
        return refuse("eglMakeCurrent failed", context, surface);
    // out is filled only on success. A failed attempt therefore leaves its display as
    // EGL_NO_DISPLAY, and its destructor returns early.
    out.display = display;
    out.context = context;
    out.surface = surface;
    out.egl = &egl;
    return nullptr;
}

}  // namespace

// A function-local static, so the table is built once, on the first call.
const EglFunctions& systemEgl() {
    static const EglFunctions functions{
        eglQueryString, eglGetProcAddress, eglGetPlatformDisplay, eglInitialize,
        eglBindAPI,     eglChooseConfig,   eglCreateContext,      eglCreatePbufferSurface,
        eglMakeCurrent, eglDestroySurface, eglDestroyContext,     eglTerminate};
    return functions;
}

HeadlessContext::HeadlessContext(HeadlessContext&& other) noexcept
    : display(std::exchange(other.display, EGL_NO_DISPLAY)),
      context(std::exchange(other.context, EGL_NO_CONTEXT)),
      surface(std::exchange(other.surface, EGL_NO_SURFACE)),
      egl(std::exchange(other.egl, nullptr)) {}

HeadlessContext::~HeadlessContext() { destroyHeadlessContext(*this); }

HeadlessContext createHeadlessContext(const EglFunctions& egl) {
    std::vector<Candidate> candidates = gatherCandidates(egl);
    std::string reasons;
    if (candidates.empty()) reasons = "no EGL device or surfaceless platform";
    for (const Candidate& candidate : candidates) {
        // Each attempt gets a fresh context object, so a failed one holds nothing that needs
        // releasing.
        HeadlessContext context;
        const char* reason = tryCandidate(egl, candidate.display, context);
        if (!reason) return context;
        // Reasons are joined with "; ", for example "device 0: eglInitialize failed; surfaceless:
        // no display".
        reasons += (reasons.empty() ? "" : "; ") + candidate.name + ": " + reason;
    }
    throw std::runtime_error("no headless EGL display gives an OpenGL 3.3 core context (" + reasons + ")");
}

// Returns at once for an empty or moved-from context. Otherwise it unbinds the context from the
// thread before destroying the surface and context, then terminates the display. The egl pointer
// is left as it is.
void destroyHeadlessContext(HeadlessContext& context) {
    if (context.display == EGL_NO_DISPLAY) return;
    const EglFunctions& egl = *context.egl;
    egl.makeCurrent(context.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context.surface != EGL_NO_SURFACE) egl.destroySurface(context.display, context.surface);
    egl.destroyContext(context.display, context.context);
    egl.terminate(context.display);
    context.display = EGL_NO_DISPLAY;
    context.context = EGL_NO_CONTEXT;
    context.surface = EGL_NO_SURFACE;
}

// Matches whole space-separated tokens only, so looking for "EGL_KHR_a" in "EGL_KHR_ab EGL_KHR_a"
// skips the first token and matches the second. A trailing space leaves rest empty and ends the
// loop. A null list gives false.
bool hasExtension(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        std::size_t blank = rest.find(' ');
        if (rest.substr(0, blank) == name) return true;
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return false;
}

}  // namespace chess
