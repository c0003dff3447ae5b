/*
 * Placeholder that only checks the test target builds.
 */
#include <gtest/gtest.h>

TEST(FramePlaceholder, Builds) { SUCCEED(); }
