// Every test starts from the process-wide state a fresh start has: the session record, the host
// bridge's waiting online start and the director's design size. A test that signs in, picks a
// mode, goes online or draws on a tiny design would otherwise pass that on to whichever test
// runs next in the same process (a shuffled or repeated run).
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

class FreshSession : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override;
};

}  // namespace testsupport
