// `brindle-cli find`: runs one search and prints what it reports.
#pragma once

#include "cli/find_options.h"

// Runs the search the options describe; returns the exit status.
int RunFind(const FindOptions& Options);
