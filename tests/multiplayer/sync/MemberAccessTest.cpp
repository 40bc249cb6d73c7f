/*
 * Exercises MemberAccess, which reads, hashes and changes component members by name, with the
 * Mover component as its subject. Names are resolved through the reflection tables that
 * RegisterMoverTypes fills, and the outcome is cached per type, which the tests follow through the
 * three cache sizes. Changes go through the Allow::Network mark and a conversion to the member's
 * type before they reach the object. The nested forms take an outer and an inner name and work on
 * a record that the component holds by shared pointer.
 */
#include "multiplayer/sync/MemberAccess.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "tests/support/EngineTestSupport.h"

#include <memory>

using namespace Orvex::MP;

namespace {

enum class MoveKind { None = 0, Interpolate = 1, Extrapolate = 2 };

// The record a mover shares by reference, as a networked object shares its synchronisation settings.
struct MoverSpecs {
    std::int32_t period = 100;
    // Registered without Allow::Network, so a nested change to it must be refused even though
    // period beside it can be changed.
    float hidden = 1.0f;
    static void Reflect(TypeBuilder<MoverSpecs>& type) {
        type.Field("period", &MoverSpecs::period, Allow::Network).Field("hidden", &MoverSpecs::hidden);
    }
};

class Mover : public Behaviour {
public:
    float speed = 0.0f;
    // Readable by name but not marked for the network. The unusual start value 7 lets a test tell
    // an untouched field from one that was reset.
    std::int32_t secret = 7;
    MoveKind kind = MoveKind::None;
    std::string label;
    bool parked = false;
    std::int32_t gear = 0;
    // The field itself carries no network mark, so the record cannot be replaced by name, while
    // the marked members inside it can still be changed.
    std::shared_ptr<MoverSpecs> specs = std::make_shared<MoverSpecs>();
    // A record handed out by a getter, registered as a property.
    std::shared_ptr<MoverSpecs> tuning() const { return tuningRecord; }
    void SetTuning(const std::shared_ptr<MoverSpecs>& value) { tuningRecord = value; }
    std::shared_ptr<MoverSpecs> tuningRecord = std::make_shared<MoverSpecs>();

    Vector3 velocity() const { return v; }
    void SetVelocity(Vector3 value) { v = value; }
    float ratio() const { return r; }
    void SetRatio(float value) { r = value; }
    // Has no setter and is registered as read-only, so reads give 4 and changes must fail.
    std::int32_t wheels() const { return 4; }

    static void Reflect(TypeBuilder<Mover>& type) {
        constexpr Allow net = Allow::Network;
        // The registered names are what callers pass to MemberAccess. Fields and properties are
        // looked up separately: asking for velocity as a field finds nothing, because it is
        // registered as a property.
        type.Base<Behaviour>()
            .Field("speed", &Mover::speed, net)
            .Field("secret", &Mover::secret)
            .Field("kind", &Mover::kind, net)
            .Field("label", &Mover::label, net)
            .Field("parked", &Mover::parked, net)
            .Field("gear", &Mover::gear, net)
            .Field("specs", &Mover::specs)
            .Property("velocity", &Mover::velocity, &Mover::SetVelocity, net)
            .Property("ratio", &Mover::ratio, &Mover::SetRatio, net)
            .ReadOnlyProperty("wheels", &Mover::wheels)
            .Property("tuning", &Mover::tuning, &Mover::SetTuning);
    }

private:
    Vector3 v;
    float r = 0.0f;
};

// The names given here become the front part of the member keys: Mover's speed gets the key
// Ns.Mover.speed. The enumeration's value names are the texts accepted when kind is changed.
void RegisterMoverTypes(TypeRegistry& registry) {
    registry.Enum<MoveKind>("Ns.MoveKind")
        .Value("None", MoveKind::None)
        .Value("Interpolate", MoveKind::Interpolate)
        .Value("Extrapolate", MoveKind::Extrapolate);
    registry.Register<MoverSpecs>("Ns.MoverSpecs");
    registry.Register<Mover>("Ns.Mover");
}

// Gives each test a fresh MemberAccess, and so empty caches, plus one Mover on its own object.
class MemberAccessTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterSceneTypes);  // Behaviour, the movers' base
        TypeRegistry::Global().Use(RegisterMoverTypes);
        // Opts MoverSpecs in as a record whose members may be addressed through an outer member.
        // The nested tests depend on it.
        access.AllowNested<MoverSpecs>();
        mover = GameObject::Create("Mover")->AddComponent<Mover>();
    }
    // Bundles the three cache counts so a test can compare them in one step; the defaulted
    // operator compares member by member.
    struct Sizes {
        std::size_t fields, properties, keys;
        bool operator==(const Sizes&) const = default;
    };
    Sizes CacheSizes() const {
        return {access.FieldCacheSize(), access.PropertyCacheSize(), access.KeyCacheSize()};
    }

    MemberAccess access;
    Ref<Mover> mover;
};

// Hashes stand in for values when looking for changes, so the exact integers matter. The velocity
// rows place the rest threshold between the squared lengths 0.000001 and 0.00001. The last row's
// number equals the bits of 0.003f shifted left by two, xored with the bits of 0.001f shifted
// right by two.
TEST_F(MemberAccessTest, MemberHashesFollowTheValueAndAreZeroForNothingOrAtRest) {
    const struct {
        Vector3 velocity;
        std::int32_t expected;
        const char* why;
    } cases[] = {
        {{0.001f, 0, 0}, 0, "squared length 0.000001 is below the rest threshold"},
        {{0.01f, 0, 0}, 1008981770, "squared length 0.0001 hashes by its components (golden)"},
        {{0, 0.003f, 0.001f}, -474830333, "a right shift of a negative keeps the sign (golden)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mover->SetVelocity(c.velocity);
        EXPECT_EQ(access.ReadPropertyHashCode(*mover, "velocity"), c.expected);
    }
    // An unknown name and a velocity at rest both give 0, so a zero hash does not tell whether the
    // member exists.
    EXPECT_EQ(access.ReadPropertyHashCode(*mover, "noSuchMember"), 0);
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "velocity"), 0) << "a property is not a field";
    EXPECT_FALSE(access.ReadField(*mover, "velocity").has_value());
    mover->speed = 1.5f;
    // A float hashes to its bit pattern: 1.5f is 0x3FC00000, or 1069547520 in decimal. The flag
    // and the integer below hash to their plain values.
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "speed"), 1069547520);
    mover->parked = true;
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "parked"), 1);
    mover->gear = -3;
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "gear"), -3);
}

// The received value's type need not match the member's. The rows run in order on the same mover,
// so speed goes from 0 to 2.5 and then to 1, and gear from 0 to 2 and then to 4.
TEST_F(MemberAccessTest, ChangesConvertTheReceivedValueToTheMemberType) {
    const struct {
        const char* member;
        NetValue value;
        bool property;
        const char* expected;  // the member's text afterwards
        const char* why;
    } cases[] = {
        {"ratio", std::int32_t{3}, true, "3", "an integer into a float property stores 3.0"},
        {"speed", std::string("2.5"), false, "2.5", "a number's text into a float"},
        {"speed", true, false, "1", "a flag into a float"},
        {"gear", 2.5f, false, "2", "a float into an integer rounds half to even"},
        {"gear", 3.5f, false, "4", "a float into an integer rounds half to even, upwards"},
        {"parked", std::string("True"), false, "true", "a flag's text"},
        {"parked", std::int32_t{0}, false, "false", "zero is false"},
        {"label", 0.1f, false, "0.1", "a float into a text is its shortest form"},
        {"kind", std::string("Extrapolate"), false, "Extrapolate", "an enumeration by its exact member name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Properties and fields have separate entry points, so the row has to say which one
        // applies.
        const Result<void> done = c.property ? access.ChangeProperty(*mover, c.member, c.value)
                                             : access.ChangeField(*mover, c.member, c.value);
        ASSERT_TRUE(done.Ok()) << done.Error();
        const auto read =
            c.property ? access.ReadProperty(*mover, c.member) : access.ReadField(*mover, c.member);
        ASSERT_TRUE(read.has_value());
        // Fetches the text straight from the reflection table instead of through MemberAccess, so
        // the check on the stored value does not rest on the class under test.
        const TypeInfo* info = TypeRegistry::Global().Find("Ns.Mover");
        const MemberInfo* member = info->FindMember(c.member);
        EXPECT_EQ(member->GetText(info->FromComponent(*mover)), c.expected);
    }
    // No row touched velocity, so it must still be the default vector.
    EXPECT_EQ(std::get<Vector3>(*access.ReadProperty(*mover, "velocity")), Vector3());
}

// Failure is reported through the Result and leaves the member alone. The number 2 is refused for
// kind although Extrapolate has that value, because names are what count.
TEST_F(MemberAccessTest, FailedConversionsAreResultsLoggedOncePerMember) {
    // Starts from a value other than the default, so a failed change that reset the member to None
    // would show.
    mover->kind = MoveKind::Interpolate;
    const struct {
        const char* member;
        NetValue value;
        const char* why;
    } cases[] = {
        {"kind", std::string("extrapolate"), "member names are case-sensitive"},
        {"kind", std::string("Sideways"), "no such member name"},
        {"kind", std::int32_t{2}, "a number is no member name"},
        {"speed", std::string("fast"), "a text that is no number"},
        {"speed", Vector3(1, 2, 3), "a vector into a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<void> done = access.ChangeField(*mover, c.member, c.value);
        EXPECT_FALSE(done.Ok());
        EXPECT_FALSE(done.Error().empty());
    }
    EXPECT_EQ(mover->kind, MoveKind::Interpolate);
    EXPECT_EQ(mover->speed, 0.0f);
    // Five changes failed, three on kind and two on speed, yet the log holds one line for each
    // member. A peer repeating a bad value therefore cannot flood it.
    EXPECT_EQ(errors.size(), 2u) << "one line for kind, one for speed";
}

// Checks the permission on the way in: reading by name stays possible where changing is refused,
// and a refusal must not leave a cache entry behind.
TEST_F(MemberAccessTest, RefusedAndReadOnlyMembersStayUnchangedAndUncached) {
    // Taken before the first read, so the comparison further down can count exactly what this test
    // added.
    const Sizes before = CacheSizes();
    // A read caches a member for reads only: the change after it is still refused.
    ASSERT_TRUE(access.ReadField(*mover, "secret").has_value());
    ASSERT_FALSE(access.ChangeField(*mover, "secret", std::int32_t{1}).Ok());
    EXPECT_EQ(mover->secret, 7);
    const struct {
        const char* member;
        bool property;
        const char* why;
    } cases[] = {
        {"secret", false, "a field not marked for the network"},
        {"wheels", true, "a read-only property"},
        {"specs", false, "the shared record itself is not marked for the network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The value converts to an integer member without trouble, so for secret and wheels the
        // refusal comes from the permission and not from a failed conversion.
        const NetValue value = std::int32_t{99};
        const Result<void> done = c.property ? access.ChangeProperty(*mover, c.member, value)
                                             : access.ChangeField(*mover, c.member, value);
        EXPECT_FALSE(done.Ok());
    }
    EXPECT_EQ(mover->secret, 7);
    // Reading secret adds one field entry and one key. This comparison has to come before the read
    // of wheels below, which is a property read of its own.
    EXPECT_EQ(CacheSizes(), (Sizes{before.fields + 1, before.properties, before.keys + 1}))
        << "a refused change caches nothing; only the read of secret did";
    EXPECT_EQ(std::get<std::int32_t>(*access.ReadProperty(*mover, "wheels")), 4) << "read normally";
    EXPECT_EQ(std::get<std::int32_t>(*access.ReadField(*mover, "secret")), 7) << "reads reach every member";
}

// Member names can come from peers, so memory must not grow with the number of names tried. The
// caches are warmed with known members first, then 10000 unknown names are tried in four ways.
TEST_F(MemberAccessTest, UnknownPeerNamesLeaveTheCachesAsTheyWere) {
    mover->speed = 2.0f;
    (void)access.ReadFieldHashCode(*mover, "speed");
    (void)access.ChangeProperty(*mover, "velocity", Vector3(1, 0, 0));
    (void)access.ReadField(*mover, "specs", "period");
    const Sizes before = CacheSizes();
    // The nested read counts twice among the fields, once for specs and once for its period. With
    // speed that makes three fields, and the velocity property brings the keys to four.
    ASSERT_EQ(before, (Sizes{3, 1, 4})) << "speed, specs and its period; velocity; their four keys";
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "peer" + std::to_string(i);
        (void)access.ChangeProperty(*mover, name, std::int32_t{i});
        (void)access.ChangeField(*mover, name, std::int32_t{i});
        (void)access.ReadPropertyHashCode(*mover, name);
        (void)access.ChangeField(*mover, "specs", name, std::int32_t{i});
    }
    EXPECT_EQ(CacheSizes(), before);
    // Two types are involved, Mover for the plain names and MoverSpecs for the names tried inside
    // specs, which gives the limit of two lines.
    EXPECT_LE(errors.size(), 2u) << "unknown names are logged once per type, not per name";
}

// Entries belong to the type and its member name, not to one object, so the values must still be
// read from the component passed in.
TEST_F(MemberAccessTest, ComponentsOfOneTypeShareTheirCacheEntries) {
    Ref<Mover> other = GameObject::Create("Other")->AddComponent<Mover>();
    mover->speed = 1.0f;
    other->speed = 2.0f;
    EXPECT_NE(access.ReadFieldHashCode(*mover, "speed"), access.ReadFieldHashCode(*other, "speed"));
    EXPECT_EQ(access.GetPropertyAndFieldKey(*other, "speed"), "Ns.Mover.speed");
    // Two components were read and a key was requested, but it is one member of one type: one
    // field entry, one key and no property.
    EXPECT_EQ(CacheSizes(), (Sizes{1, 0, 1}));
    // A component destroyed and replaced at the same address cannot reach a stale entry: nothing is
    // keyed by address, so the new one reads its own value.
    GameObject::DestroyImmediate(other->gameObject());
    Ref<Mover> third = GameObject::Create("Third")->AddComponent<Mover>();
    third->speed = 3.0f;
    EXPECT_EQ(std::get<float>(*access.ReadField(*third, "speed")), 3.0f);
}

// The record is changed where it lies instead of being replaced, so other holders of the same
// pointer see the new period.
TEST_F(MemberAccessTest, NestedMembersChangeTheSharedRecordInPlace) {
    // A second owner of the record. It makes the change visible from outside the mover and keeps
    // the record alive after the reset below.
    const std::shared_ptr<MoverSpecs> shared = mover->specs;
    // The text 250 shows that the conversion to the member's type applies to nested members too.
    ASSERT_TRUE(access.ChangeField(*mover, "specs", "period", std::string("250")).Ok());
    EXPECT_EQ(shared->period, 250);
    EXPECT_EQ(std::get<std::int32_t>(*access.ReadField(*mover, "specs", "period")), 250);
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "specs", "period"), 250);
    EXPECT_EQ(access.GetPropertyAndFieldKey(*mover, "specs", "period"), "Ns.Mover.specs.period");
    EXPECT_FALSE(access.ChangeField(*mover, "specs", "hidden", 2.0f).Ok()) << "not marked for the network";
    EXPECT_EQ(shared->hidden, 1.0f);

    // With no record to go into, reading gives no value, the hash is 0 and the change fails, even
    // though the names were resolved successfully before.
    mover->specs.reset();
    EXPECT_FALSE(access.ReadField(*mover, "specs", "period").has_value()) << "the outer field holds nothing";
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "specs", "period"), 0);
    EXPECT_FALSE(access.ChangeField(*mover, "specs", "period", std::int32_t{1}).Ok());
}

// The same rules as for a record in a field, but here the outer name is a property, so the record
// comes from calling the getter. The setter is not needed, since the getter returns a pointer to
// the live record.
TEST_F(MemberAccessTest, NestedMembersAreReachedThroughARecordHeldByAProperty) {
    const std::shared_ptr<MoverSpecs> shared = mover->tuningRecord;
    ASSERT_TRUE(access.ChangeField(*mover, "tuning", "period", std::int32_t{40}).Ok());
    EXPECT_EQ(shared->period, 40) << "changed in place through the getter's record";
    EXPECT_EQ(std::get<std::int32_t>(*access.ReadField(*mover, "tuning", "period")), 40);
    EXPECT_EQ(access.ReadFieldHashCode(*mover, "tuning", "period"), 40);
    EXPECT_EQ(access.GetPropertyAndFieldKey(*mover, "tuning", "period"), "Ns.Mover.tuning.period");
    EXPECT_FALSE(access.ChangeField(*mover, "tuning", "hidden", 2.0f).Ok()) << "not marked for the network";
    EXPECT_EQ(shared->hidden, 1.0f);
    // Empties the member behind the getter, so tuning now returns a null pointer.
    mover->tuningRecord.reset();
    EXPECT_FALSE(access.ReadField(*mover, "tuning", "period").has_value()) << "the getter hands out nothing";
    EXPECT_FALSE(access.ChangeField(*mover, "tuning", "period", std::int32_t{1}).Ok());
}

}  // namespace
