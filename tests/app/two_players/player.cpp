/*
 * Drives one running game from a test. The game runs as a child process on the player's own X
 * display, its standard output is polled for report lines, and input reaches its window through
 * xdotool at places read back from those lines. Each wait takes a mark first, the output's size
 * before an action, so that only lines printed afterwards count; out, saw, lineWith and await all
 * read the whole output again on every call. The window id found by start feeds every click and
 * key, and scale turns report points into pixels. quit clears both the game and the window, so
 * that start may run again.
 */
#include "tests/app/two_players/player.h"

#include <cmath>
#include <cstdio>
#include <thread>

#include "net/token_store.h"
#include "rules/notation.h"
#include "tests/app/window_fixture.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/service_calls.h"

namespace chess::testing {
namespace {

using namespace std::chrono_literals;

// The game's window: phone-sized, so that two of them rasterise cheaply side by side.
constexpr int kWindowWidth = 400, kWindowHeight = 720;

// The complete lines of the output that begin at or after the mark.
std::string_view linesFrom(const std::string& out, std::size_t from) {
    // Only lines that end in a newline count, so a line the game is still writing is never matched
    // half-way. With no newline at all, the result is empty.
    const std::size_t end = out.rfind('\n');
    if (end == std::string::npos) return {};
    // The line holding the byte just before the mark is kept whole. For the output ab, newline,
    // cd, newline, ef and from 4, the newline at 2 gives start 3: the result is cd with its
    // newline, and the unfinished ef is dropped.
    std::size_t start = from == 0 ? 0 : out.rfind('\n', from - 1);
    start = start == std::string::npos || from == 0 ? 0 : start + 1;
    // Happens when the mark lies past the last newline, as for a mark taken in the middle of a
    // line still being written, or for a from of npos.
    if (start > end) return {};
    return std::string_view(out).substr(start, end + 1 - start);
}

std::string lastLines(const std::string& out, int count) {
    std::size_t at = out.size();
    // Walks back count+1 newlines, the first being the output's own final one. For the lines a, b
    // and c, each ending in a newline, and count 1, it stops at the newline after b and returns c
    // with its newline. Fewer newlines than that leave the whole output.
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = out.rfind('\n', at - 1);
    return at == std::string::npos ? out : out.substr(at + 1);
}

}  // namespace

Player::Player(std::string user, std::string displayName, const LocalService& service, std::filesystem::path folder)
    : user_(std::move(user)),
      displayName_(std::move(displayName)),
      service_(service),
      folder_(std::move(folder)),
      tokenFile_(folder_ / (user_ + ".account")),
      squares_(folder_) {
    // The folder must exist before the game writes its token file there and its configuration
    // under XDG_CONFIG_HOME.
    std::filesystem::create_directories(folder_);
}

::testing::AssertionResult Player::start(const std::vector<std::string>& extra) {
    // A second process would share this player's token file and folder. quit resets game_, so
    // start can run again after it.
    if (game_) return ::testing::AssertionFailure() << user_ << "'s game is still running";
    std::vector<std::string> args = {"--width",       std::to_string(kWindowWidth), "--height",   std::to_string(kWindowHeight),
                                     "--api",         service_.api(),               "--auth-issuer", service_.issuer(),
                                     "--auth-store",  tokenFile_.string(),          "--browser",  "print"};
    args.insert(args.end(), extra.begin(), extra.end());
    // XDG_CONFIG_HOME points at the player's folder, so the two players' games keep their
    // configuration apart.
    game_ = std::make_unique<ProgramProcess>(kProgram, args,
                                             std::vector<std::string>{environmentDisplay(),
                                                                      "XDG_CONFIG_HOME=" + folder_.string()});
    // The first controls line marks the first layout. clickControl reads its places from these
    // lines, and frameMs counts time from here.
    if (auto ready = await("ui: controls ", 0); !ready) return ready;
    firstLayoutAt_ = Clock::now();
    // --sync makes xdotool wait until a window with exactly this title exists. The first id it
    // prints is the target of every later click and key.
    const ProgramRun search = runProgram("xdotool", {"search", "--sync", "--name", "^Zirn Chess$"}, {environmentDisplay()});
    window_ = search.firstLine(search.out);
    if (window_.empty()) return ::testing::AssertionFailure() << user_ << ": no window: " << search.err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::writeSession() {
    // Fails when the provider hands back no refresh token. Only that token and the display name
    // are saved.
    const PlayerTokens tokens = signInTokens(service_, user_);
    if (tokens.refresh.empty()) return ::testing::AssertionFailure() << user_ << " could not log in";
    std::string error;
    if (!net::makeTokenStoreAt(tokenFile_)->save({tokens.refresh, displayName_}, &error))
        return ::testing::AssertionFailure() << "no token file for " << user_ << ": " << error;
    return ::testing::AssertionSuccess();
}

// With no game running the output is empty, so mark() is 0 and any wait fails at once.
std::string Player::out() const { return game_ ? game_->out() : std::string(); }

::testing::AssertionResult Player::await(std::string_view text, std::size_t from, std::chrono::milliseconds patience,
                                         Clock::time_point* seen) {
    // Polls every 5 ms. The text is checked before the deadline is, so a line printed during the
    // last sleep still counts.
    const Clock::time_point end = Clock::now() + patience;
    for (;;) {
        if (saw(text, from)) {
            if (seen) *seen = Clock::now();
            return ::testing::AssertionSuccess();
        }
        // A game that is gone can print nothing more, so the wait ends at once and shows the last
        // 40 lines.
        if (Clock::now() > end || !game_)
            return ::testing::AssertionFailure() << user_ << "'s game did not print '" << text << "' within "
                                                 << patience.count() << " ms; its last lines:\n"
                                                 << lastLines(out(), 40);
        std::this_thread::sleep_for(5ms);
    }
}

bool Player::saw(std::string_view text, std::size_t from) const {
    const std::string all = out();
    return linesFrom(all, from).find(text) != std::string_view::npos;
}

std::string Player::lineWith(std::string_view text, std::size_t from) const {
    const std::string all = out();
    const std::string_view lines = linesFrom(all, from);
    // The last occurrence wins, so a report printed again later replaces the earlier one.
    const std::size_t at = lines.rfind(text);
    if (at == std::string_view::npos) return {};
    const std::size_t start = lines.rfind('\n', at);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    // linesFrom ends in a newline, so the search for this line's end always finds one.
    return std::string(lines.substr(begin, lines.find('\n', at) - begin));
}

void Player::xdotool(const std::vector<std::string>& args) const {
    const ProgramRun run = runProgram("xdotool", args, {environmentDisplay()});
    EXPECT_EQ(run.exitCode, 0) << "xdotool failed: " << run.err;
}

float Player::scale() const {
    const std::string line = lineWith("ui: screen ");
    const std::size_t at = line.find(" at scale ");
    // Offset 10 skips " at scale ". Without a screen line, the scale is taken as 1.
    return at == std::string::npos ? 1.0f : std::stof(line.substr(at + 10));
}

void Player::clickAt(PixelPoint points) {
    // A point at 100,50 on a screen at scale 2 is clicked at pixel 200,100.
    const float s = scale();
    xdotool({"mousemove", "--window", window_, std::to_string(std::lround(points.x * s)),
             std::to_string(std::lround(points.y * s)), "click", "1"});
}

::testing::AssertionResult Player::clickControl(const std::string& name) {
    const std::string line = lineWith("ui: controls ");
    // The spaces around the name keep it from matching inside a longer control name.
    const std::size_t at = line.find(" " + name + " ");
    if (at == std::string::npos) return ::testing::AssertionFailure() << user_ << " has no control " << name << ": " << line;
    PixelPoint centre;
    // The first centre field after the control's name is read, so the centre belongs to that
    // control.
    if (std::sscanf(line.c_str() + line.find("centre ", at), "centre %f,%f", &centre.x, &centre.y) != 2)
        return ::testing::AssertionFailure() << user_ << ": no centre for " << name << ": " << line;
    clickAt(centre);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::openMenu() {
    // The mark comes before the click, so only the answer to this click can satisfy the wait.
    const std::size_t from = mark();
    if (auto clicked = clickControl("Menu"); !clicked) return clicked;
    return await("ui control Menu opens the menu", from);
}

::testing::AssertionResult Player::chooseRow(const std::string& label, std::size_t from) {
    const std::string row = "menu: row '" + label + "'";
    if (auto printed = await(row, from); !printed) return printed;
    // end bounds the whole search. loaded gives a page 5 s to replace its Loading… row; after
    // that, a row found beside it is clicked anyway.
    const Clock::time_point end = Clock::now() + kPatience, loaded = Clock::now() + 5s;
    while (Clock::now() < end) {
        // The newest menu print, once it has stood for a moment: a page whose list arrives lays
        // its rows out anew, and a click must not land where a row was a frame ago.
        const std::string all = out();
        // This is npos when no panel has been printed. linesFrom then yields nothing, so the loop
        // waits for a panel.
        const std::size_t block = all.rfind("menu: panel ");
        const std::string line = lineWith(row, block);
        if (line.empty() || (Clock::now() < loaded && saw("menu: online 'Loading…'", block))) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        std::this_thread::sleep_for(200ms);
        // A newer panel print within the 200 ms means the layout moved, and the check starts over
        // on it.
        if (out().rfind("menu: panel ") != block) continue;
        if (line.find("scrolled out of the panel") != std::string::npos) {
            const Rect panel = rectAfter(lineWith("menu: panel ", block), "menu: panel ");
            const Rect item = rectAfter(line, " at ");
            const std::size_t before = mark();
            // The wheel turns at the panel's centre. X button 4 scrolls up for a row above the
            // panel and 5 scrolls down for one below; the next panel print is then searched again.
            xdotool({"mousemove", "--window", window_, std::to_string(std::lround((panel.x + panel.w / 2) * scale())),
                     std::to_string(std::lround((panel.y + panel.h / 2) * scale())), "click",
                     item.y < panel.y ? "4" : "5"});
            if (auto moved = await("menu: panel ", before); !moved) return moved;
            continue;
        }
        const std::size_t clicked = mark();
        clickAt(centreAfter(line, row));
        // Every row logs its action; a page laid out anew under the click is tried again.
        if (await("ui menu ", clicked, 5s)) return ::testing::AssertionSuccess();
        // No new panel came, so the click hit the row as it was laid out and the row gave no
        // answer.
        if (out().rfind("menu: panel ") == block)
            return ::testing::AssertionFailure() << user_ << ": the row '" << label << "' did not answer its click";
    }
    return ::testing::AssertionFailure() << user_ << ": the menu's newest page never showed the row '" << label
                                         << "'; its last lines:\n"
                                         << lastLines(out(), 30);
}

::testing::AssertionResult Player::closeMenu() {
    const std::size_t from = mark();
    key("Escape");
    // The trailing newline makes only the whole line match, not a longer line that starts the same
    // way.
    return await("ui key Esc closes the menu\n", from);
}

::testing::AssertionResult Player::pressNoticeButton(const std::string& label, std::size_t from) {
    const std::string button = "notice: button '" + label + "' at ";
    if (auto shown = await(button, from); !shown) return shown;
    // The last such button line after the mark gives the place, so a notice shown again is pressed
    // where it is now.
    clickAt(centreAfter(lineWith(button, from), button));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::clickSquare(const rules::Position& position, std::string_view square) {
    const std::optional<int> index = rules::parseSquare(square);
    if (!index) return ::testing::AssertionFailure() << square << " is no square";
    const Rect area = rectAfter(lineWith("board area "), "board area ");
    // squares_ maps the square of this position, seen from viewSide, to a point inside a board
    // area of that size. The result is empty when the square is not drawn.
    const std::optional<PixelPoint> pixel = squares_.at(position, viewSide, area.w, area.h, *index);
    if (!pixel) return ::testing::AssertionFailure() << square << " is not on " << user_ << "'s board";
    const float s = scale();
    // The board area's corner and the square's point are added, and the sum is divided by the
    // scale before it goes to xdotool.
    xdotool({"mousemove", "--window", window_, std::to_string(std::lround((float(area.x) + pixel->x) / s)),
             std::to_string(std::lround((float(area.y) + pixel->y) / s)), "click", "1"});
    return ::testing::AssertionSuccess();
}

void Player::key(const std::string& keys) { xdotool({"key", "--window", window_, keys}); }

::testing::AssertionResult Player::logInFromTheMenu() {
    // One mark taken before the menu opens serves every step, since the menu's rows, the browse
    // address and the sign-in all come after it.
    const std::size_t from = mark();
    if (auto opened = openMenu(); !opened) return opened;
    if (auto chosen = chooseRow("Log in", from); !chosen) return chosen;
    if (auto asked = await("account: browse: ", from); !asked) return asked;
    BrowserOptions options;
    options.user = user_;
    // The scripted browser signs in as the provider's user and follows the address the game
    // printed. Only a 200 from the game's callback counts.
    const BrowserRun browser = runScriptedBrowser(browseUrl(out()), options);
    if (browser.callbackStatus != 200)
        return ::testing::AssertionFailure() << "the browser's callback failed: " << browser.out << browser.err;
    // The sign-in line names the display name, not the user name.
    if (auto signedIn = await("account: login signed in as " + displayName_ + "\n", from); !signedIn) return signedIn;
    return closeMenu();
}

ProgramRun Player::quit(std::chrono::milliseconds* took) {
    if (!game_) return {};
    // Presses only: the window may close on the press, before a release could reach it.
    const Clock::time_point pressed = quitAt_ = Clock::now();
    xdotool({"keydown", "--window", window_, "ctrl+q"});
    ProgramRun run = game_->wait(60s);
    if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    xdotool({"keyup", "ctrl+q"});  // the next window on this display must not find them held
    // Clearing game_ and window_ makes running() false and lets start run again.
    game_.reset();
    window_.clear();
    return run;
}

double Player::frameMs(const ProgramRun& run) const {
    const std::string last = run.lastLine(run.out);
    const std::size_t at = last.find(" frames ");
    if (at == std::string::npos) return 0;
    // Offset 8 skips " frames ".
    const double frames = std::stod(last.substr(at + 8));
    // The time from the first layout to Ctrl+Q is divided by the frame count: 10000 ms over 500
    // frames gives 20 ms. With no count or zero frames, the result is 0.
    return frames > 0 ? std::chrono::duration<double, std::milli>(quitAt_ - firstLayoutAt_).count() / frames : 0;
}

}  // namespace chess::testing
