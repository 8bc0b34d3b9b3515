#pragma once
// Small scalar solvers and value helpers of the kernels.
#include <cstdint>

struct Point2D;

// a·x + b = 0: 1 with the root, 0 without one, -1 for every x. The flag is 1 only with a root.
int SolveLinear(double a, double b, double* root, int* flag = nullptr);
// Roots of a·x² + b·x + c ascending with their multiplicities; the count of distinct roots, or
// -1 when all three coefficients are negligible.
int SolveQuadratic(double a, double b, double c, double roots[2], int32_t multiplicities[2]);
// Roots of a·(1-t)² + 2b·t·(1-t) + c·t² ascending with their multiplicities; the count of distinct
// roots, or -1 when the three coefficients together are within zero. zero is the magnitude at
// which a value of the polynomial counts as nothing, in the units of the coefficients (a distance
// when they are distances): where the polynomial's extreme value lies within it the two crossings
// are one root of multiplicity 2. Every other root is where the polynomial crosses 0, put on 0 or 1
// only when it lies within KernelTol of it.
int SolveBernsteinQuadratic(double a, double b, double c, double roots[2], int32_t multiplicities[2], double zero);
// a·x + b·y + c = 0, d·x + e·y + f = 0; 0 (outputs untouched) when |det| < minDet.
int Solve2x2(double a, double b, double c, double d, double e, double f, double minDet, double* x, double* y);
// Cramer's rule on a row-major 3x3 matrix; false when |det| <= KernelEps.
bool Solve3x3(const double matrix[9], const double rhs[3], double solution[3]);
int CircleThroughThreePoints(const Point2D& p1, const Point2D& p2, const Point2D& p3, double d, Point2D* centre, double* radius);
// Row i of the n×n table holds C(i, 0..i).
void BuildBinomialTable(int n, double* table);

double MaxAbsValue(const double* values, int n);
double* CopyDoubles(const double* source, int n, double* destination);
void OrderPair(double a, double b, double* low, double* high);
int SwapDoubleArrays(double* a, double* b, int n);
bool IntervalsOverlap(double a0, double a1, double b0, double b1);
