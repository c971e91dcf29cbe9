// The one version the project states, as the identity record, the version header and the
// package configuration give it.
#include <orvalis/mod_info.h>
#include <orvalis/version.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The record's text is compared with the header's short text, while the package version is
// compared with all three numbers joined by dots. The two texts differ in form: 1.4 against 1.4.0.
TEST(Version, IdentityRecordHeaderAndPackageAgree) {
    ASSERT_NE(modinfo, nullptr);
    EXPECT_EQ(modinfo->nMajor, ORVALIS_VERSION_MAJOR);
    EXPECT_EQ(modinfo->nMinor, ORVALIS_VERSION_MINOR);
    EXPECT_EQ(modinfo->nRevision, ORVALIS_VERSION_PATCH);
    EXPECT_EQ(modinfo->nBuild, 0);
    EXPECT_STREQ(modinfo->szVersion, ORVALIS_VERSION_TEXT);

    const std::string fromHeader = std::to_string(ORVALIS_VERSION_MAJOR) + "." +
                                   std::to_string(ORVALIS_VERSION_MINOR) + "." +
                                   std::to_string(ORVALIS_VERSION_PATCH);
    EXPECT_EQ(fromHeader, ORVALIS_PACKAGE_VERSION);
}

// The test above passes for any version on which the sources agree; the literals here pin the
// release, so a version change must also be made in this test.
TEST(Version, IsRelease140WhoseIdentitySays14) {
    EXPECT_STREQ(ORVALIS_PACKAGE_VERSION, "1.4.0");
    EXPECT_EQ(ORVALIS_VERSION_MAJOR, 1);
    EXPECT_EQ(ORVALIS_VERSION_MINOR, 4);
    EXPECT_EQ(ORVALIS_VERSION_PATCH, 0);
    EXPECT_STREQ(ORVALIS_VERSION_TEXT, "1.4");
}

}  // namespace
