// search/report.cpp: until a reporter is installed the search reports nothing.
#include "search/report.h"

static void nothing() {}
static void nothing(int, int) {}
static void nothing(int, int, int, bool) {}
static void nothing(int) {}
static void nothing(int, int, int, int, int) {}
static void nothing(int, int, int, int, std::int64_t, int, std::int64_t, std::int64_t) {}
static void nothing(int, int, int, int) {}
static void nothing(int, int, int, std::int64_t, int, int) {}

static const SearchReporter silent = {nothing, nothing, nothing, nothing, nothing, nothing,
                                      nothing, nothing, nothing, nothing, nothing};

const SearchReporter* searchReporter = &silent;
