/*
 * Runs the self-creating manager types through their shared instance lookup. A first call to
 * Instance makes a kept object named after the type, while a component already placed in the scene
 * is used instead. A later copy removes its own object on the following frame, so the first one
 * published stays in force.
 */
#include <gtest/gtest.h>

#include "services/ads/empty_ad_components.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using SingletonTest = ServicesTest;

TEST_F(SingletonTest, InstanceCreatesOneKeptObjectNamedAfterTheType) {
    IdleMrecManager& made = IdleMrecManager::Instance();
    EXPECT_EQ(made.gameObject().name(), "IdleMrecManager");
    EXPECT_TRUE(made.gameObject().keptAcrossLoads());
    EXPECT_EQ(&IdleMrecManager::Instance(), &made);
    harness().frames(2);
    EXPECT_EQ(engine().findObjectsOfType<IdleMrecManager>().size(), 1u);
}

TEST_F(SingletonTest, TheFirstCopyIsFoundAndALaterCopyDestroysItsObject) {
    engine::GameObject& first = engine().createObject("Placed");
    // Inactive during AddComponent, so the creation hook waits until the activation below.
    first.SetActive(false);
    LowIntersititialManager& placed = first.AddComponent<LowIntersititialManager>();
    first.SetActive(true);  // its creation hook publishes it
    EXPECT_EQ(&LowIntersititialManager::Instance(), &placed);

    engine::GameObject& later = engine().createObject("Later");
    later.AddComponent<LowIntersititialManager>();
    // Taken before the frame runs: the plain reference is no use once the object is destroyed,
    // while the handle then tests false.
    const engine::Handle<engine::GameObject> laterHandle = engine::handleOf(later);
    harness().frames(1);
    EXPECT_FALSE(laterHandle);
    EXPECT_TRUE(placed.alive());
    EXPECT_EQ(LowIntersititialManager::instance.get(), &placed);
}

TEST_F(SingletonTest, EachTypeHasItsOwnInstance) {
    AdmobRewardedInterstitialManager& a = AdmobRewardedInterstitialManager::Instance();
    IdleMrecManager& b = IdleMrecManager::Instance();
    EXPECT_NE(static_cast<void*>(&a.gameObject()), static_cast<void*>(&b.gameObject()));
}

}  // namespace
}  // namespace services_test
