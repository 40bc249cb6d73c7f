// Global shader values and keywords (part of Shader).
#include <set>
#include <string>

#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"

namespace {
// Values and keywords share one object so that a reset can clear both with a single assignment.
struct GlobalState {
    ShaderValues values;
    // std::less<> lets find and count take a string_view without building a std::string.
    std::set<std::string, std::less<>> keywords;
};
// Creates the state on first use and adds its Reset hook in the same step, so the hook is
// registered once. The object is never deleted, which keeps the pointer captured by the hook
// valid.
GlobalState& State() {
    static GlobalState* state = [] {
        auto* made = new GlobalState();
        // Assigning into the same object keeps references returned by Globals() usable after a
        // reset; they then see an empty set.
        Engine::AddHook(EngineHook::Reset, [made](float) { *made = GlobalState(); });
        return made;
    }();
    return *state;
}
}  // namespace

void Shader::SetGlobalFloat(int id, float value) {
    State().values.SetFloat(id, value);
}
void Shader::SetGlobalInt(int id, int value) {
    State().values.SetInt(id, value);
}
void Shader::SetGlobalColor(int id, Color value) {
    State().values.SetColor(id, value);
}
void Shader::SetGlobalVector(int id, Vector4 value) {
    State().values.SetVector(id, value);
}
void Shader::SetGlobalMatrix(int id, const Matrix4x4& value) {
    State().values.SetMatrix(id, value);
}
void Shader::SetGlobalTexture(int id, Ref<Texture> value) {
    State().values.SetTexture(id, value);
}

float Shader::GetGlobalFloat(int id) {
    return State().values.GetFloat(id).value_or(0.0f);
}
int Shader::GetGlobalInt(int id) {
    return State().values.GetInt(id).value_or(0);
}
Color Shader::GetGlobalColor(int id) {
    // Colours share the vector kind, so a global set through SetGlobalVector can be read here too.
    return Color(State().values.GetVector(id).value_or(Vector4()));
}
Vector4 Shader::GetGlobalVector(int id) {
    return State().values.GetVector(id).value_or(Vector4());
}
Matrix4x4 Shader::GetGlobalMatrix(int id) {
    return State().values.GetMatrix(id).value_or(Matrix4x4::identity);
}
Ref<Texture> Shader::GetGlobalTexture(int id) {
    return State().values.GetTexture(id).value_or(Ref<Texture>());
}
const ShaderValues& Shader::Globals() {
    return State().values;
}

void Shader::EnableKeyword(std::string_view keyword) {
    // Enables are not counted: enabling twice stores one entry, and one DisableKeyword removes it.
    State().keywords.emplace(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) {
    auto& keywords = State().keywords;
    if (const auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return State().keywords.count(keyword) != 0;
}
