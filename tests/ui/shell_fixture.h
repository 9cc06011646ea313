#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"
#include "tests/ui/generated_atlas.h"
#include "ui/shell/mobile_shell.h"

namespace chess::testing {

using Lines = std::vector<std::string>;

// What the shell asked of its owner.
struct Requests {
    std::vector<std::optional<rules::Color>> opponents;
    std::vector<rules::SearchLimits> limits;
    std::vector<std::string> links;
    std::vector<AccountRequest> account;
    std::vector<OnlineRequest> online;
    std::vector<std::pair<unsigned, NoticeButton>> noticeButtons;
};

// A shell over a real board, measured with the generated atlas, every callback recorded.
struct ShellTest : ::testing::Test {
    ScriptedPick pick;
    HotSeat board{&pick, 1280, 960};
    Requests asked;
    MobileShell shell{&board, &ui::testing::generatedAtlas(), "1.6.2", callbacks(), kDragThresholdPoints};

    ShellCallbacks callbacks() {
        ShellCallbacks c;
        c.setOpponent = [this](std::optional<rules::Color> side) { asked.opponents.push_back(side); };
        c.setLimits = [this](const rules::SearchLimits& limits) { asked.limits.push_back(limits); };
        c.openLink = [this](const std::string& url) { asked.links.push_back(url); };
        c.requestAccount = [this](AccountRequest request) { asked.account.push_back(request); };
        c.requestOnline = [this](const OnlineRequest& request) { asked.online.push_back(request); };
        c.pressNoticeButton = [this](unsigned id, NoticeButton button) { asked.noticeButtons.push_back({id, button}); };
        return c;
    }

    // A phone in portrait at scale 2 unless a test configures another screen.
    void SetUp() override { shell.configure(screenMetricsFor(390, 844, 780)); }

    static UiPoint centre(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

    // The mouse pressed and released at one point.
    void click(UiPoint p) {
        shell.pointer(PointerPhase::Down, 0, p.x, p.y);
        shell.pointer(PointerPhase::Up, 0, p.x, p.y);
    }
    void clickSlot(std::int64_t slot) { click(centre(shell.slotRect(slot))); }

    // The window rectangle of the first menu item with the label.
    UiRect itemRect(std::string_view label) const {
        const MenuState& menu = shell.menu();
        for (const MenuItem& item : menu.items)
            if (item.label == label)
                return {menu.panel.x + item.rect.x, menu.panel.y - menu.scroll + item.rect.y, item.rect.w, item.rect.h};
        ADD_FAILURE() << "no menu item " << label;
        return {};
    }
    void clickItem(std::string_view label) { click(centre(itemRect(label))); }

    // The log lines written since the given count.
    Lines logSince(std::size_t from) const {
        const Lines& log = shell.uiLog();
        return Lines(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end());
    }
};

}  // namespace chess::testing
