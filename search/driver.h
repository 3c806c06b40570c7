// search/driver.h: choosing the engine's move. The driver decides; showing and playing the
// decision is the caller's business, and what it reports on the way goes through
// search/report.h. Its parts, a file each: the start of a move choice and the deepening loop
// shared by every protocol and the bench (search/deepening.h), the xboard mode's time budget
// (search/xboard_budget.h) and the UCI mode's clock plan (search/uci_plan.h).
#pragma once
#include "search/deepening.h"
#include "search/uci_plan.h"
#include "search/xboard_budget.h"
