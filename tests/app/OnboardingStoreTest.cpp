/*
 * Checks the stored onboarding flag and, in one case, the shape of program notifications. The flag
 * is written by finish and read either directly through isFinished or through a FinishedWatch on
 * the same defaults. Both readers treat the stored text "yes" as unfinished.
 */
#include "app/OnboardingStore.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "tests/support/EnvironmentFixture.h"

using namespace tovalin;

using Onboarding = tovalin::testing::EnvironmentFixture;

TEST_F(Onboarding, FreshDefaultsReadUnfinishedAndFinishStoresTrueWithoutPosting)
{
    EXPECT_FALSE(OnboardingStore::isFinished());
    int posts = 0;
    auto token = env.notifications().addObserver(
        std::string(NotificationNames::appLanguageDidChange), [&](const platform::Notification&) { ++posts; });
    OnboardingStore::finish();
    OnboardingStore::finish();
    EXPECT_TRUE(OnboardingStore::isFinished());
    // The name is spelled out and not taken from SettingsKeys, because a renamed key would make
    // people who have finished onboarding read as unfinished.
    EXPECT_EQ(defaults.object("com.zellaklabs.tovalin.onboarding.v1"), platform::PropertyValue(true));
    EXPECT_EQ(posts, 0);
}

TEST_F(Onboarding, FlagIsReadAfreshEachTime)
{
    defaults.set(SettingsKeys::onboardingFinished.name, true);
    EXPECT_TRUE(OnboardingStore::isFinished());
    defaults.set(SettingsKeys::onboardingFinished.name, "yes");
    EXPECT_FALSE(OnboardingStore::isFinished());
}

// One watch must change its answer after each write, without being rebuilt. Text and a removed key
// read as false, the integer 1 as true.
TEST_F(Onboarding, WatchFollowsEveryWriteOfTheFlag)
{
    defaults.set(SettingsKeys::onboardingFinished.name, true);
    const OnboardingStore::FinishedWatch watch(defaults);
    EXPECT_TRUE(watch.isFinished());
    defaults.set(SettingsKeys::onboardingFinished.name, "yes");
    EXPECT_FALSE(watch.isFinished());
    OnboardingStore::finish();
    EXPECT_TRUE(watch.isFinished());
    defaults.remove(SettingsKeys::onboardingFinished.name);
    EXPECT_FALSE(watch.isFinished());
    defaults.set(SettingsKeys::onboardingFinished.name, 1);
    EXPECT_TRUE(watch.isFinished());
}

// The observer registered for &sender stays silent because the post has no object to match it.
TEST_F(Onboarding, ProgramNotificationsCarryNoObject)
{
    int sender = 0;
    int filtered = 0;
    int plain = 0;
    auto a = env.notifications().addObserver(std::string(NotificationNames::itemCategoryDidChange), &sender,
        [&](const platform::Notification&) { ++filtered; });
    auto b = env.notifications().addObserver(
        std::string(NotificationNames::itemCategoryDidChange), [&](const platform::Notification& n) {
            EXPECT_EQ(n.object, nullptr);
            EXPECT_TRUE(n.userInfo.empty());
            ++plain;
        });
    postNotification(NotificationNames::itemCategoryDidChange);
    EXPECT_EQ(filtered, 0);
    EXPECT_EQ(plain, 1);
}
