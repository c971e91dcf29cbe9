// --explain compares every value of each call with the one due: a plug-in that changes only
// a light's colour or radius, or a corona's position or type, is reported with that value
// named, as another plug-in's doing.
#include "sim_fixture.h"
#include "sim_test_paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ValueCase {
    const char* name;
    const char* plugin;
    const char* named;  // how the first differing value is told
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

const ValueCase kValueCases[] = {
    {"BlueLights", sim_test::kBlueLightsMod,
     "has light colour (0, 0, 0.9) where (0.3783, 0.7566, 0.9633) was due"},
    {"WideLights", sim_test::kWideLightsMod, "has light radius 10, which no draw gives"},
    {"LiftedCoronas", sim_test::kLiftedCoronasMod, "has position (-6, 30, 2) where (-6, 30, 1)"},
    {"OtherCoronaType", sim_test::kCoronaTypeMod, "has corona type 5 where 9 was due"},
};

class ExplainValuesTest : public SimTest, public ::testing::WithParamInterface<ValueCase> {};

// Slot 0, a melee weapon at (-6, 30, 1): over one blink cycle its outer corona is lit, with a
// light, in some frames, whatever its phase.
TEST_P(ExplainValuesTest, NamesTheFirstValueThatDiffers) {
    const ValueCase& c = GetParam();
    const SimResult result = Run({"--no-png", "--mod", c.plugin, "--explain", "0"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("DISAGREES"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.named), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(another plug-in's doing)"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Changes, ExplainValuesTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
