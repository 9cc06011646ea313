// The shell's draw list drawn for real: a stand-in board image, then the overlay renderer in
// a headless GL context, checked pixel by pixel against the colours and rectangles the draw
// list names. Set ZIRN_SHELL_IMAGES to a directory to keep the pictures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/assets/asset_source.h"
#include "board/assets/png.h"
#include "board/gl/gl_offscreen.h"
#include "board/palette.h"
#include "tests/support/board_support.h"
#include "tests/support/gl_context.h"
#include "ui/gl/overlay_renderer.h"
#include "ui/shell/mobile_shell.h"
#include "ui/text/text_atlas.h"

namespace chess {
namespace {

using Rgb = std::array<int, 3>;

constexpr std::uint32_t kLightSquare = 0xC9A27A, kDarkSquare = 0x5E3B24;

Rgb rgb(std::uint32_t colour) { return {int(colour >> 16), int((colour >> 8) & 0xFF), int(colour & 0xFF)}; }

Rgb halved(std::uint32_t colour) {  // under the half-transparent black scrim
    const Rgb c = rgb(colour);
    return {c[0] / 2, c[1] / 2, c[2] / 2};
}

class ShellRenderTest : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        DirectoryAssetSource source(ZIRN_BUILD_DIR "/assets");
        atlas_ = std::make_unique<ui::TextAtlas>(ui::TextAtlas::load(source));
        renderer_ = std::make_unique<ui::OverlayRenderer>(*atlas_, atlas_->image);
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        atlas_.reset();
        GlTest::TearDownTestSuite();
    }

    testing::ScriptedPick pick;
    HotSeat board{&pick, 1280, 960};
    MobileShell shell{&board, atlas_.get(), "1.6.2", {}, kDragThresholdPoints};

    // The window's frame: the background, a checkered stand-in for the 3D board in the
    // board rectangle, then the shell's draw list over it.
    Image frame(const char* name) {
        const ScreenMetrics& screen = shell.screenMetrics();
        const float scale = screen.scale;
        const int framebufferWidth = int(std::lround(screen.width * scale));
        const int framebufferHeight = int(std::lround(screen.height * scale));
        OffscreenFramebuffer target(framebufferWidth, framebufferHeight, 1);
        target.bind();
        glClearColor(0x2A / 255.0f, 0x2D / 255.0f, 0x33 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const PixelRect b = shell.boardPixels();
        glEnable(GL_SCISSOR_TEST);
        for (int square = 0; square < 64; ++square) {
            const int file = square % 8, rank = square / 8;
            const int x0 = b.x + b.w * file / 8, x1 = b.x + b.w * (file + 1) / 8;
            const int y0 = b.y + b.h * rank / 8, y1 = b.y + b.h * (rank + 1) / 8;
            glScissor(x0, framebufferHeight - y1, x1 - x0, y1 - y0);
            const Rgb c = rgb((file + rank) % 2 ? kLightSquare : kDarkSquare);
            glClearColor(float(c[0]) / 255, float(c[1]) / 255, float(c[2]) / 255, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        renderer_->draw(shell.draw(), framebufferWidth, framebufferHeight, scale);
        Image image = target.readBack();
        if (const char* dir = std::getenv("ZIRN_SHELL_IMAGES"))
            writePng(std::filesystem::path(dir) / (std::string(name) + ".png"), image);
        return image;
    }

    // The pixel under a point.
    Rgb at(const Image& image, float x, float y) const {
        const float s = shell.screenMetrics().scale;
        const std::uint8_t* p = image.pixel(int(x * s), int(y * s));
        return {p[0], p[1], p[2]};
    }

    // The square of the stand-in board under a point of the board rectangle.
    std::uint32_t squareColour(float x, float y) const {
        const UiRect& r = shell.layout().board;
        const int file = int((x - r.x) / r.w * 8), rank = int((y - r.y) / r.h * 8);
        return (file + rank) % 2 ? kLightSquare : kDarkSquare;
    }

    // Pixels within the rectangle (in points) whose colour is within 24 of the given one.
    int count(const Image& image, const UiRect& r, std::uint32_t colour) const {
        const float s = shell.screenMetrics().scale;
        const Rgb want = rgb(colour);
        int n = 0;
        for (int y = int(r.y * s); y < int((r.y + r.h) * s); ++y) {
            for (int x = int(r.x * s); x < int((r.x + r.w) * s); ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                n += std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) <= 24;
            }
        }
        return n;
    }

    void clickSlot(std::int64_t slot) {
        const UiRect r = shell.slotRect(slot);
        shell.pointer(PointerPhase::Down, 0, r.x + r.w / 2, r.y + r.h / 2);
        shell.pointer(PointerPhase::Up, 0, r.x + r.w / 2, r.y + r.h / 2);
    }

    static inline std::unique_ptr<ui::TextAtlas> atlas_;
    static inline std::unique_ptr<ui::OverlayRenderer> renderer_;
};

#define EXPECT_COLOUR_NEAR(actual, expected)                                                           \
    do {                                                                                               \
        const Rgb a_ = (actual), e_ = (expected);                                                      \
        for (int c_ = 0; c_ < 3; ++c_) EXPECT_NEAR(a_[std::size_t(c_)], e_[std::size_t(c_)], 2) << c_; \
    } while (false)

TEST_F(ShellRenderTest, PhoneIdleScreenAndOpenMenu) {
    shell.configure(screenMetricsFor(390, 844, 780));
    const Image idle = frame("phone-idle");
    const std::array<UiRect, 4> slots = shell.layout().slots;

    // Control bodies in their colours, beside the centred labels; the labels' dark ink
    // inside, the disabled one in its own colour.
    EXPECT_COLOUR_NEAR(at(idle, slots[0].x + 4, slots[0].y + slots[0].h / 2), rgb(kDisabled));
    for (int i = 1; i < 4; ++i) {
        EXPECT_COLOUR_NEAR(at(idle, slots[std::size_t(i)].x + 4, slots[std::size_t(i)].y + 4), rgb(kSand));
        EXPECT_GT(count(idle, slots[std::size_t(i)], kInk), 100) << i;
    }
    EXPECT_GT(count(idle, slots[0], kDisabledInk), 100);
    // The corners are rounded: the background shows through.
    EXPECT_COLOUR_NEAR(at(idle, slots[1].x + 0.25f, slots[1].y + 0.25f), rgb(kBackdrop));
    // The status text in light ink over the background, within the status area.
    const UiRect& status = shell.layout().status;
    EXPECT_GT(count(idle, status, kCream), 50);
    EXPECT_COLOUR_NEAR(at(idle, status.x + 2, status.y + 2), rgb(kBackdrop));
    // The board is untouched.
    const UiRect& area = shell.layout().board;
    const UiPoint onBoard{area.x + area.w * 0.3f, area.y + area.h * 0.1f};
    EXPECT_COLOUR_NEAR(at(idle, onBoard.x, onBoard.y), rgb(squareColour(onBoard.x, onBoard.y)));

    clickSlot(3);
    const Image menu = frame("phone-menu");
    const UiRect& panel = shell.menu().panel;
    // The scrim halves everything outside the panel.
    const UiPoint below{area.x + area.w * 0.3f, area.y + area.h * 0.95f};
    EXPECT_COLOUR_NEAR(at(menu, below.x, below.y), halved(squareColour(below.x, below.y)));
    EXPECT_COLOUR_NEAR(at(menu, slots[1].x + 4, slots[1].y + 4), halved(kSand));
    // The panel, its chosen choices with their light labels, and the rows.
    EXPECT_COLOUR_NEAR(at(menu, panel.x + 6, panel.y + panel.h / 2), rgb(kCream));
    for (const MenuItem& item : shell.menu().items) {
        const UiRect r{panel.x + item.rect.x, panel.y + item.rect.y, item.rect.w, item.rect.h};
        if (item.kind == MenuItemKind::Choice) {
            EXPECT_COLOUR_NEAR(at(menu, r.x + 3, r.y + r.h / 2), rgb(item.chosen ? kBrown : kSand));
            EXPECT_GT(count(menu, r, item.chosen ? kCream : kInk), 50) << item.label;
        } else if (item.kind == MenuItemKind::Row || item.kind == MenuItemKind::Close) {
            EXPECT_COLOUR_NEAR(at(menu, r.x + 3, r.y + r.h / 2), rgb(kSand));
        }
    }

    // A notice lies over the menu: its edge, its light card and the dark Accept button.
    shell.onNotice(NoticeView{NoticeKind::Challenge, "Ann", true, 1});
    const Image notice = frame("phone-notice");
    const NoticeLayout& card = shell.noticeLayout();
    EXPECT_COLOUR_NEAR(at(notice, card.card.x - 1, card.card.y + card.card.h / 2), rgb(kBrown));
    EXPECT_COLOUR_NEAR(at(notice, card.card.x + 4, card.card.y + card.card.h / 2), rgb(kCream));
    const UiRect accept = card.buttons[0].rect;
    EXPECT_COLOUR_NEAR(at(notice, accept.x + 3, accept.y + accept.h / 2), rgb(kBrown));
    EXPECT_GT(count(notice, accept, kCream), 50);
    EXPECT_GT(count(notice, card.textRect, kInk), 100);
}

TEST_F(ShellRenderTest, TabletMenuClipsRowsToThePanel) {
    shell.configure(screenMetricsFor(1280, 620, 1280));
    shell.onAccount({AccountStatusKind::LoggedIn, "ann", ""});
    shell.setMultiplayerCount(2);
    clickSlot(3);
    const MenuState& m = shell.menu();
    ASSERT_GT(m.largestScroll, 0);  // the page is taller than the panel
    const Image image = frame("tablet-menu");
    const UiRect& panel = m.panel;
    // Between the panel and the board's lower edge, where the rows would go on, only the
    // scrim-darkened board shows.
    const UiRect& area = shell.layout().board;
    const UiRect band{panel.x, panel.y + panel.h + 1, panel.w, area.y + area.h - panel.y - panel.h - 2};
    ASSERT_GT(band.h, 4);
    EXPECT_EQ(count(image, band, kSand) + count(image, band, kCream) + count(image, band, kInk), 0);
    const UiPoint p{band.x + band.w / 2, band.y + band.h / 2};
    EXPECT_COLOUR_NEAR(at(image, p.x, p.y), halved(squareColour(p.x, p.y)));
    // The Multiplayer button with its count badge, under the scrim.
    const UiRect& button = shell.layout().multiplayer;
    EXPECT_COLOUR_NEAR(at(image, button.x + 3, button.y + button.h / 2), halved(kSand));
    EXPECT_COLOUR_NEAR(at(image, button.x + button.w - 8 - 8, button.y + button.h / 2 - 7), halved(kBrown));
}

}  // namespace
}  // namespace chess
