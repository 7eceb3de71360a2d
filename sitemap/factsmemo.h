// The facts of a run's pages kept by the first map that reads them, so that the run's other maps
// need not open every page again.
#pragma once

#include "sitemap/pagereader.h"

#include <string>
#include <vector>

namespace sitemap {

struct PageFactsMemo {
    std::string folder;            // the folder the pages were read from
    std::vector<PageFacts> facts;  // one per row of the walk, empty facts for rows without a path
    bool complete = false;         // a walk went through every row
};

}  // namespace sitemap
