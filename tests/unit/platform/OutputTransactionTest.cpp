// The order of the output's end, written once for every platform: each step
// only once the one before it held, the new file removed on every failure
// before the replacement and by an output that is never committed, and after
// the replacement nothing removed, whatever fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/OutputTransaction.h"

namespace tess::platform {
namespace {

// Steps that record themselves; the one named in `failing` fails.
struct Script {
    std::vector<std::string> steps;
    std::string failing;
};

class RecordedSteps : public OutputSteps {
public:
    explicit RecordedSteps(Script& script) : m_script(script) {}
    FileHandle Handle() const override { return FileHandle(7); }
    std::int64_t Write(const void*, std::uint32_t count) override { return count; }
    std::int64_t CopyFrom(FileHandle, std::uint32_t count) override { return count; }
    bool Flush() override { return Step("flush"); }
    bool CopyMetadata() override { return Step("metadata"); }
    bool Close() override { return Step("close"); }
    bool Replace() override { return Step("replace"); }
    bool SyncFolder() override { return Step("sync folder"); }
    void Remove() override { m_script.steps.push_back("remove"); }
    void Release() override { m_script.steps.push_back("release"); }
    std::string LastErrorText() const override { return "failed: " + m_script.failing; }

private:
    bool Step(const std::string& step)
    {
        m_script.steps.push_back(step);
        return step != m_script.failing;
    }
    Script& m_script;
};

TEST(OutputTransactionTest, EachStepOnlyOnceTheOneBeforeHeld)
{
    const std::vector<std::string> all = {"flush", "metadata", "close", "replace", "sync folder", "release"};
    const struct {
        const char* failing;
        std::vector<std::string> steps;
        OutputEnd end;
    } cases[] = {
        {"", all, OutputEnd::Saved},
        {"flush", {"flush", "remove", "release"}, OutputEnd::NotSaved},
        {"metadata", {"flush", "metadata", "remove", "release"}, OutputEnd::NotSaved},
        {"close", {"flush", "metadata", "close", "remove", "release"}, OutputEnd::NotSaved},
        {"replace", {"flush", "metadata", "close", "replace", "remove", "release"}, OutputEnd::NotSaved},
        // In place already: nothing is removed, and the outcome says so.
        {"sync folder", all, OutputEnd::SavedNotDurable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        Script script{{}, c.failing};
        {
            const auto output = MakePendingOutput(std::make_unique<RecordedSteps>(script));
            const OutputOutcome outcome = output->Commit();
            EXPECT_EQ(outcome.end, c.end);
            EXPECT_EQ(outcome.reason, c.end == OutputEnd::Saved ? "" : "failed: " + script.failing);
            // Asked again, it does nothing more.
            EXPECT_EQ(output->Commit().end, c.end);
        }
        EXPECT_EQ(script.steps, c.steps) << "(the output's destructor ran last)";
    }
}

// The seal and the replacement as two calls, and an output that goes before
// its commit: sealed or not, its new file is removed; once ended, it takes
// no more bytes.
TEST(OutputTransactionTest, AnOutputNeverCommittedIsRemoved)
{
    const struct {
        const char* what;
        bool seal;
        std::vector<std::string> steps;
    } cases[] = {
        {"open", false, {"remove", "release"}},
        {"sealed", true, {"flush", "metadata", "close", "remove", "release"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        {
            const auto output = MakePendingOutput(std::make_unique<RecordedSteps>(script));
            EXPECT_EQ(output->Write("x", 1), 1);
            if (c.seal) {
                EXPECT_EQ(output->Seal().end, OutputEnd::Saved);
                EXPECT_EQ(output->Write("x", 1), -1) << "a sealed output takes no more bytes";
                EXPECT_EQ(output->Handle(), kInvalidFile);
            }
        }
        EXPECT_EQ(script.steps, c.steps);
    }
}

} // namespace
} // namespace tess::platform
