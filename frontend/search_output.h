// frontend/search_output.h: the search's reports as the engine prints them: the thinking
// lines the interface reads, and the "z" remarks it passes over.
#pragma once
#include "search/report.h"

extern const SearchReporter printedReports;
