#include "app/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/asset_directory.h"
#include "tests/support/temp_dir.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::TempDir;

// Sets PATH for one test and puts the old value back.
struct PathVariable {
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit PathVariable(const std::string& value) { setenv("PATH", value.c_str(), 1); }
    ~PathVariable() { setenv("PATH", saved.c_str(), 1); }
};

std::string slurp(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Children of this process, living or zombie, from /proc.
int childCount() {
    int count = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        try {
            stat = slurp(entry.path() / "stat");
        } catch (const std::ios_base::failure&) {
            continue;  // the process ended while the list was read
        }
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // After the name: state, then the parent's id.
        const std::string rest = stat.substr(close + 2);
        const std::size_t space = rest.find(' ', 2);
        if (rest.substr(2, space - 2) == self) ++count;
    }
    return count;
}

template <typename Condition>
bool waitFor(Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms))
        if (condition()) return true;
    return false;
}

TEST(Platform, OpenUrlHandsTheAddressOverAsOneArgumentAndReturnsAtOnce) {
    const TempDir dir;
    // The stand-in records its arguments and open descriptors, then outlives the call.
    const fs::path script = dir.path / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "ls /proc/$$/fd > \""
                          << (dir.path / "fds").string()
                          << "\"\n"
                             "printf '%s\\n%s' \"$#\" \"$1\" > \""
                          << (dir.path / "args.tmp").string()
                          << "\"\n"
                             "mv \""
                          << (dir.path / "args.tmp").string() << "\" \"" << (dir.path / "args").string()
                          << "\"\n"
                             "sleep 3\n";
    fs::permissions(script, fs::perms::owner_all);
    const PathVariable path(dir.path.string() + ":/usr/bin:/bin");

    // A descriptor the browser must not inherit, such as a listening socket.
    const int held = dup2(open("/dev/null", O_RDONLY), 100);
    ASSERT_EQ(held, 100);

    const std::string address = "https://login.example/auth?a=1&b='two words' \"q\";$(id) `x`";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::openUrl(address), "");
    // The child lives 3 s; a call that returns well before proves it did not wait, with room
    // for a slow spawn on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "waited for the child";
    close(held);

    ASSERT_TRUE(waitFor([&] { return fs::exists(dir.path / "args"); }));
    EXPECT_EQ(slurp(dir.path / "args"), "1\n" + address);
    const std::string fds = slurp(dir.path / "fds");
    EXPECT_EQ(fds.find("100\n"), std::string::npos) << fds;
    EXPECT_NE(fds.find("2\n"), std::string::npos) << "standard error kept: " << fds;

    // The waiter thread reaps the child: no zombie stays behind.
    EXPECT_TRUE(waitFor([] { return childCount() == 0; }));
}

TEST(Platform, OpenUrlWithoutXdgOpenSaysWhy) {
    const TempDir empty;
    const PathVariable path(empty.path.string());
    EXPECT_EQ(platform::openUrl("https://example.org/"), "xdg-open: No such file or directory");
    EXPECT_EQ(childCount(), 0);
}

TEST(Platform, KnowsTheExecutableAndItsAssetDirectory) {
    const fs::path executable = platform::executablePath();
    EXPECT_TRUE(executable.is_absolute());
    EXPECT_EQ(executable.filename(), "tests_app");
    EXPECT_EQ(defaultAssetDirectory(), executable.parent_path() / "assets");
    EXPECT_TRUE(platform::loadGl());
    platform::startUp();
    platform::showMessage("Zirn Chess", "text", "detail");
}

}  // namespace
}  // namespace chess
