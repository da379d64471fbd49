// Every test starts from the session record a fresh start has: the record is process-wide, so a
// test that signs in, picks a mode or goes online would otherwise pass that on to whichever test
// runs next in the same process (a shuffled or repeated run).
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

class FreshSession : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override;
};

}  // namespace testsupport
