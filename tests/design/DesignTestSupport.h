/*
 * Pins the one shared QBAppearance to a scheme, for a parameterised test or for a scope. Both ways
 * end by passing std::nullopt rather than the earlier value, so an inner ForcedScheme also ends an
 * outer one's scheme.
 */
#pragma once
// Forces the light or dark scheme for one test and restores the desktop's.
#include "design/QBAppearance.h"

#include <gtest/gtest.h>

class SchemeTest : public ::testing::TestWithParam<ColorScheme>
{
protected:
    void SetUp() override { QBAppearance::instance().forceScheme(GetParam()); }
    void TearDown() override { QBAppearance::instance().forceScheme(std::nullopt); }
};

inline std::string schemeName(const ::testing::TestParamInfo<ColorScheme> &info)
{
    return info.param == ColorScheme::dark ? "dark" : "light";
}

struct ForcedScheme {
    explicit ForcedScheme(ColorScheme scheme) { QBAppearance::instance().forceScheme(scheme); }
    ~ForcedScheme() { QBAppearance::instance().forceScheme(std::nullopt); }
};
