#include "support/toolkit_environment.h"

namespace {

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new quintrel::test::ToolkitEnvironment);

}  // namespace
