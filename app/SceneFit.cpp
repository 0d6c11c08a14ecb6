/*
 * Returns the smallest of 1 and the two side ratios. For example, a 1200×800 scene in a 1000×900
 * area gives min(1, 0.833, 1.125) = 0.833.
 */
#include "SceneFit.h"

#include <algorithm>

double sceneFitScale(double sceneWidth, double sceneHeight, double availableWidth, double availableHeight)
{
    // The negated comparisons also catch NaN sizes, which then give 1.
    if (!(sceneWidth > 0) || !(sceneHeight > 0) || !(availableWidth > 0) || !(availableHeight > 0))
        return 1.0;
    return std::min({1.0, availableWidth / sceneWidth, availableHeight / sceneHeight});
}
