#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// A fresh engine per test, with a shared trace that probes write their steps to.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Trace().clear();
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) errors.push_back(text);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(logId);
        Engine::Reset();
        Trace().clear();
    }

public:
    static std::vector<std::string>& Trace() {
        static std::vector<std::string> trace;
        return trace;
    }
    static void Frame(float dt = 0.02f) { Engine::Tick(dt); }

protected:
    std::vector<std::string> errors;
    int logId = 0;
};

// Writes "<object name>.<step>" for each lifecycle step.
class Probe : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }

protected:
    void Note(const char* step) { EngineTest::Trace().push_back(name() + "." + step); }

private:
    int value = 0;
};

// A probe that records only the steps that happen once or on switches (not per-frame steps).
class QuietProbe : public Probe {
public:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};
