#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using testing::kProgram;
using testing::ProgramRun;
using testing::runProgram;
using testing::slurp;

// Every <name>.replay in this folder runs through the real program, and its standard output
// must be <name>.out: the script's path is written <script> there, and the search time of an
// engine line …ms. A first line "# args: …" adds arguments after "--replay <script>". With
// ZIRN_UPDATE_GOLDEN set in the environment, the runs write the .out files instead.
const fs::path kScripts = fs::path(ZIRN_SOURCE_DIR) / "tests/app/replay";

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kScripts))
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    std::ranges::sort(names);
    return names;
}

std::vector<std::string> extraArguments(const fs::path& script) {
    constexpr std::string_view kTag = "# args:";
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    std::vector<std::string> args;
    if (!first.starts_with(kTag)) return args;
    std::istringstream words(first.substr(kTag.size()));
    for (std::string word; words >> word;) args.push_back(word);
    return args;
}

// "12.5ms" and the like: a search time.
bool isTime(std::string_view word) {
    if (!word.ends_with("ms") || word.size() == 2) return false;
    word.remove_suffix(2);
    return word.find_first_not_of("0123456789.") == std::string_view::npos;
}

std::string asInGoldenFile(const std::string& out, const std::string& script) {
    std::string result;
    for (std::string line : ProgramRun::lines(out)) {
        for (std::size_t at; (at = line.find(script)) != std::string::npos;)
            line.replace(at, script.size(), "<script>");
        if (line.starts_with("engine ")) {
            std::istringstream words(line);
            line.clear();
            for (std::string word; words >> word;) {
                if (!line.empty()) line += ' ';
                line += isTime(word) ? std::string("…ms") : word;
            }
        }
        result += line + '\n';
    }
    return result;
}

// A copy of the script in dir with CR LF line ends, as a Windows editor writes it.
fs::path withCrLf(const fs::path& script, const fs::path& dir) {
    const fs::path copy = dir / script.filename();
    std::string text;
    for (const std::string& line : ProgramRun::lines(slurp(script.string()))) text += line + "\r\n";
    std::ofstream(copy, std::ios::binary) << text;
    return copy;
}

class ReplayScript : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(ReplayScript, PrintsItsGoldenLines) {
    const auto& [name, crLf] = GetParam();
    const fs::path original = kScripts / (name + ".replay");
    const testing::TempDir temp;
    const fs::path script = crLf ? withCrLf(original, temp.path) : original;
    std::vector<std::string> args = {"--replay", script.string()};
    for (const std::string& arg : extraArguments(original)) args.push_back(arg);

    const ProgramRun run = runProgram(kProgram, args);
    if (crLf) fs::remove_all(script.parent_path());
    const std::string printed = asInGoldenFile(run.out, script.string());
    const fs::path golden = kScripts / (name + ".out");
    if (std::getenv("ZIRN_UPDATE_GOLDEN") && !crLf) std::ofstream(golden, std::ios::binary) << printed;

    EXPECT_EQ(printed, slurp(golden.string()));
    EXPECT_TRUE(run.out.empty() || run.out.ends_with('\n'));
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = ProgramRun::lines(run.out);
    const std::string last = lines.empty() ? std::string() : lines.back();
    ASSERT_TRUE(last.starts_with("zirn-chess: PASS replay ") || last.starts_with("zirn-chess: FAIL ")) << last;
    EXPECT_EQ(run.exitCode, last.starts_with("zirn-chess: PASS ") ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Golden, ReplayScript,
                         ::testing::Combine(::testing::ValuesIn(scriptNames()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param) + (std::get<1>(info.param) ? "_crlf" : "");
                         });

TEST(Replay, AScriptThatCannotBeReadFailsBeforeAnythingElse) {
    // A folder opens like a file but cannot be read.
    for (const fs::path& script : {kScripts / "no-such-script.replay", kScripts}) {
        const ProgramRun run = runProgram(kProgram, {"--replay", script.string(), "--opponent", "white"});
        EXPECT_EQ(run.exitCode, 1) << script;
        EXPECT_EQ(run.out, "zirn-chess: FAIL cannot read " + script.string() + "\n");
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
}  // namespace chess
