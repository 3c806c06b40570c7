// search/report.cpp: until a reporter is installed the search reports nothing.
#include "search/report.h"

// Gives the search callbacks that do nothing, so it can call through searchReporter before a
// reporter is installed without testing for null; the overloads share one name, and each field's
// pointer type picks the one that fits.
static void nothing() {}
static void nothing(int, int) {}
static void nothing(int, int, int, bool) {}
static void nothing(int) {}
static void nothing(int, int, int, int, int) {}
static void nothing(int, int, int, int, std::int64_t, int, std::int64_t, std::int64_t) {}
static void nothing(int, int, int, int) {}
static void nothing(int, int, int, std::int64_t, int, int) {}

const SearchReporter silentReporter = {
    .resign = nothing,
    .endgame_mode = nothing,
    .budget = nothing,
    .forced_move = nothing,
    .ordered_move = nothing,
    .empty_move_list = nothing,
    .root_move = nothing,
    .root_result = nothing,
    .fail_high = nothing,
    .fail_low = nothing,
    .iteration = nothing,
};

const SearchReporter* searchReporter = &silentReporter;
