/*
 * Checks the life cycle of a Config store against a fake service that records every call: what
 * construction asks for, when Init loads again and when Save really saves. Tests compare the whole
 * recorded list, so the kind, the arguments and the order of calls all count. A second fixture
 * refuses the service's interface before it builds the store, which then stays uninitialised and
 * hands back zeros and null pointers.
 */
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using fake_zarn::Call;
using fake_zarn::Calls;
using fake_zarn::Op;

using ConfigStoreTest = ConfigFixture;

TEST(ConfigConstructionTest, FetchesTheServiceMakesAHandleAndLoads) {
    fake_zarn::Reset();
    const char* name = "Fresh";

    Config store(name);

    EXPECT_TRUE(store.bInitialized);
    EXPECT_FALSE(store.bNeedsSave);
    // On two char pointers EXPECT_EQ compares addresses, not text.
    EXPECT_EQ(store.szConfigName, name) << "the store keeps the caller's pointer";
    EXPECT_EQ(store.pService, fake_zarn::ConfigService());
    ASSERT_NE(store.hConfig, nullptr);
    EXPECT_EQ(Calls(), (std::vector<Call>{
                           {Op::kGetInterface, nullptr, "", "ZarnConfig", ""},
                           {Op::kCreateConfigHandle, store.hConfig, "", "", ""},
                           {Op::kLoadConfig, store.hConfig, "", "", name},
                       }));
}

TEST_F(ConfigStoreTest, InitOnAConstructedStoreDoesNothing) {
    Store().Init();
    EXPECT_TRUE(Calls().empty());
}

// With the service pointer still set, Init skips the interface request and the new handle and only
// loads.
TEST_F(ConfigStoreTest, InitLoadsAStoreThatIsNotInitialisedButHasItsService) {
    Store().bInitialized = false;
    Store().Init();
    EXPECT_TRUE(Store().bInitialized);
    EXPECT_EQ(Calls(), std::vector{LoadCall()});
}

TEST_F(ConfigStoreTest, SaveSavesOnlyWhatIsPending) {
    Store().Save();
    EXPECT_TRUE(Calls().empty());

    Store().bNeedsSave = true;
    Store().Save();
    // The first Save cleared bNeedsSave, so this one must add no call.
    Store().Save();
    EXPECT_EQ(Calls(), std::vector{SaveCall()});
    EXPECT_FALSE(Store().bNeedsSave);
}

// Without the loader's configuration service the store calls nothing, ever.
class UnavailableServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_zarn::Reset();
        fake_zarn::RefuseInterface("ZarnConfig");
        // The store asks for the interface while it is constructed, so the refusal has to be in
        // place first.
        store_ = std::make_unique<Config>(kStoreName);
    }
    void TearDown() override { fake_zarn::AllowAllInterfaces(); }

    Config& Store() { return *store_; }

private:
    std::unique_ptr<Config> store_;
};

TEST_F(UnavailableServiceTest, StoreStaysNotInitialisedAfterAskingOnce) {
    EXPECT_FALSE(Store().bInitialized);
    EXPECT_FALSE(Store().bNeedsSave);
    EXPECT_EQ(Store().pService, nullptr);
    EXPECT_EQ(Store().hConfig, nullptr);
    EXPECT_STREQ(Store().szConfigName, kStoreName);
    EXPECT_EQ(Calls(), (std::vector<Call>{{Op::kGetInterface, nullptr, "", "ZarnConfig", ""}}));
}

TEST_F(UnavailableServiceTest, ReadsBindingsSaveAndInitGiveEmptyResultsAndCallNothing) {
    // Drops the interface request made by construction, so the empty list below speaks only for
    // the calls in this test.
    fake_zarn::ClearCalls();
    // The preset 7 and the non-zero defaults differ from every expected result, so a zero can come
    // from neither.
    fake_zarn::PresetValue(kSection, kKey, "7");
    ConfigEntry* lastBefore = Config::pLastEntry;
    Store().bNeedsSave = true;

    EXPECT_EQ(Store().GetInt(kKey, 5, kSection), 0);
    EXPECT_EQ(Store().GetFloat(kKey, 5.0f, kSection), 0.0f);
    EXPECT_FALSE(Store().GetBool(kKey, true, kSection));
    EXPECT_EQ(Store().GetString(kKey, "fallback", kSection), nullptr);
    EXPECT_EQ(Store().GetColor(kKey, 0xFFFFFFFFu, kSection), 0u);
    EXPECT_EQ(Store().Bind(kKey, 5, kSection), nullptr);
    EXPECT_EQ(Store().Bind(kKey, 5.0f, kSection), nullptr);
    EXPECT_EQ(Store().Bind(kKey, true, kSection), nullptr);
    EXPECT_EQ(Store().Bind(kKey, "fallback", kSection), nullptr);
    EXPECT_EQ(Store().Bind(kKey, rgba_t{0xFFFFFFFFu}, kSection), nullptr);
    Store().Save();
    Store().Init();

    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(Store().bInitialized);
    EXPECT_EQ(Config::pLastEntry, lastBefore);
}

}  // namespace
