// tests/unit/book_unit_test.cpp: the book's order after loading, the keys drawn for it, the
// lines it keeps, and the size limit of usrpath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <ctime>
#include <string>
#include <vector>

#include "board/random.h"
#include "book/book.h"
#include "tests/support/board_setup.h"
#include "tests/support/snapshot.h"

// Entry texts live in a pool that stays reachable for the whole run, as the book's own do.
static char* copy_of(const char* text) {
    static std::deque<std::string> pool;
    pool.emplace_back(text);
    return pool.back().data();
}

// The texts of entries first..last, in order.
static std::string texts(int first, int last) {
    std::string out;
    for (int i = first; i <= last; i++) out += bookLines[i].text;
    return out;
}

TEST(SortBook, ExchangeSortOrder) {
    struct Entry { const char* text; int key; };
    struct SortCase { const char* name; std::vector<Entry> entries; const char* expected; };
    const SortCase cases[] = {
        {"ascending keys", {{"A", 3000}, {"B", 1000}, {"C", 2000}, {"D", 1000}}, "BDCA"},
        // A is exchanged with C past its equal B, so the two equal keys end reversed.
        {"equal keys passed over", {{"A", 2000}, {"B", 2000}, {"C", 1000}}, "CBA"},
        {"already sorted", {{"A", 0}, {"B", 0}, {"C", 32767000}}, "ABC"},
        {"one entry", {{"A", 5000}}, "A"},
    };
    for (const auto& c : cases) {
        int n = int(c.entries.size());
        for (int i = 0; i < n; i++) bookLines[i] = BookLine{copy_of(c.entries[i].text), c.entries[i].key};
        sort_book(0, n - 1);
        EXPECT_EQ(texts(0, n - 1), c.expected) << c.name;
        for (int i = 0; i + 1 < n; i++) EXPECT_LE(bookLines[i].key, bookLines[i + 1].key) << c.name;
    }
}

TEST(SortBook, SortsOnlyTheGivenRange) {
    const char* names[] = {"A", "B", "C", "D", "E"};
    const int keys[] = {9000, 4000, 3000, 2000, 1000};
    for (int i = 0; i < 5; i++) bookLines[i] = BookLine{copy_of(names[i]), keys[i]};
    sort_book(1, 3);
    EXPECT_EQ(texts(0, 4), "ADCBE");
}

// Writes `content` to a temporary file and reads it with read_book_lines.
static int read_lines_of(const std::string& content) {
    std::FILE* file = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), file);
    std::rewind(file);
    int count = read_book_lines(file);
    std::fclose(file);
    return count;
}

TEST(ReadBookLines, KeysAreTheTimeSeededDrawsInFileOrder) {
    const std::vector<std::string> lines = {"1e2e4e7e5\n", "0d2d4d7d5\n", "2c2c4e7e5\n",
                                            "1g1f3g8f6\n", "0b2b3e7e5\n", "2f2f4d7d5\n"};
    std::string content;
    for (const auto& l : lines) content += l;
    std::time_t before = std::time(nullptr);
    int count = read_lines_of(content);
    std::time_t after = std::time(nullptr);
    ASSERT_EQ(count, int(lines.size()));

    // The seed is one of the seconds the call spanned; line i got draw i of that seed.
    bool matched = false;
    for (std::time_t second = before; second <= after && !matched; second++) {
        seed_random(std::uint32_t(second));
        std::vector<int> draws;
        for (std::size_t i = 0; i < lines.size(); i++) draws.push_back(next_random() * 1000);
        bool all = true;
        for (int i = 0; i < count; i++) {
            auto at = std::find(lines.begin(), lines.end(), std::string(bookLines[i].text));
            if (at == lines.end() || draws[std::size_t(at - lines.begin())] != bookLines[i].key) all = false;
        }
        matched = all;
    }
    EXPECT_TRUE(matched);
    for (int i = 0; i + 1 < count; i++) EXPECT_LE(bookLines[i].key, bookLines[i + 1].key) << i;
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(bookLines[i].key % 1000, 0) << i;
        EXPECT_LE(bookLines[i].key, 32767000) << i;
    }
}

TEST(ReadBookLines, KeepsTheFirst8360Lines) {
    std::string content;
    for (int i = 0; i < 8400; i++) content += "1 line " + std::to_string(i) + "\n";
    ASSERT_EQ(read_lines_of(content), BOOK_CAPACITY);
    std::vector<bool> seen(8400, false);
    for (int i = 0; i < BOOK_CAPACITY; i++) {
        int number = std::atoi(bookLines[i].text + 7);
        ASSERT_LT(number, BOOK_CAPACITY) << bookLines[i].text;
        seen[std::size_t(number)] = true;
    }
    for (int i = 0; i < BOOK_CAPACITY; i++) EXPECT_TRUE(seen[std::size_t(i)]) << i;
}

TEST(ReadBookLines, LongLineIsCutAt255Characters) {
    const std::string head(255, 'a');
    const std::string rest = std::string(45, 'b') + "\n";
    ASSERT_EQ(read_lines_of(head + rest), 2);
    std::vector<std::string> read = {bookLines[0].text, bookLines[1].text};
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read[0], head);
    EXPECT_EQ(read[1], rest);
}

TEST(AddToUsrpath, AppendThatWouldPass255CharactersIsDropped) {
    struct CapCase { int used; int side; const char* input; int expectedLength; };
    const CapCase cases[] = {
        {251, 0, "e2e4\n", 255},  // fills it exactly
        {252, 0, "e2e4\n", 252},  // would make 256
        {250, 1, "e7e5\n", 255},  // move and space fill it exactly
        {251, 1, "e7e5\n", 251},  // the space would pass it: neither is added
        {0, 1, "e7e5\n", 5},
        {0, 0, "e2\n", 3},        // a short line gives what it has
    };
    for (const auto& c : cases) {
        std::memset(usrpath, 0, sizeof usrpath);
        std::memset(usrpath, 'x', std::size_t(c.used));
        add_to_usrpath(c.input, c.side);
        std::string path = usrpath;
        EXPECT_EQ(int(path.size()), c.expectedLength) << c.used << " " << c.side;
        if (c.expectedLength > c.used) {
            std::string move = std::string(c.input).substr(0, 4);
            EXPECT_EQ(path, std::string(std::size_t(c.used), 'x') + move + (c.side == 1 ? " " : ""))
                << c.used << " " << c.side;
        }
    }
}

// The book hands back the text of its move and leaves playing it to the caller.
TEST(BookMove, ReturnsTheMoveTextAfterThePathAndAddsIt) {
    struct LookupCase { const char* path; int side; const char* move; const char* pathAfter; };
    const LookupCase cases[] = {
        {"", 0, "d2d4", "d2d4"},                          // the first line that fits
        {"e2e4", 1, "e7e5", "e2e4e7e5 "},                 // a black move ends with a space
        {"e2e4e7e5 ", 0, "g1f3", "e2e4e7e5 g1f3"},
        {"e2e4e7e5 g1f3", 1, nullptr, "e2e4e7e5 g1f3"},   // only three characters follow
        {"c2c4", 1, nullptr, "c2c4"},                     // no line starts so
    };
    const char* const lines[] = {"0d2d4d7d5\n", "1e2e4e7e5 g1f3b8c\n", "2e2e4e7e5 g1f3\n"};
    reset_engine_state();
    Snapshot before = Snapshot::take();
    for (const auto& c : cases) {
        for (int i = 0; i < 3; i++) bookLines[i] = BookLine{copy_of(lines[i]), i * 1000};
        bookLineCount = 3;
        std::snprintf(usrpath, sizeof usrpath, "%s", c.path);
        testing::internal::CaptureStdout();
        const char* move = book_move(c.side);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.path;
        if (c.move == nullptr) {
            EXPECT_EQ(move, nullptr) << c.path;
        } else {
            ASSERT_NE(move, nullptr) << c.path;
            EXPECT_EQ(std::string(move), c.move) << c.path;
        }
        EXPECT_EQ(std::string(usrpath), c.pathAfter) << c.path;
        EXPECT_EQ(Snapshot::take().diff(before), "") << c.path;
    }
    bookLineCount = 0;
}

TEST(BookMove, TheCallerSaysWhetherTheMoveWasPlayed) {
    testing::internal::CaptureStdout();
    book_move_played(true);
    book_move_played(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zthat was a book move\nleaving book\n");
}
