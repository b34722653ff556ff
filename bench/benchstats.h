#pragma once
// The figures a bench reports of its runs.
#include <algorithm>
#include <vector>

namespace benchstats {

// The middle of the runs (the upper one of an even count), 0 for none: a shared machine's
// single slow run does not move it.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace benchstats
