// Fixture shared by the engine suites: a fresh director with a running scene, torn down after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/director.h"
#include "engine/scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->purge();
        auto scene = std::make_unique<engine::Scene>();
        scene_ = scene.get();
        engine::Director::getInstance()->runWithScene(std::move(scene));
    }
    void TearDown() override { engine::Director::getInstance()->purge(); }

    // Adds a plain node to the running scene (or to parent) and returns it.
    template <class T = engine::Node>
    T* add(engine::Node* parent = nullptr, int z = 0) {
        return (parent ? parent : scene_)->addChild(std::make_unique<T>(), z);
    }
    void step(float dt = 1.f / 60.f, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(dt);
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace enginetest
