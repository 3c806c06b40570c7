// tests/process/book_recipe_test.cpp: the README's way from a game file exported by a GUI or
// a game site (comments, clock readings, NAGs, variations, "1.e4", "1...", check and mate
// signs) to a book: the builder refuses the file as it is, and takes it once pgn-extract
// has cleaned it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/engine_process.h"

static const std::string EXPORTED = ZEMUR_FIXTURES "/exported_games.pgn";

static std::string contents_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Debian installs pgn-extract in /usr/games, which root's PATH lacks. The Windows build of
// the tests has no pgn-extract to run, and skips the recipe.
#ifdef _WIN32
static std::string find_pgn_extract() { return ""; }
static std::string cleaned_by_recipe(const std::string&) { return ""; }
#else
static std::string find_pgn_extract() {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/games";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string tool = (dir.empty() ? "." : dir) + "/pgn-extract";
        if (access(tool.c_str(), X_OK) == 0) return tool;
    }
    return "";
}

// The recipe from the README, run on the exported file; returns the cleaned movetext.
static std::string cleaned_by_recipe(const std::string& tool) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "zemur-recipe.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return "";
    const std::string out = folder + "/book.txt";
    const std::string command =
        tool + " -C -N -V --nochecks -s -o " + out + " " + EXPORTED + " 2>&1";
    int status = std::system(command.c_str());
    std::string text = status == 0 ? contents_of(out) : "";
    std::filesystem::remove_all(folder);
    return text;
}
#endif

TEST(BookRecipe, TheExportedFileAsItIsStopsTheBuilderAndEmptiesTheOldOutput) {
    const std::string exported = contents_of(EXPORTED);
    ASSERT_FALSE(exported.empty()) << "cannot read " << EXPORTED;
    EngineSetup setup;
    setup.files["../bookstuff/book.txt"] = exported;
    setup.files["mbook.txt"] = "1e2e4e7e5 g1f3b8c6 f1b5a7a6 b5a4g8f6 e1g1f8e7 f1e1b7b5 a4b3d7d6 c2c3e8g8 h2h3c6a5 b3c2c7c5\n";
    setup.collect = {"mbook.txt"};
    auto run = run_engine({"-makebook", "0", "-xbook"}, "quit\n", setup);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("\\d+: error: unknown move type: '[^']*'\n")))
        << run.err;
    EXPECT_EQ(run.files["mbook.txt"], "");
}

TEST(BookRecipe, PgnExtractCleansTheExportedFileIntoMovetextTheBuilderReads) {
#ifdef _WIN32
    GTEST_SKIP() << "the recipe runs Debian's pgn-extract, which a Windows build cannot";
#endif
    const std::string tool = find_pgn_extract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed (Debian package pgn-extract)";
    const std::string cleaned = cleaned_by_recipe(tool);
    ASSERT_FALSE(cleaned.empty()) << "pgn-extract failed on " << EXPORTED;
    std::string movetext;  // the cleaned file without its tag lines
    std::stringstream lines(cleaned);
    for (std::string line; std::getline(lines, line);)
        if (line.empty() || line[0] != '[') movetext += line + "\n";
    for (const char* gone : {"{", "$", "(", "...", "#", "+", "!", "?"})
        EXPECT_EQ(movetext.find(gone), std::string::npos) << "left in: " << gone;

    EngineSetup setup;
    setup.files["../bookstuff/book.txt"] = cleaned;
    setup.collect = {"mbook.txt"};
    auto run = run_engine({"-makebook", "0", "-xbook"}, "quit\n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // The two games of ten moves or more give one line each; the four-move mate gives none.
    EXPECT_EQ(run.files["mbook.txt"],
              "1e2e4e7e5 g1f3d7d6 d2d4c8g4 d4e5g4f3 d1f3d6e5 f1c4g8f6 f3b3d8e7 b1c3c7c6 c1g5b7b5 c3b5c6b5\n"
              "0d2d4d7d5 c2c4e7e6 b1c3g8f6 c1g5f8e7 e2e3e8g8 g1f3b8d7 a1c1c7c6 f1d3d5c4 d3c4f6d5 g5e7d8e7\n");
    EXPECT_NE(run.out.find("donemakebook\n"), std::string::npos);
}
