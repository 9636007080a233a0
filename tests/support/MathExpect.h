/*
 * Compares vectors axis by axis, so the tolerance bounds each component and not the distance: with
 * tol 0.1, being 0.09 off on all three axes passes although the points are about 0.16 apart.
 */
#pragma once
#include <gtest/gtest.h>
#include <cmath>

#include "engine/math/Vector3.h"

namespace testing_support {

// Use as EXPECT_TRUE(Vec3Near(actual, expected, tolerance)): the failure names both vectors.
inline ::testing::AssertionResult Vec3Near(engine::Vector3 a, engine::Vector3 b, float tol) {
  // A NaN component fails the check, since <= is false for it.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                       << tol << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace testing_support
