// The version check a plug-in calls in its OnModLoad: same major, minor at least, by a table
// of running and built versions, and the running Orvalis against these headers.
#include <orvalis/version_check.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionCase {
    const char* running;  // the running Orvalis's version text
    std::uint16_t builtMajor;
    std::uint16_t builtMinor;
    orvalis::VersionCheck expected;
};

TEST(VersionCheck, AcceptsTheSameMajorWithAMinorAtLeastTheBuiltOne) {
    using orvalis::VersionCheck;
    const VersionCase cases[] = {
        {"1.4", 1, 4, VersionCheck::kCompatible},   {"1.5", 1, 4, VersionCheck::kCompatible},
        {"1.4.2", 1, 4, VersionCheck::kCompatible}, {"1.4", 1, 0, VersionCheck::kCompatible},
        {"1.3", 1, 4, VersionCheck::kOlderMinor},   {"1", 1, 4, VersionCheck::kOlderMinor},
        {"2.0", 1, 4, VersionCheck::kOtherMajor},   {"2.9", 1, 4, VersionCheck::kOtherMajor},
        {"0.9", 1, 4, VersionCheck::kOtherMajor},   {"1.4", 2, 0, VersionCheck::kOtherMajor},
    };
    for (const VersionCase& c : cases) {
        static ModInfo record("org.example.probe", "Probe", "", "");
        record = ModInfo("org.example.probe", "Probe", c.running, "");
        EXPECT_EQ(orvalis::CheckVersion(&record, c.builtMajor, c.builtMinor), c.expected)
            << "running " << c.running << ", built for " << c.builtMajor << "." << c.builtMinor;
    }
    EXPECT_EQ(orvalis::CheckVersion(nullptr), VersionCheck::kNotLoaded);
}

TEST(VersionCheck, FindsTheRunningOrvalisCompatibleWithItsOwnHeaders) {
    EXPECT_EQ(orvalis::CheckRunningVersion(), orvalis::VersionCheck::kCompatible);
    EXPECT_EQ(std::string(orvalis::DescribeVersionCheck(orvalis::VersionCheck::kOtherMajor)),
              "Orvalis is of another major version than the headers this plug-in was built "
              "with");
}

}  // namespace
