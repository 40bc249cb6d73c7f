/*
 * Holds the settings as rows that declare nothing until a user passes its own row macro to
 * ORVEX_SPEC_SETTINGS. NetworkObjectSpecs expands them into fields with readers and writers, then
 * into its copy table and its by-name properties; ObjectDescription expands them into the writers
 * of its keys. A row's name is both pasted into identifiers and turned into text, so renaming a
 * row also changes the property name and the description key. Adding or removing a row means
 * changing SettingCount as well and keeping the ranks a gapless run from 0, which a static_assert
 * checks at compile time.
 */
#pragma once

// The synchronisation settings, in declaration order, as one table:
//   X(type, name, default value, copy rank, carried in the object description)
// The copy rank is the order in which the scene registration copies a selector's synchronisation settings
// into an object's (0 first); the object description carries its keys in the same order. The
// connection and the events are not settings: they are declared by hand in NetworkObjectSpecs.
//
// A rule family F (rules for other players' copies) is its list and six condition members; it is
// copied and described condition first, list last.
#define ORVEX_SPEC_RULE_FAMILY(X, F, base)                                                            \
    X(SpecText, F, std::nullopt, base + 6, true)                                                      \
    X(OtherPlayerObjectActions, F##_Condition, OtherPlayerObjectActions::Immediately, base + 0, true) \
    X(float, F##_Condition_Delay, 0.0f, base + 1, true)                                               \
    X(float, F##_Condition_RepeatSecond, 0.0f, base + 2, true)                                        \
    X(float, F##_Condition_MaximumRunningTime, 0.0f, base + 3, true)                                  \
    X(SpecText, F##_Condition_Value, std::nullopt, base + 4, true)                                    \
    X(bool, F##_Condition_Exist, false, base + 5, true)

// The 27 single rows take ranks 0 to 26 and the seven families take seven ranks each, so the bases
// step by 7: 27 + 7 * 7 = 76 settings, ranks 0 to 75. With base 27 a family's condition gets 27,
// its value 31 and its list 33, and the next family starts at 34. createOrDestroy must keep rank
// 1, because the description writes that rank on its own ahead of objectSelectorStatus. The
// XYZBooleans defaults are evaluated for each new record, so fresh records do not share axes. A
// type or default with a comma outside parentheses would split into two macro arguments.
#define ORVEX_SPEC_SETTINGS(X)                                                                           \
    X(bool, onChangeSyncScene, false, 0, false)                                                          \
    X(WhoIsTheOwner, whoIsTheOwner, WhoIsTheOwner::Owned, 2, true)                                       \
    X(TransportType, transportType, TransportType::Relible, 3, true)                                     \
    X(bool, createOrDestroy, false, 1, true)                                                             \
    X(std::int32_t, sendFullData, 0, 4, true)                                                            \
    X(bool, useWorldPositionRotation, false, 5, true)                                                    \
    X(bool, syncActive, true, 6, true)                                                                   \
    X(bool, syncPosition, false, 7, true)                                                                \
    X(NetworkObjectPositionMovement, syncPositionLerp, NetworkObjectPositionMovement::SlerpUnclamped, 8, \
      true)                                                                                              \
    X(SpecAxes, syncPositionXYZ, std::make_shared<XYZBooleans>(), 9, true)                               \
    X(bool, syncRotation, false, 10, true)                                                               \
    X(NetworkObjectRotationLerp, syncRotationLerp, NetworkObjectRotationLerp::Slerp, 11, true)           \
    X(SpecAxes, syncRotationXYZ, std::make_shared<XYZBooleans>(), 12, true)                              \
    X(bool, syncScale, false, 13, true)                                                                  \
    X(NetworkObjectScaleLerp, syncScaleLerp, NetworkObjectScaleLerp::Slerp, 14, true)                    \
    X(SpecAxes, syncScaleXYZ, std::make_shared<XYZBooleans>(), 15, true)                                 \
    X(bool, syncRigidbody, false, 16, true)                                                              \
    X(bool, syncSplineController, false, 17, true)                                                       \
    X(std::int32_t, floatPrecisionCompare, -1, 18, true)                                                 \
    X(bool, distanceTracking, false, 19, true)                                                           \
    X(float, distance, 0.0f, 20, true)                                                                   \
    X(bool, distanceStopSyncActive, false, 21, true)                                                     \
    X(bool, distanceStopSyncPosition, false, 22, true)                                                   \
    X(bool, distanceStopSyncRotation, false, 23, true)                                                   \
    X(bool, distanceStopSyncScale, false, 24, true)                                                      \
    X(bool, distanceStopSyncRigidbody, false, 25, true)                                                  \
    X(bool, distanceStopSyncSplineController, false, 26, true)                                           \
    ORVEX_SPEC_RULE_FAMILY(X, enableOtherPlayerComponents, 27)                                           \
    ORVEX_SPEC_RULE_FAMILY(X, disableOtherPlayerComponents, 34)                                          \
    ORVEX_SPEC_RULE_FAMILY(X, addOtherPlayerComponents, 41)                                              \
    ORVEX_SPEC_RULE_FAMILY(X, removeOtherPlayerComponents, 48)                                           \
    ORVEX_SPEC_RULE_FAMILY(X, activeOtherPlayerGameObjects, 55)                                          \
    ORVEX_SPEC_RULE_FAMILY(X, passiveOtherPlayerGameObjects, 62)                                         \
    ORVEX_SPEC_RULE_FAMILY(X, removeOtherPlayerGameObjects, 69)
