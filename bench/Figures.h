#pragma once

// Timings of repeated runs of one step, in milliseconds, and the two figures
// the benches print of them.
#include <algorithm>
#include <vector>

struct Figures
{
    std::vector<double> ms;
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};
