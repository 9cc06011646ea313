/*
 * Checks the notice card: the sentence and buttons for each notice kind, how a name that does not
 * fit is shortened, and how the card is laid out on narrow and short screens. It also checks how
 * the shell shows, replaces and dismisses a notice and where presses on it go. Name cutting is
 * checked against shortenedOnce, a local model of a single cut, both through nameCuts and through
 * NoticeFit. NoticeFit measures after each cut as a reference for layOutNotice. The shell tests
 * drive a ShellTest fixture through onNotice, pointer and wheel events, then read the results back
 * from noticeLayout, the UI log and the asked record.
 */
#include "ui/shell/notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/shell_fixture.h"
#include "ui/shell/layout_report.h"
#include "ui/text/text_measures.h"

namespace chess::testing {
namespace {

using ui::testing::generatedAtlas;

// The id defaults to 7. A different id makes the shell treat the notice as a new one, as
// ShownChangedAndGone checks.
NoticeView challenge(std::string name, std::uint32_t id = 7) {
    return {NoticeKind::Challenge, std::move(name), true, id};
}

TEST(NoticeTexts, KindsButtonsAndSentences) {
    // The sentence raises the name's first letter, so "ann" gives "Ann challenges you.". An empty
    // name with the flag set reads as a player without a name, and Declined with an empty name and
    // the flag cleared gets a sentence naming no one.
    EXPECT_EQ(noticeText(challenge("ann")), "Ann challenges you.");
    EXPECT_EQ(noticeText({NoticeKind::Accepted, "Bob", true, 1}), "Bob accepted your challenge.");
    EXPECT_EQ(noticeText({NoticeKind::Moved, "", true, 1}), "A player without a name moved.");
    EXPECT_EQ(noticeText({NoticeKind::Declined, "Bob", true, 1}), "Bob declined your challenge.");
    EXPECT_EQ(noticeText({NoticeKind::Declined, "", false, 1}), "Your challenge was declined.");
    EXPECT_EQ(noticeText({NoticeKind::GameOver, "Bob", true, 1}), "Game over against Bob.");
    EXPECT_EQ(noticeText({NoticeKind::MoveNotSent, "", true, 0}),
              "Your move did not reach Zirn Chess. Check your connection and play it again.");
    EXPECT_EQ(noticeText({NoticeKind::LoggedOut, "", true, 0}), "You were logged out. Log in again.");
    // A kind outside the named ones (9) gives an empty sentence. The same value gives no buttons
    // and the key "?" further down.
    EXPECT_EQ(noticeText({NoticeKind(9), "Bob", true, 1}), "");

    using B = NoticeButton;
    // noticeButtons returns a range with begin and end. Copying it into a vector lets EXPECT_EQ
    // compare the whole list in order.
    auto buttons = [](NoticeKind kind) {
        const auto span = noticeButtons(kind);
        return std::vector<B>(span.begin(), span.end());
    };
    // Only a challenge has four buttons. This order is the order they are laid out, so index 3 is
    // Later in the tests below.
    EXPECT_EQ(buttons(NoticeKind::Challenge), (std::vector<B>{B::Accept, B::Decline, B::DeclineAndBlock, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Accepted), (std::vector<B>{B::Open, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Moved), (std::vector<B>{B::Open, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Declined), (std::vector<B>{B::Close}));
    EXPECT_EQ(buttons(NoticeKind::GameOver), (std::vector<B>{B::Open, B::Close}));
    EXPECT_EQ(buttons(NoticeKind::MoveNotSent), (std::vector<B>{B::Close}));
    EXPECT_EQ(buttons(NoticeKind::LoggedOut), (std::vector<B>{B::Close}));
    EXPECT_TRUE(buttons(NoticeKind(9)).empty());
    EXPECT_EQ(noticeKindKey(NoticeKind::GameOver), "game-over");
    EXPECT_EQ(noticeKindKey(NoticeKind::MoveNotSent), "move-not-sent");
    EXPECT_EQ(noticeKindKey(NoticeKind::LoggedOut), "logged-out");
    EXPECT_EQ(noticeKindKey(NoticeKind(9)), "?");
}

// One step of shortening as the rule reads: the last space unless it is the first byte, else
// the last UTF-8 sequence, else (no lead byte at all) the last byte.
std::string shortenedOnce(std::string_view name) {
    // A space at byte 0 is never a cut point, so a leading space survives. For " Ann" the cuts run
    // " An", " A", " ", then empty.
    const std::size_t space = name.rfind(' ');
    if (space != std::string_view::npos && space > 0) return std::string(name.substr(0, space));
    // Walks back over trailing bytes of the form 10xxxxxx to the byte that starts the last
    // character. For "Zoë" (Z, o, then the two bytes of ë), lead stops at 3.
    std::size_t lead = name.size();
    while (lead > 0 && (static_cast<unsigned char>(name[lead - 1]) & 0xC0) == 0x80) --lead;
    // lead - 1 is the index of the starting byte, so the cut drops it and everything after it:
    // "Zoë" keeps 2 bytes. If every byte is a continuation byte, lead reaches 0 and only the last
    // byte goes, so three such bytes shorten to 2, 1, 0.
    return std::string(name.substr(0, lead > 0 ? lead - 1 : name.size() - 1));
}

// Names of every shape the cutting meets: words, double and leading spaces, multi-byte
// sequences, stray continuation bytes and none but continuation bytes.
const std::string kNames[] = {
    "Ann Lee Smith",
    "Ann  Lee",
    " Ann",
    "Zoë Ångström",
    "日本 語",
    "a\x80\x80",
    std::string(5, '\x80'),
    "\x80\x80"
    "ab"
    "\xE6\x97",
    "Bartholomew Fitzgerald Longname the Third of Somewhere Far",
    "Bartholomew-Fitzgerald-Longname-the-Third-of-Somewhere-Far-and-Further-Away",
};

// Replays the one-step rule on each name until it is empty and records the size after each step.
// nameCuts must return the same list, ending in 0.
TEST(NoticeTexts, NameCutsFollowTheOneStepRule) {
    for (const std::string& name : kNames) {
        std::vector<std::size_t> expected;
        for (std::string cut = name; !cut.empty();) {
            cut = shortenedOnce(cut);
            expected.push_back(cut.size());
        }
        EXPECT_EQ(nameCuts(name), expected) << name;
    }
    // The double space gives two word cuts in a row. "Ann  Lee" loses "Lee" (4 bytes left), then
    // its second space (3), then one letter at a time.
    EXPECT_EQ(nameCuts("Ann  Lee"), (std::vector<std::size_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(nameCuts("Zoë"), (std::vector<std::size_t>{2, 1, 0}));  // ë goes whole
    EXPECT_EQ(nameCuts("\x80\x80\x80"), (std::vector<std::size_t>{2, 1, 0}));
    // An empty name yields no cuts at all, not a single 0.
    EXPECT_TRUE(nameCuts("").empty());
}

struct NoticeShell : ShellTest {
    void SetUp() override { shell.configure(screenMetricsFor(320, 568, 640)); }  // a narrow phone
};

TEST_F(NoticeShell, ChallengeOnANarrowPhoneStandsInTwoColumns) {
    // Before any notice arrives, the report names none.
    EXPECT_EQ(describeNotice(shell), Lines{"notice: none"});
    // Returns true because what is shown changed from nothing to this notice.
    EXPECT_TRUE(shell.onNotice(challenge("Bartholomew Longname")));
    // At 320 pt the card is inset 16 pt on each side, 288 wide, leaving an inner width of 256 for
    // two 124 pt buttons with an 8 pt gap. Down the card: 16 padding, 40 of text, 8 gap, two 48 pt
    // rows 8 apart and 16 padding make 184.
    EXPECT_EQ(describeNotice(shell), (Lines{"notice: challenge at 16,16 288x184 pt",
                                            "notice: button 'Accept' at 32,80 124x48 pt centre 94,104",
                                            "notice: button 'Decline' at 164,80 124x48 pt centre 226,104",
                                            "notice: button 'Decline and block' at 32,136 124x48 pt centre 94,160",
                                            "notice: button 'Later' at 164,136 124x48 pt centre 226,160"}));
    EXPECT_EQ(shell.noticeLayout().text, "Bartholomew Longname challenges you.");
    EXPECT_EQ(shell.noticeLayout().textRect.h, 40);  // two lines in 256 pt

    // Two labels that fit their halves stand side by side.
    shell.onNotice(NoticeView{NoticeKind::Accepted, "Ann", true, 8});
    const NoticeLayout& two = shell.noticeLayout();
    ASSERT_EQ(two.buttons.size(), 2u);
    EXPECT_EQ(two.buttons[1].rect.y, two.buttons[0].rect.y);
    // The second button starts after the first button's 124 pt and the 8 pt gap, at x 164.
    EXPECT_EQ(two.buttons[1].rect.x, 32 + 124 + 8);

    // A single button takes the whole inner width.
    shell.onNotice(NoticeView{NoticeKind::Declined, "", false, 9});
    ASSERT_EQ(shell.noticeLayout().buttons.size(), 1u);
    EXPECT_EQ(shell.noticeLayout().buttons[0].rect.w, 256);
    EXPECT_EQ(shell.noticeLayout().text, "Your challenge was declined.");
}

TEST_F(NoticeShell, ShownChangedAndGone) {
    // onNotice reports whether what is shown changed. None to none is false, and the same kind,
    // name and id again is false and logs nothing. A new id or a new kind counts as a change.
    EXPECT_FALSE(shell.onNotice(std::nullopt));
    EXPECT_TRUE(shell.onNotice(challenge("Ann")));
    EXPECT_FALSE(shell.onNotice(challenge("Ann")));
    EXPECT_TRUE(shell.onNotice(challenge("Ann", 8)));  // another id is another notice
    EXPECT_TRUE(shell.onNotice(NoticeView{NoticeKind::Moved, "Ann", true, 8}));
    EXPECT_TRUE(shell.onNotice(std::nullopt));
    EXPECT_EQ(shell.uiLog(), (Lines{"ui notice challenge shown", "ui notice challenge shown", "ui notice moved shown",
                                    "ui notice gone"}));
    // Once the notice is gone the layout is cleared: no buttons and a zero-width card.
    EXPECT_TRUE(shell.noticeLayout().buttons.empty());
    EXPECT_EQ(shell.noticeLayout().card.w, 0);
}

TEST_F(NoticeShell, AButtonPressGoesToOnlinePlayAndTheCardGoes) {
    shell.onNotice(challenge("Ann", 41));
    // Copied rather than referenced, so the button centres stay usable after this notice goes and
    // later ones are laid out.
    const NoticeLayout layout = shell.noticeLayout();
    const UiPoint accept = centre(layout.buttons[0].rect), decline = centre(layout.buttons[1].rect);

    // Released on another button: cancelled.
    shell.pointer(PointerPhase::Down, 0, accept.x, accept.y);
    shell.pointer(PointerPhase::Move, 0, decline.x, decline.y);
    shell.pointer(PointerPhase::Up, 0, decline.x, decline.y);
    // On the card but beside every button: the notice takes the touch.
    click({layout.textRect.x + 1, layout.textRect.y + 1});
    // Neither the cancelled press nor the tap beside the buttons produced a button request.
    EXPECT_TRUE(asked.noticeButtons.empty());

    click(accept);
    // A full press on Accept records the notice's id with the button, then the card is dismissed.
    EXPECT_EQ(asked.noticeButtons, (std::vector<std::pair<unsigned, NoticeButton>>{{41, NoticeButton::Accept}}));
    EXPECT_FALSE(shell.notice());
    // logSince(1) skips the first entry, the challenge being shown.
    EXPECT_EQ(logSince(1), (Lines{"ui notice Accept cancelled", "ui notice takes the touch",
                                  "ui notice challenge Accept", "ui notice gone"}));

    // A notice that goes while its button is held takes the press with it.
    shell.onNotice(challenge("Ann", 42));
    shell.pointer(PointerPhase::Down, 0, decline.x, decline.y);
    shell.onNotice(std::nullopt);
    shell.pointer(PointerPhase::Up, 0, decline.x, decline.y);
    // The Up that follows after the card has gone logs nothing, and no second button request is
    // made.
    EXPECT_EQ(shell.uiLog().back(), "ui notice gone");
    EXPECT_EQ(asked.noticeButtons.size(), 1u);
}

TEST_F(NoticeShell, TheNoticeComesBeforeTheMenuAndTakesTheWheel) {
    // Logged out, slot 3 opens the menu, so the notice arrives over an open menu.
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    clickSlot(3);
    shell.onNotice(challenge("Ann", 5));
    const NoticeLayout& layout = shell.noticeLayout();
    // Kept so the menu's scroll can be compared after the wheel turn.
    const float scroll = shell.menu().scroll;
    const UiPoint onCard = centre(layout.textRect);
    shell.wheel(onCard.x, onCard.y, -1);
    // A wheel turn over the card is taken by the notice and leaves the menu's scroll unchanged.
    EXPECT_EQ(shell.menu().scroll, scroll);
    click(centre(layout.buttons[3].rect));  // Later, over the open menu
    EXPECT_EQ(asked.noticeButtons.back().second, NoticeButton::Later);
    // Answering the notice leaves the menu underneath open.
    EXPECT_TRUE(shell.menuOpen());
}

TEST_F(NoticeShell, ANameThatDoesNotFitIsShortened) {
    // 200 pt high on its side: 168 pt for the card, of which the buttons and paddings take 144.
    shell.configure(screenMetricsFor(844, 200, 844));
    shell.onNotice(challenge("Bartholomew Fitzgerald Longname the Third of Somewhere Far"));
    const NoticeLayout& layout = shell.noticeLayout();
    // One line of text, 20 pt, fits in the 24 pt left over.
    EXPECT_EQ(layout.textRect.h, 20);
    EXPECT_LE(layout.card.h, 168);
    ASSERT_TRUE(layout.text.ends_with("… challenges you.")) << layout.text;
    // kept is the shortened name without its ellipsis.
    const std::string kept = layout.text.substr(0, layout.text.size() - std::string("… challenges you.").size());
    // The original name continues with a space right after kept, so the cut fell on a word
    // boundary.
    EXPECT_TRUE(std::string("Bartholomew Fitzgerald Longname the Third of Somewhere Far").starts_with(kept + " "));

    // With no room for any name at all, every name ends as the ellipsis alone, also one of
    // continuation bytes only.
    shell.configure(screenMetricsFor(844, 120, 844));
    // Includes a name of continuation bytes only and a multi-byte character whose last byte is
    // missing.
    for (const std::string& name : {std::string("Zoë Ångström"), std::string(300, '\x80'), std::string("\xE6\x97")}) {
        shell.onNotice(challenge(name, 9));
        EXPECT_EQ(shell.noticeLayout().text, "… challenges you.");
        shell.onNotice(std::nullopt);
    }
}

// The notice laid out on its own for the fixture's screen, and the text that cutting the name
// one step at a time, measuring after each, would end with.
struct NoticeFit : NoticeShell {
    // Lays the notice out with the same inputs the shell uses, without showing it.
    NoticeLayout layOut(const NoticeView& notice) const {
        const ScreenMetrics& screen = shell.screenMetrics();
        return layOutNotice(notice, shell.layout(), screen.insets(), shell.shellMetrics(), generatedAtlas(),
                            screen.width, screen.height, screen.uiScale);
    }

    std::string cutOneStepAtATime(const NoticeView& notice) const {
        // Everything on the card but the text is the same whatever the text.
        const NoticeLayout sample = layOut(notice);
        // The height of everything on the card except the text: paddings, gaps and buttons.
        const float rest = sample.card.h - sample.textRect.h;
        const ScreenMetrics& screen = shell.screenMetrics();
        // The card may use the menu area's height less one panel margin above and one below, never
        // less than zero.
        const float available = std::max(0.0f, shell.layout().menuArea(screen.insets(), screen.width, screen.height).h -
                                                   2 * shell.shellMetrics().panelMargin);
        auto fits = [&](const std::string& text) {
            // The text fits when its wrapped height, at the card's text size and width, plus the
            // rest of the card is no taller than that.
            return available >= wrappedHeight(generatedAtlas(), text, sample.textSize, sample.textRect.w) + rest;
        };
        // The full text is tried first. The name gets an ellipsis only once it has been cut.
        std::string text = noticeText(notice), name = notice.name;
        // Stops at the first cut that fits. If none fits, the name ends empty and the text keeps
        // only the ellipsis, giving "… challenges you.".
        while (!fits(text) && !name.empty()) {
            name = shortenedOnce(name);
            NoticeView cut = notice;
            cut.name = name + "…";
            text = noticeText(cut);
        }
        return text;
    }
};

TEST_F(NoticeFit, CutsAsStepByStepDoes) {
    std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    std::string words;
    // Builds words of 1 to 7 copies of one letter, cycling through the alphabet ("a bb ccc dddd
    // …"), until there are at least 400 bytes.
    for (int i = 0; words.size() < 400; ++i) words.append(std::size_t(1 + i % 7), char('a' + i % 26)).append(" ");
    names.push_back(words);
    // A leading space and then one 200-letter word, so no word cut is ever possible.
    names.push_back(std::string(" ").append(200, 'W'));
    names.push_back(std::string("Zoë Ångström-Łukasiewicz 日本語の名前 ").append(60, 'x').append(" Smith"));
    // Five screens, from 120 pt high with no room for any name to a 320 pt wide phone, each tried
    // with three kinds of notice.
    for (const auto& [width, height] : {std::pair{844, 120}, {844, 200}, {844, 216}, {390, 260}, {320, 300}}) {
        shell.configure(screenMetricsFor(width, height, width));
        for (const NoticeKind kind : {NoticeKind::Challenge, NoticeKind::GameOver, NoticeKind::Declined}) {
            for (const std::string& name : names) {
                const NoticeView notice{kind, name, true, 1};
                // On failure the message names the screen size and the name.
                EXPECT_EQ(layOut(notice).text, cutOneStepAtATime(notice)) << width << "x" << height << " " << name;
            }
        }
    }
}

TEST_F(NoticeFit, AHundredThousandByteNameEndsAsAShortOneDoes) {
    // Too long to cut one step at a time (each measure reads the whole text), the names end
    // with the same cut as their first 600 bytes, which can be.
    shell.configure(screenMetricsFor(844, 200, 844));
    // One long word, two-byte characters and many short words, plus continuation bytes only and a
    // short word before a long one.
    std::string words;
    while (words.size() < 100000) words += "Ann Lee ";
    std::string accents;
    while (accents.size() < 100000) accents += "é";
    for (const std::string& name : {std::string(100000, 'x'), accents, words, std::string(100000, '\x80'),
                                    std::string("Ann ").append(100000, 'x')}) {
        const NoticeView notice{NoticeKind::Challenge, name, true, 1};
        const std::string text = layOut(notice).text;
        // The layout works from the full 100000-byte name but must reach the same text the
        // reference gives for the 600-byte prefix.
        EXPECT_EQ(text, cutOneStepAtATime({NoticeKind::Challenge, name.substr(0, 600), true, 1}));
        EXPECT_TRUE(text.ends_with("… challenges you.")) << text;
        // Whatever the name, the final text is under 100 bytes.
        EXPECT_LT(text.size(), 100u);
    }
}

TEST(NoticeLayout, AnAreaWithoutWidthGivesAnEmptyCardInTheMiddle) {
    // Only portrait and the status rect are set. The screen is 30 by 500 at scale 1 with no
    // insets.
    ShellLayout layout;
    layout.portrait = true;
    layout.status = {0, 400, 30, 20};
    const NoticeLayout n = layOutNotice(challenge("Ann"), layout, {}, phoneMetrics(), generatedAtlas(), 30, 500, 1);
    EXPECT_EQ(n.card.w, 0);
    // The empty card sits in the screen's middle, at 30 / 2 = 15.
    EXPECT_EQ(n.card.x, 15);
    EXPECT_EQ(n.buttons.size(), 4u);
    // All four buttons are still listed, but none has a positive width.
    for (const NoticeButtonBox& box : n.buttons) EXPECT_LE(box.rect.w, 0);
}

}  // namespace
}  // namespace chess::testing
