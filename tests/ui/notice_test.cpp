#include "ui/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/shell_fixture.h"
#include "ui/layout_report.h"

namespace chess::testing {
namespace {

using ui::testing::generatedAtlas;

NoticeView challenge(std::string name, std::uint32_t id = 7) {
    return {NoticeKind::Challenge, std::move(name), true, id};
}

TEST(NoticeTexts, KindsButtonsAndSentences) {
    EXPECT_EQ(noticeText(challenge("ann")), "Ann challenges you.");
    EXPECT_EQ(noticeText({NoticeKind::Accepted, "Bob", true, 1}), "Bob accepted your challenge.");
    EXPECT_EQ(noticeText({NoticeKind::Moved, "", true, 1}), "A player without a name moved.");
    EXPECT_EQ(noticeText({NoticeKind::Declined, "Bob", true, 1}), "Bob declined your challenge.");
    EXPECT_EQ(noticeText({NoticeKind::Declined, "", false, 1}), "Your challenge was declined.");
    EXPECT_EQ(noticeText({NoticeKind::GameOver, "Bob", true, 1}), "Game over against Bob.");
    EXPECT_EQ(noticeText({NoticeKind(9), "Bob", true, 1}), "");

    using B = NoticeButton;
    auto buttons = [](NoticeKind kind) {
        const auto span = noticeButtons(kind);
        return std::vector<B>(span.begin(), span.end());
    };
    EXPECT_EQ(buttons(NoticeKind::Challenge), (std::vector<B>{B::Accept, B::Decline, B::DeclineAndBlock, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Accepted), (std::vector<B>{B::Open, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Moved), (std::vector<B>{B::Open, B::Later}));
    EXPECT_EQ(buttons(NoticeKind::Declined), (std::vector<B>{B::Close}));
    EXPECT_EQ(buttons(NoticeKind::GameOver), (std::vector<B>{B::Open, B::Close}));
    EXPECT_TRUE(buttons(NoticeKind(5)).empty());
    EXPECT_EQ(noticeKindKey(NoticeKind::GameOver), "game-over");
    EXPECT_EQ(noticeKindKey(NoticeKind(5)), "?");
}

// One step of shortening: words first, then whole UTF-8 sequences.
TEST(NoticeTexts, ShortenName) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann Lee Smith", "Ann Lee"},
        {"Ann  Lee", "Ann "},
        {" Ann", " An"},  // the only space is the first byte: letters go
        {"Zoë", "Zo"},
        {"日本", "日"},
        {"a", ""},
        {"a\x80\x80", ""},             // a lead byte with its continuation bytes goes whole
        {"\x80\x80\x80", "\x80\x80"},  // no lead byte at all (a peer's bad name): one byte goes
        {"\xBF", ""},
    };
    for (const auto& [name, shortened] : cases) EXPECT_EQ(shortenName(name), shortened) << name;
}

struct NoticeShell : ShellTest {
    void SetUp() override { shell.configure(screenMetricsFor(320, 568, 640)); }  // a narrow phone
};

TEST_F(NoticeShell, ChallengeOnANarrowPhoneStandsInTwoColumns) {
    EXPECT_EQ(describeNotice(shell), Lines{"notice: none"});
    EXPECT_TRUE(shell.onNotice(challenge("Bartholomew Longname")));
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
    EXPECT_EQ(two.buttons[1].rect.x, 32 + 124 + 8);

    // A single button takes the whole inner width.
    shell.onNotice(NoticeView{NoticeKind::Declined, "", false, 9});
    ASSERT_EQ(shell.noticeLayout().buttons.size(), 1u);
    EXPECT_EQ(shell.noticeLayout().buttons[0].rect.w, 256);
    EXPECT_EQ(shell.noticeLayout().text, "Your challenge was declined.");
}

TEST_F(NoticeShell, ShownChangedAndGone) {
    EXPECT_FALSE(shell.onNotice(std::nullopt));
    EXPECT_TRUE(shell.onNotice(challenge("Ann")));
    EXPECT_FALSE(shell.onNotice(challenge("Ann")));
    EXPECT_TRUE(shell.onNotice(challenge("Ann", 8)));  // another id is another notice
    EXPECT_TRUE(shell.onNotice(NoticeView{NoticeKind::Moved, "Ann", true, 8}));
    EXPECT_TRUE(shell.onNotice(std::nullopt));
    EXPECT_EQ(shell.uiLog(), (Lines{"ui notice challenge shown", "ui notice challenge shown", "ui notice moved shown",
                                    "ui notice gone"}));
    EXPECT_TRUE(shell.noticeLayout().buttons.empty());
    EXPECT_EQ(shell.noticeLayout().card.w, 0);
}

TEST_F(NoticeShell, AButtonPressGoesToOnlinePlayAndTheCardGoes) {
    shell.onNotice(challenge("Ann", 41));
    const NoticeLayout layout = shell.noticeLayout();
    const UiPoint accept = centre(layout.buttons[0].rect), decline = centre(layout.buttons[1].rect);

    // Released on another button: cancelled.
    shell.pointer(PointerPhase::Down, 0, accept.x, accept.y);
    shell.pointer(PointerPhase::Move, 0, decline.x, decline.y);
    shell.pointer(PointerPhase::Up, 0, decline.x, decline.y);
    // On the card but beside every button: the notice takes the touch.
    click({layout.textRect.x + 1, layout.textRect.y + 1});
    EXPECT_TRUE(asked.noticeButtons.empty());

    click(accept);
    EXPECT_EQ(asked.noticeButtons, (std::vector<std::pair<unsigned, NoticeButton>>{{41, NoticeButton::Accept}}));
    EXPECT_FALSE(shell.notice());
    EXPECT_EQ(logSince(1), (Lines{"ui notice Accept cancelled", "ui notice takes the touch",
                                  "ui notice challenge Accept", "ui notice gone"}));

    // A notice that goes while its button is held takes the press with it.
    shell.onNotice(challenge("Ann", 42));
    shell.pointer(PointerPhase::Down, 0, decline.x, decline.y);
    shell.onNotice(std::nullopt);
    shell.pointer(PointerPhase::Up, 0, decline.x, decline.y);
    EXPECT_EQ(shell.uiLog().back(), "ui notice gone");
    EXPECT_EQ(asked.noticeButtons.size(), 1u);
}

TEST_F(NoticeShell, TheNoticeComesBeforeTheMenuAndTakesTheWheel) {
    shell.onAccount({AccountStatusKind::LoggedOut, "", ""});
    clickSlot(3);
    shell.onNotice(challenge("Ann", 5));
    const NoticeLayout& layout = shell.noticeLayout();
    const float scroll = shell.menu().scroll;
    const UiPoint onCard = centre(layout.textRect);
    shell.wheel(onCard.x, onCard.y, -1);
    EXPECT_EQ(shell.menu().scroll, scroll);
    click(centre(layout.buttons[3].rect));  // Later, over the open menu
    EXPECT_EQ(asked.noticeButtons.back().second, NoticeButton::Later);
    EXPECT_TRUE(shell.menuOpen());
}

TEST_F(NoticeShell, ANameThatDoesNotFitIsShortened) {
    // 200 pt high on its side: 168 pt for the card, of which the buttons and paddings take 144.
    shell.configure(screenMetricsFor(844, 200, 844));
    shell.onNotice(challenge("Bartholomew Fitzgerald Longname the Third of Somewhere Far"));
    const NoticeLayout& layout = shell.noticeLayout();
    EXPECT_EQ(layout.textRect.h, 20);
    EXPECT_LE(layout.card.h, 168);
    ASSERT_TRUE(layout.text.ends_with("… challenges you.")) << layout.text;
    const std::string kept = layout.text.substr(0, layout.text.size() - std::string("… challenges you.").size());
    EXPECT_TRUE(std::string("Bartholomew Fitzgerald Longname the Third of Somewhere Far").starts_with(kept + " "));

    // With no room for any name at all, every name ends as the ellipsis alone, also one of
    // continuation bytes only.
    shell.configure(screenMetricsFor(844, 120, 844));
    for (const std::string& name : {std::string("Zoë Ångström"), std::string(300, '\x80'), std::string("\xE6\x97")}) {
        shell.onNotice(challenge(name, 9));
        EXPECT_EQ(shell.noticeLayout().text, "… challenges you.");
        shell.onNotice(std::nullopt);
    }
}

TEST(NoticeLayout, AnAreaWithoutWidthGivesAnEmptyCardInTheMiddle) {
    ShellLayout layout;
    layout.portrait = true;
    layout.status = {0, 400, 30, 20};
    const NoticeLayout n = layOutNotice(challenge("Ann"), layout, {}, phoneMetrics(), generatedAtlas(), 30, 500, 1);
    EXPECT_EQ(n.card.w, 0);
    EXPECT_EQ(n.card.x, 15);
    EXPECT_EQ(n.buttons.size(), 4u);
    for (const NoticeButtonBox& box : n.buttons) EXPECT_LE(box.rect.w, 0);
}

}  // namespace
}  // namespace chess::testing
