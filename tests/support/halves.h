// Values that sit on a half at two decimals, most of them a hair off it in
// binary, with what is stored (a hair added, then half away from zero) and
// what grids and reports show (15 significant digits, then half away from
// zero for both signs). Posting, grid and report tests all read this table.
#pragma once

struct Half {
    double value;
    double stored;      // to 2 decimals
    const char* shown;  // under "0.00"
};

inline constexpr Half kHalves[] = {
    {2.675, 2.68, "2.68"},   {-2.675, -2.67, "-2.68"}, {1.005, 1.01, "1.01"},    {-1.005, -1.0, "-1.01"},
    {0.125, 0.13, "0.13"},   {-0.125, -0.12, "-0.13"}, {0.005, 0.01, "0.01"},    {-0.005, 0.0, "-0.01"},
};
