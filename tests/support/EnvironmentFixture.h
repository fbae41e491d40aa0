#pragma once

#include "app/Environment.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"

#include <gtest/gtest.h>

namespace tovalin::testing {

/// A fresh environment per test: virtual run loop and clock, in-memory defaults, captured log,
/// and the program's implementations installed.
class EnvironmentFixture : public ::testing::Test {
protected:
    EnvironmentFixture() { installImplementations(env); }

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    Environment env{PlatformServices{&loop, &loop, &defaults, &log, &system}};
};

} // namespace tovalin::testing
