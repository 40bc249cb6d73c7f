/*
 * Drives the location service through settings overrides and follows its status from start to
 * stop. Configured coordinates decide whether it is enabled, the permission setting decides how a
 * request is answered, and a start succeeds when both are in order and the permission was
 * requested first. The service keeps static state, so the fixture resets it before and after each
 * test.
 */
#include "engine/services/LocationService.h"

#include "tests/engine/services/ServicesTestSupport.h"

class LocationServiceTest : public ServicesTest {
protected:
    LocationServiceTest() { LocationService::Reset(); }
    ~LocationServiceTest() override { LocationService::Reset(); }
};

TEST_F(LocationServiceTest, OffWithoutConfiguredCoordinates) {
    Settings::SetOverride("services.location.permission", "granted");
    EXPECT_FALSE(LocationService::IsEnabledByUser());
    // Permission is granted even without coordinates, so the failed start below comes from the
    // missing coordinates.
    EXPECT_TRUE(LocationService::RequestPermission());
    LocationService::Start(500.0f, 500.0f);
    EXPECT_EQ(LocationService::Status(), LocationServiceStatus::Failed);
}

TEST_F(LocationServiceTest, RunsWithConfiguredCoordinatesOncePermitted) {
    Settings::SetOverride("services.location.latitude", "41.0082");
    Settings::SetOverride("services.location.longitude", "28.9784");
    Settings::SetOverride("services.location.permission", "granted");
    ASSERT_TRUE(LocationService::IsEnabledByUser());
    EXPECT_FALSE(LocationService::HasPermission()) << "the permission is held only once asked for";
    LocationService::Start(500.0f, 500.0f);
    EXPECT_EQ(LocationService::Status(), LocationServiceStatus::Failed);

    EXPECT_TRUE(LocationService::RequestPermission());
    // The same call as before now succeeds: a failed start does not block a later one.
    LocationService::Start(500.0f, 500.0f);
    ASSERT_EQ(LocationService::Status(), LocationServiceStatus::Running);
    EXPECT_FLOAT_EQ(LocationService::LastData().latitude, 41.0082f);
    EXPECT_FLOAT_EQ(LocationService::LastData().longitude, 28.9784f);
    LocationService::Stop();
    EXPECT_EQ(LocationService::Status(), LocationServiceStatus::Stopped);
}

TEST_F(LocationServiceTest, DeniedPermissionAndImpossibleCoordinatesKeepItOff) {
    // Latitude ends at 90 degrees, so 91 alone turns the service off; the longitude is valid.
    Settings::SetOverride("services.location.latitude", "91");
    Settings::SetOverride("services.location.longitude", "10");
    EXPECT_FALSE(LocationService::IsEnabledByUser());
    Settings::SetOverride("services.location.latitude", "45");
    Settings::SetOverride("services.location.permission", "denied");
    // Being enabled depends on the coordinates, not on the permission: a denied user still counts
    // as enabled.
    EXPECT_TRUE(LocationService::IsEnabledByUser());
    EXPECT_FALSE(LocationService::RequestPermission());
    LocationService::Start();
    EXPECT_EQ(LocationService::Status(), LocationServiceStatus::Failed);
}
