#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/UniqueResource.h"

namespace tess {
namespace {

// A resource whose closes are recorded; 0 stands for none, as null does for
// an event handle, and -1 is another "none" that the system may give.
struct Recorded {
    static inline std::vector<int> closed;
    static inline bool closeFails = false;
    static inline int lastError = 0;
    using Value = int;
    static int None() { return 0; }
    static int Normal(int value) { return value < 0 ? 0 : value; }
    static bool Close(int value)
    {
        closed.push_back(value);
        if (closeFails)
            lastError = 5;
        return !closeFails;
    }
    static void Drop(int value)
    {
        const int kept = lastError;
        Close(value);
        lastError = kept;
    }
};
using Resource = platform::UniqueResource<Recorded>;

class UniqueResourceTest : public ::testing::Test {
protected:
    UniqueResourceTest()
    {
        Recorded::closed.clear();
        Recorded::closeFails = false;
        Recorded::lastError = 0;
    }
};

TEST_F(UniqueResourceTest, ClosesEachResourceOnceWhateverWayItLeaves)
{
    {
        Resource a(7);
        Resource b(std::move(a));
        EXPECT_FALSE(a);
        Resource c(8);
        c = std::move(b); // 8 closed, 7 moves on
        EXPECT_EQ(c.Get(), 7);
        Resource d(9);
        EXPECT_EQ(d.Release(), 9); // given up: never closed here
        Resource none(-1);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(Recorded::closed, (std::vector<int>{8, 7}));
}

TEST_F(UniqueResourceTest, AnEarlyCloseReportsTheSystemsAnswerOnce)
{
    Resource ok(3);
    EXPECT_TRUE(ok.Close());
    EXPECT_FALSE(ok);
    Recorded::closeFails = true;
    Resource failing(4);
    EXPECT_FALSE(failing.Close());
    EXPECT_TRUE(Resource().Close()); // nothing to close: nothing failed
    EXPECT_EQ(Recorded::closed, (std::vector<int>{3, 4}));
}

TEST_F(UniqueResourceTest, ADropKeepsTheReasonOfTheFailureBeforeIt)
{
    Recorded::closeFails = true;
    Recorded::lastError = 2; // the failure the caller is about to report
    {
        Resource dropped(6);
    }
    EXPECT_EQ(Recorded::lastError, 2);
}

} // namespace
} // namespace tess
