/*
 * Lists the lead shapes in trial order: the standard arc, then for each of five sweeps the
 * tool-radius multiples above `least`, then the straight way.
 */
#include "cam/LeadShapes.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

std::vector<LeadShape> LeadShapes(double apart, double r, double least, bool straight)
{
    const double standard = 0.75 * apart;
    std::vector<LeadShape> shapes;
    if (standard > least) shapes.push_back({standard, kPi / 6});
    const double factors[] = {1.05, 1.2, 1.35, 1.5, 1.75, 2, 2.2, 2.5, 3, 4};
    for (const double sweep : {kPi / 6, kPi / 3, kPi / 2, 2 * kPi / 3, 5 * kPi / 6}) {
        std::vector<double> radii;
        for (const double k : factors)
            if (k * r > least) radii.push_back(k * r);
        // With r 1 and apart 4 the standard is 3, so 3, 2.5 and 2.2 lead each sweep.
        std::sort(radii.begin(), radii.end(),
                  [&](double p, double q) { return std::fabs(p - standard) < std::fabs(q - standard); });
        for (const double radius : radii) shapes.push_back({radius, sweep});
    }
    if (straight) shapes.push_back({});
    return shapes;
}
