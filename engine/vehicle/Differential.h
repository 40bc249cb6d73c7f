#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Open 0, Locked 1: the numbers the controls write.
enum class DifferentialType { Open = 0, Locked = 1 };

// How the drive torque is shared between the driven wheels: open splits it evenly and lets the
// wheels turn at their own speeds; locked also pulls their speeds together.
class Differential {
public:
    DifferentialType type() const { return data.type; }
    void SetType(DifferentialType value) { data.type = value; }

    static void Reflect(TypeBuilder<Differential>& type);

private:
    struct Data {
        DifferentialType type = DifferentialType::Open;
    } data;
};

}  // namespace VehiclePhysics
