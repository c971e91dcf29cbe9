/*
 * Checks the identity the library hands to a loader: the filled record, the function that returns
 * it, and the package name of the game. The tests only read that shared data, so their order does
 * not matter.
 */
#include <orvalis/mod_info.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibraryModInfoTest, RecordIsFilledWithThePluginsIdentity) {
    // Stops the test here on a null record, because the lines below dereference it.
    ASSERT_NE(modinfo, nullptr);
    EXPECT_EQ(__GetModInfo(), modinfo);
    EXPECT_EQ(__GetModInfo(), __GetModInfo());

    EXPECT_STREQ(modinfo->szName, "KARVO Orvalis");
    EXPECT_STREQ(modinfo->szVersion, "1.4");
    EXPECT_STREQ(modinfo->szAuthor, "The Orvalis developers");
    EXPECT_EQ(modinfo->nMajor, 1);
    EXPECT_EQ(modinfo->nMinor, 4);
    EXPECT_EQ(modinfo->nRevision, 0);
    EXPECT_EQ(modinfo->nBuild, 0);
}

TEST(LibraryModInfoTest, IdentifierIsLowerCaseReverseDomain) {
    const std::string identifier = modinfo->szIdentifier;
    EXPECT_EQ(identifier, "org.orvalis.pickupglow");
    // npos means that no character outside the listed set was found; a single capital would give
    // its index instead.
    EXPECT_EQ(identifier.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._"),
              std::string::npos)
        << identifier;
    EXPECT_NE(identifier.find('.'), std::string::npos) << identifier;
    EXPECT_EQ(identifier.find(".."), std::string::npos) << identifier;
    EXPECT_NE(identifier.front(), '.');
    EXPECT_NE(identifier.back(), '.');
}

TEST(LibraryModInfoTest, GamePackageIsOneStableText) {
    const char* first = __INeedASpecificGame();

    EXPECT_STREQ(first, "com.karvo.game");
    // Compares the pointers and not the characters, so a second call must return the same address.
    EXPECT_EQ(__INeedASpecificGame(), first);
}

}  // namespace
