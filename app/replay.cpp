#include "app/replay.h"

#include <array>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/build_info.h"
#include "app/visible_text.h"
#include "board/assets/asset_source.h"
#include "board/hot_seat.h"
#include "board/opponent.h"
#include "board/plane_pick.h"
#include "ui/shell/layout_report.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/shell_metrics.h"
#include "ui/text/text_atlas.h"

namespace chess {
namespace {

struct KeyWord {
    std::string_view word;
    Key key;
};
constexpr std::array<KeyWord, 8> kKeyWords = {{{"esc", Key::Esc},
                                               {"q", Key::Q},
                                               {"r", Key::R},
                                               {"b", Key::B},
                                               {"n", Key::N},
                                               {"u", Key::U},
                                               {"f", Key::F},
                                               {"ctrl-q", Key::CtrlQ}}};

std::optional<Key> keyNamed(std::string_view word) {
    for (const KeyWord& entry : kKeyWords)
        if (entry.word == word) return entry.key;
    return std::nullopt;
}

void printLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::cout << line << '\n';
}

// The shell over a board of its own, as a window run has them, but picking on the board
// plane and with moves that land at once; and what of their reports has been printed.
class ReplayRun {
public:
    ReplayRun(const ReplayRequest& request, const ui::TextAtlas& atlas)
        : board_(boardFor(&plane_, request)),
          opponent_(std::make_unique<Opponent>(request.opponent.limits)),
          shell_(&board_, &atlas, kVersion, callbacks(), kDragThresholdPoints),
          windowWidth_(request.width),
          windowHeight_(request.height) {
        shell_.onAccount({AccountStatusKind::LoggedOut, {}, {}});
    }
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // Lays the shell out for the window size at this framebuffer width (the height does not
    // count) and fits the board's view to the shell's board rectangle. False when the shell
    // refused the scale.
    bool applyReplaySize(int framebufferWidth, int /*framebufferHeight*/) {
        const bool accepted = shell_.configure(screenMetricsFor(windowWidth_, windowHeight_, framebufferWidth));
        const PixelRect area = shell_.boardPixels();
        board_.resize(area.w, area.h);
        return accepted;
    }

    void resetView() { board_.command(Key::R); }

    // Carries out one event with the rest of its line; on failure, the text that follows the
    // line's "script:line" prefix.
    std::optional<std::string> carryOut(const std::string& event, std::istream& arguments) {
        if (event == "size") {
            int winW = 0, winH = 0, fbW = 0, fbH = 0;
            if (!(arguments >> winW >> winH >> fbW >> fbH)) return ": size needs <winW> <winH> <fbW> <fbH>";
            windowWidth_ = winW;
            windowHeight_ = winH;
            if (!applyReplaySize(fbW, fbH)) return ": the window's scale was refused";
        } else if (event == "move") {
            double x = 0, y = 0;
            if (!(arguments >> x >> y)) return ": move needs <x> <y>";
            pointerX_ = x;
            pointerY_ = y;
            shell_.cursorMoved(x, y);
        } else if (event == "press" || event == "release") {
            shell_.mouseButton(event == "press", windowWidth_, windowHeight_, pointerX_, pointerY_);
        } else if (event == "key") {
            std::string word;
            arguments >> word;
            const std::optional<Key> key = keyNamed(word);
            if (!key) return ": key needs one of esc q r b n u f ctrl-q";
            shell_.key(board_, std::uint8_t(*key));
        } else if (event == "wheel") {
            double ticks = 0;
            if (!(arguments >> ticks)) return ": wheel needs <ticks>";
            shell_.scroll(pointerX_, pointerY_, ticks);
        } else if (event == "layout") {
            printLines(describeLayout(shell_));
            if (shell_.menuOpen()) printLines(describeMenu(shell_, kVersion));
        } else {
            return ": unknown event " + visibleControlBytes(event);
        }
        return std::nullopt;
    }

    // The computer's move when it is to move, found at once; then whatever the shell logged
    // and the board traced since the last print.
    void searchAndPrint() {
        if (std::optional<rules::SearchResult> result = opponent_->searchNow(board_)) board_.applySearchResult(*result);
        printNew(shell_.uiLog(), printedUi_);
        printNew(board_.traceLines, printedTrace_);
    }

    void printPass(const std::string& script, int events) const {
        const PixelRect area = shell_.boardPixels();
        std::cout << "zirn-chess: PASS replay " << script << " events " << events << " lines "
                  << board_.traceLines.size() << " ui " << shell_.uiLog().size() << " framebuffer " << board_.width
                  << 'x' << board_.height << " board area " << area.x << ',' << area.y << '\n';
    }

private:
    // The shell takes its opponent choice from the board it is built over.
    static HotSeat boardFor(PickSource* pickSource, const ReplayRequest& request) {
        HotSeat board(pickSource, request.start, request.width, request.height);
        board.opponentSide = request.opponent.side;
        return board;
    }

    // The menu's opponent and strength act on this run's board and opponent; links, the
    // account and online play have nothing to answer them here.
    ShellCallbacks callbacks() {
        ShellCallbacks result;
        result.setOpponent = [this](std::optional<rules::Color> side) { board_.opponentSide = side; };
        result.setLimits = [this](const rules::SearchLimits& limits) {
            opponent_ = std::make_unique<Opponent>(limits);
        };
        return result;
    }

    static void printNew(const std::vector<std::string>& lines, std::size_t& printed) {
        for (; printed < lines.size(); ++printed) std::cout << lines[printed] << '\n';
    }

    PlanePick plane_;
    HotSeat board_;
    std::unique_ptr<Opponent> opponent_;
    MobileShell shell_;
    int windowWidth_, windowHeight_;
    double pointerX_ = 0, pointerY_ = 0;
    std::size_t printedUi_ = 0, printedTrace_ = 0;
};

ui::TextAtlas loadAtlas(const std::filesystem::path& assets) {
    DirectoryAssetSource source(assets);
    return ui::TextAtlas::load(source);
}

}  // namespace

int runReplay(const ReplayRequest& request, const ui::TextAtlas& atlas, std::istream& script) {
    ReplayRun run(request, atlas);
    if (!run.applyReplaySize(request.width, request.height)) return printFail("the window's scale was refused");
    run.resetView();
    printOpponentLine(request.opponent);
    run.searchAndPrint();

    int events = 0, lineNumber = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNumber;
        // Words are read as a stream reads them, so the CR of a CR LF line end counts as a blank.
        std::istringstream words(line);
        std::string event;
        if (!(words >> event) || event.starts_with('#')) continue;
        const std::string prefix = request.script + ":" + std::to_string(lineNumber);
        if (std::optional<std::string> failure = run.carryOut(event, words)) return printFail(prefix + *failure);
        ++events;
        run.searchAndPrint();
    }
    if (script.bad()) return printFail("cannot read " + request.script);
    run.printPass(request.script, events);
    return 0;
}

int runReplay(const ReplayRequest& request) {
    std::ifstream script(request.script);
    // A directory opens like a file but fails at the first read.
    script.peek();
    if (!script.is_open() || script.bad()) return printFail("cannot read " + request.script);
    try {
        return runReplay(request, loadAtlas(request.assets), script);
    } catch (const std::exception& e) {
        return printFail(e.what());
    }
}

}  // namespace chess
