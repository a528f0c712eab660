// The Application the window tests need, created once per test program.
// Each suite that uses it registers it in one of its files:
//   const auto* const kEnvironment =
//       testing::AddGlobalTestEnvironment(new quintrel::test::ToolkitEnvironment);
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "toolkit/application.h"

namespace quintrel::test {

class ToolkitEnvironment : public testing::Environment {
public:
    // With needs_x11, no Application is made when DISPLAY is unset; the
    // tests then skip (see RequireDisplay).
    explicit ToolkitEnvironment(bool needs_x11 = false) : needs_x11_(needs_x11) {}

    void SetUp() override {
        if (needs_x11_ && std::getenv("DISPLAY") == nullptr) {
            return;
        }
        application_ = std::make_unique<Application>("Quintrel");
    }
    void TearDown() override { application_.reset(); }

private:
    bool needs_x11_;
    std::unique_ptr<Application> application_;
};

}  // namespace quintrel::test

// In a test body: skips the test when there is no X display.
#define QUINTREL_REQUIRE_DISPLAY()                                  \
    do {                                                            \
        if (std::getenv("DISPLAY") == nullptr) {                    \
            GTEST_SKIP() << "DISPLAY is unset: no X server to use"; \
        }                                                           \
    } while (false)
