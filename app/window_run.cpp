/*
 * Runs the game in a GLFW window. runWindow initialises GLFW, creates a window with an OpenGL 3.3
 * core context and builds a WindowRun in it; it then destroys the window and ends GLFW, whether
 * the run returned or threw. WindowRun builds the session, atlas, overlay, account, presence,
 * online services and shell in member order and points the window's input callbacks at the shell.
 * Each frame brings the shell up to date with the account and online state, draws the board and
 * overlay, swaps, polls events and prints what changed, ending in a PASS or FAIL line and an exit
 * code.
 */
#include "app/window_run.h"

#define GLFW_INCLUDE_NONE  // no GL header here: the gl rooms draw, the window run asks them
#include <GLFW/glfw3.h>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "app/account_wiring.h"
#include "app/build_info.h"
#include "app/game_session.h"
#include "app/log_sink.h"
#include "app/online_wiring.h"
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/shell_wiring.h"
#include "app/startup_failure.h"
#include "app/status_report.h"
#include "app/window_hints.h"
#include "app/window_input.h"
#include "app/worker_stop.h"
#include "board/assets/asset_source.h"
#include "board/gl/frame_surface.h"
#include "board/gl/gl_offscreen.h"
#include "board/gl/window_framebuffer.h"
#include "net/account.h"
#include "net/random_bytes.h"
#include "online/presence.h"
#include "ui/gl/overlay_renderer.h"
#include "ui/shell/layout_report.h"
#include "ui/shell/mobile_shell.h"
#include "ui/text/text_atlas.h"

namespace chess {
namespace {

// All four are milliseconds; the first two go into the account's dependencies, the last two into
// presence's.
constexpr std::int64_t kBrowserWaitMs = 600000;  // ten minutes for a login in the browser
constexpr std::int64_t kDeleteCheckMs = 5000;
constexpr std::int64_t kHeartbeatPeriodMs = 30000;
constexpr std::int64_t kOnlineListPeriodMs = 10000;

// The window's own framebuffer; the window belongs to the run.
class WindowSurface final : public FrameSurface {
public:
    // width() and height() give the framebuffer size as of construction or the last bind; they do
    // not ask GLFW themselves.
    explicit WindowSurface(GLFWwindow* window) : window_(window) { glfwGetFramebufferSize(window_, &width_, &height_); }
    void bind() override {
        glfwGetFramebufferSize(window_, &width_, &height_);
        bindWindowFramebuffer();
    }
    int width() const override { return width_; }
    int height() const override { return height_; }

private:
    GLFWwindow* window_;
    int width_ = 0, height_ = 0;
};

ui::TextAtlas loadAtlas(AssetSource& assets) {
    ui::TextAtlas atlas = ui::TextAtlas::load(assets);
    std::cout << ui::describeAtlas(atlas, assets) << '\n';
    return atlas;
}

// Deleting still counts as signed in, so presence stays signed in while an account deletion is
// under way.
bool countsAsSignedIn(net::AccountState state) {
    return state == net::AccountState::SignedIn || state == net::AccountState::Deleting;
}

// A notice button is held while the press that hit it stays on it.
bool noticeButtonHeld(const MobileShell& shell) {
    // False unless the current gesture is a press on a shown notice; then there must be a button
    // under the press point, and it must be the same one that is under the current point.
    const PointerGesture& g = shell.gesture();
    if (g.gesture != Gesture::NoticePress || !shell.notice()) return false;
    const std::optional<NoticeButton> pressed = shell.noticeButtonAt(g.pressX, g.pressY);
    return pressed && pressed == shell.noticeButtonAt(g.currentX, g.currentY);
}

// Everything a window run builds once its context is current, in order of construction.
// Members are destroyed in reverse order, the context still current.
class WindowRun {
public:
    WindowRun(GLFWwindow* window, const WindowRequest& request);
    // The frame loop and the end of the run; returns the exit code.
    int run();

private:
    void frame(float dt);
    void checkWindowScale(bool force);
    void printStatusChanges();
    void updateCursor();
    void takeScreenshot();

    GLFWwindow* window_;
    const WindowRequest& request_;
    WindowSurface surface_;
    GameSession session_;
    DirectoryAssetSource assets_;
    ui::TextAtlas atlas_;
    ui::OverlayRenderer overlay_;
    // The log sink writes into pending_, which drainPendingLines prints in the constructor, in
    // every frame and at the end of the run.
    PendingLines pending_;
    LogSink log_;
    std::unique_ptr<net::HttpClient> http_;
    std::unique_ptr<net::TokenStore> tokenStore_;
    net::Account account_;
    net::Presence presence_;
    OnlineServices services_;
    // Declared after the account, presence and services it stops; run() calls stop before any
    // member is destroyed.
    WorkerStop workers_;
    MobileShell shell_;
    // Built after the shell, so the control row it takes as already reported is the one the shell
    // starts with.
    StatusReport status_;
    WindowInput input_;
    GLFWcursor* handCursor_ = nullptr;  // freed with the window system

    int frameCount_ = 0;
    int result_ = 0;
    bool handShown_ = false;
    bool screenshotTaken_ = false;
    ScreenMetrics lastMetrics_;
};

// Members are initialised in declaration order, which this list follows, so each member can use
// the ones before it: the shell uses session_.board and atlas_. The lambdas capture this and reach
// account_, presence_ and services_ only when they are called later.
WindowRun::WindowRun(GLFWwindow* window, const WindowRequest& request)
    : window_(window),
      request_(request),
      surface_(window),
      session_(request.assets, request.start, surface_.width(), surface_.height(), request.opponent, &std::cout),
      assets_(request.assets),
      atlas_(loadAtlas(assets_)),
      overlay_(atlas_, atlas_.image),
      log_(makeLogSink(pending_)),
      http_(net::makeHttpClient()),
      tokenStore_(request.account.tokenStore.empty() ? net::makeTokenStore()
                                                     : net::makeTokenStoreAt(request.account.tokenStore)),
      account_(request.account.issuer.empty() ? kDefaultIssuer : request.account.issuer,
               net::AccountDeps{http_.get(), tokenStore_.get(), browserHook(request.account.browserPrint, log_), {},
                                net::randomBytes, log_, kBrowserWaitMs, kDeleteCheckMs}),
      presence_(request.account.apiBase.empty() ? kDefaultApiBase : request.account.apiBase,
                net::PresenceDeps{http_.get(), [this] { return account_.sessionToken(); },
                                  [this](const net::SessionToken& refused) { return account_.renew(refused); }, log_,
                                  kHeartbeatPeriodMs, kOnlineListPeriodMs}),
      services_(makeOnlineGame(request.account.apiBase, http_.get(), &account_, &session_, log_, &presence_)),
      workers_(account_, presence_, services_),
      shell_(&session_.board, &atlas_, kVersion,
             windowShellCallbacks(
                 session_, std::cout, [this](AccountRequest r) { forwardAccountRequest(account_, presence_, r); },
                 [this](const OnlineRequest& r) { services_.onlineGame->apply(r); },
                 [this](unsigned id, NoticeButton button) { services_.onlineGame->onNoticeButton(id, button); }),
             kDragThresholdPoints),
      status_(shell_, kVersion) {
    // The saved session is restored before the shell gets its first account status, and any log
    // lines from restoring are printed right after.
    account_.restore();
    shell_.onAccount(accountStatusFrom(account_.snapshot()));
    drainPendingLines(pending_, std::cout);

    input_.shell = &shell_;
    input_.board = &session_.board;
    // The user pointer is set before the callbacks are installed, because every callback
    // dereferences it.
    glfwSetWindowUserPointer(window_, &input_);
    glfwSetCursorPosCallback(window_, onCursorPosition);
    glfwSetCursorEnterCallback(window_, onCursorEnter);
    glfwSetMouseButtonCallback(window_, onMouseButton);
    // Null when the window system has no hand cursor; updateCursor then never changes the cursor.
    handCursor_ = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    glfwSetScrollCallback(window_, onScroll);
    glfwSetKeyCallback(window_, onKey);

    enableWindowMultisampling();
    printGlLine();
    printOpponentLine(request_.opponent);
    // Forced, so the layout is configured and printed once at the start; the board is then sized
    // to the shell's board area and its view reset with R.
    checkWindowScale(true);
    const PixelRect board = shell_.boardPixels();
    session_.board.resize(board.w, board.h);
    session_.board.command(Key::R);
}

int WindowRun::run() {
    double previous = glfwGetTime();
    for (;;) {
        // A frame limit of zero or below means no limit; a limit of 3 ends the loop after the
        // third frame.
        const bool limitReached = request_.frames > 0 && frameCount_ >= request_.frames;
        if (glfwWindowShouldClose(window_) || session_.board.quitRequested || limitReached) break;
        const double now = glfwGetTime();
        frame(float(now - previous));
        previous = now;
    }

    // The workers stop before the last drain, so lines they log while stopping are still printed.
    workers_.stop();
    drainPendingLines(pending_, std::cout);
    // Without a screenshot the run passes with its size, frame count and move count. With a
    // screenshot, takeScreenshot has already printed the result, and only a run that closed before
    // the screenshot frame fails here.
    if (request_.screenshot.empty()) {
        std::cout << "zirn-chess: PASS window " << surface_.width() << 'x' << surface_.height() << " frames "
                  << frameCount_ << " moves " << session_.board.game.moves.size() << '\n';
    } else if (!screenshotTaken_) {
        // Closed before its last frame: no picture, so no success either.
        printFail("the window closed after " + std::to_string(frameCount_) + " of " + std::to_string(request_.frames) +
                  " frames with no screenshot");
        result_ = 1;
    }
    std::cout.flush();
    return result_;
}

void WindowRun::frame(float dt) {
    checkWindowScale(false);
    drainPendingLines(pending_, std::cout);
    const net::AccountView account = account_.snapshot();
    // Status is printed before drawing only when the account or the online state changed, and
    // after events are polled it is checked every frame.
    const bool accountChanged = shell_.onAccount(accountStatusFrom(account));
    const bool signedIn = countsAsSignedIn(account.state);
    presence_.setSignedIn(signedIn);
    const bool onlineChanged = services_.onlineGame->update(shell_, signedIn);
    if (accountChanged || onlineChanged) printStatusChanges();
    updateCursor();

    session_.frame(surface_, dt);
    overlay_.draw(shell_.draw(), surface_.width(), surface_.height(), lastMetrics_.scale);
    ++frameCount_;
    // The frame is read after drawing and before the swap, on the last frame that the limit
    // allows.
    if (!request_.screenshot.empty() && frameCount_ == request_.frames) takeScreenshot();

    glfwSwapBuffers(window_);
    glfwPollEvents();
    printStatusChanges();
    std::cout.flush();  // whoever watches the output sees each frame's lines as they come
}

void WindowRun::checkWindowScale(bool force) {
    int windowWidth = 0, windowHeight = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(window_, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window_, &framebufferWidth, &framebufferHeight);
    // Any zero size leaves the last layout in force until the window has a real size again.
    if (windowWidth <= 0 || windowHeight <= 0 || framebufferWidth <= 0 || framebufferHeight <= 0) return;  // minimised

    // Only the framebuffer width goes in with the window size, so a change of framebuffer height
    // alone does not relayout.
    const ScreenMetrics metrics = screenMetricsFor(windowWidth, windowHeight, framebufferWidth);
    if (!force && metrics.width == lastMetrics_.width && metrics.height == lastMetrics_.height &&
        metrics.scale == lastMetrics_.scale)
        return;
    lastMetrics_ = metrics;
    const bool accepted = shell_.configure(metrics);
    session_.boardViewport = shell_.boardPixels();
    printLines(describeLayout(shell_), std::cout);
    if (!accepted)
        std::cout << "ui: the window's scale " << double(metrics.scale)
                  << " was refused; clicks are measured unscaled\n";
}

void WindowRun::printStatusChanges() { status_.printChanges(shell_, std::cout); }

void WindowRun::updateCursor() {
    // The hand cursor shows over a hovered element and while a control, a menu row or a notice
    // button is held. GLFW is called only when this wish changes.
    const bool wanted = !shell_.hoveredElement().empty() || shell_.pressedControl() || shell_.pressedMenuRow() ||
                        noticeButtonHeld(shell_);
    if (!handCursor_ || wanted == handShown_) return;
    glfwSetCursor(window_, wanted ? handCursor_ : nullptr);
    handShown_ = wanted;
}

void WindowRun::takeScreenshot() {
    screenshotTaken_ = true;
    const int width = surface_.width(), height = surface_.height();
    if (width <= 0 || height <= 0) {  // a minimised window has nothing to show
        printFail("no screenshot: the framebuffer is " + std::to_string(width) + "x" + std::to_string(height));
        result_ = 1;
        return;
    }
    // The frame is read back at the surface size. A blank frame sets exit code 1, and a PNG that
    // cannot be written throws out of the run.
    if (!saveScreenshot(request_.screenshot, readWindowFrame(width, height), frameCount_, std::cout)) result_ = 1;
}

}  // namespace

int runWindow(const WindowRequest& request) {
    printBuildLine();
    glfwSetErrorCallback(glfwErrorCallback);
    // The error callback is installed before glfwInit, so the reason for an init failure is kept
    // for the message's detail.
    if (!glfwInit())
        return failStartup("glfwInit: no window system (set DISPLAY, or run under xvfb-run)", kNoWindowText);

    setWindowHints();

    GLFWwindow* window = glfwCreateWindow(request.width, request.height, "Zirn Chess", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return failStartup("glfwCreateWindow: no OpenGL 3.3 core context", kNoDriverText);
    }
    glfwMakeContextCurrent(window);
    if (!platform::loadGl()) {
        glfwDestroyWindow(window);
        glfwTerminate();
        return failStartup("the OpenGL 3.3 core functions did not load", kNoDriverText);
    }
    glfwSwapInterval(1);

    int result = 1;
    std::optional<std::string> failure;
    try {
        // The run lives inside the try, so it is destroyed while the context is still current and
        // before the window goes.
        WindowRun run(window, request);
        result = run.run();
    } catch (const std::exception& e) {
        failure = e.what();  // everything built is gone by now, the context still current
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    // An exception becomes a start-up failure whose user text comes from missingAssetsMessage,
    // given the executable's path.
    if (failure) return failStartup(*failure, missingAssetsMessage(platform::executablePath()));
    return result;
}

}  // namespace chess
