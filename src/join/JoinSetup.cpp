// "Save As": everything from the button to the first tick of the join.
#include "checks/Checks.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "join/JoinFinish.h"
#include "join/Joiner.h"
#include "join/ProgressTexts.h"
#include "join/RepairRun.h"
#include "join/SetupReports.h"
#include "join/SizePass.h"
#include "platform/PathNames.h"

namespace tess {

// Copying the output into itself would never end; refusing before the output
// is opened also keeps that input from being emptied.
bool Joiner::RefuseOutputAmongInputs(const platform::FileStatus& output)
{
    const auto entry = EntryThatIs(m_facts, output);
    if (entry)
        ReportOutputAmongInputs(m_platform, *entry);
    return entry.has_value();
}

void Joiner::DiscardOutput()
{
    Join.Output.reset();
}

void Joiner::InBackground(const std::function<void()>& task)
{
    Checking = 1;
    try {
        m_platform.RunInBackground(task);
    } catch (...) {
        Checking = 0;
        throw;
    }
    Checking = 0;
}

void Joiner::SaveAs()
{
    if (Gated())
        return;
    m_fromSet = {};
    platform::ListBox& list = m_mainWindow.ListBox1();
    WideString listText = GetText(list);
    if (listText.empty()) {
        ShowMessage(m_platform, "Empty file list.", "Tessaline - Error", MessageStyle::Ok);
        return;
    }
    // What the questions before the save dialog need of the files: their
    // sizes, and the first bytes of those that may be archive volumes.
    std::vector<ListedFile> listed;
    InBackground([&] { listed = ReadListedFiles(m_platform.Files(), SplitLines(listText)); });
    const std::optional<OutputProposal> proposal = ConfirmListedSet(m_platform, list, listText, listed);
    if (!proposal)
        return;
    if (!ChooseOutput(*proposal))
        return;
    const std::vector<WideString> entries = SplitLines(listText);
    InBackground([&] { m_facts = GatherSetupFacts(m_platform, entries, OutputPath); });
    if (RefuseOutputAmongInputs(m_facts.output))
        return;
    if (!ConfirmOutputSpace(m_platform, m_facts))
        return;
    // A recovery set's own scan verifies what it describes, and its
    // questions replace the checksum questions about those parts.
    const std::optional<RecoverySetChoice> recovery = ChooseRecoverySet(m_platform.Checks(), m_facts, OutputPath);
    // Without a recovery set the checks read the set-up's facts themselves:
    // a copy of thousands of entries would cost as much as a question.
    std::optional<SetupFacts> withoutSet;
    if (recovery)
        withoutSet = WithoutRecoverySet(m_facts, *recovery);
    const SetupFacts& checked = withoutSet ? *withoutSet : m_facts;
    if (!ConfirmNamedParts(m_platform, checked))
        return;
    const auto afterParts = [this, recovery](WideString text) {
        if (recovery)
            StartRepair(std::move(text), *recovery);
        else
            OpenAndLaunch(std::move(text));
    };
    PartsVerification = StartPartsCheck(m_platform, m_host, Checking, checked,
                                        [listText, afterParts, this](PartsOutcome outcome, double started) {
                                            if (outcome == PartsOutcome::Join)
                                                afterParts(listText);
                                            else if (outcome == PartsOutcome::Broken)
                                                ReportBrokenVerification(started);
                                        });
    if (!PartsVerification)
        afterParts(std::move(listText));
}

namespace {

// The listed parts as files of a set of the parts, when every one lies in the
// set's folder; the catalog then says whether the set has each of them.
SetFilesOutput ListedSetFiles(const WideString& listText, const RecoverySetChoice& set)
{
    if (set.describesOutput)
        return {};
    SetFilesOutput fromSet{set.index, {}};
    for (const WideString& entry : SplitLines(listText)) {
        if (DirectoryOf(entry) != DirectoryOf(set.index))
            return {};
        fromSet.names.push_back(LeafOf(entry));
    }
    return fromSet;
}

} // namespace

void Joiner::StartRepair(WideString listText, const RecoverySetChoice& set)
{
    m_fromSet = {};
    Repair = std::make_unique<RepairRun>(
        m_platform, m_host, Checking, m_facts, set, OutputPath,
        [this, listText = std::move(listText), set](RepairDecision decision, std::shared_ptr<RepairedOutput> output,
                                                    double started) {
            switch (decision) {
            case RepairDecision::AsListed:
                m_fromSet = ListedSetFiles(listText, set);
                OpenAndLaunch(listText);
                break;
            case RepairDecision::Repaired:
                OpenAndLaunch(listText, std::move(output));
                break;
            case RepairDecision::Broken:
                ReportBrokenVerification(started);
                break;
            case RepairDecision::Back:
                break;
            }
        });
}

// Breaking the verification breaks the join it began: the same box as a
// broken join's, and nothing was written.
void Joiner::ReportBrokenVerification(double start)
{
    EndText(Join.TextBuffer, ElapsedSince(start, m_platform.Time()), true);
    ShowMessage(m_platform, Join.TextBuffer, "Info", MessageStyle::Ok);
}

void Joiner::OpenAndLaunch(WideString listText, std::shared_ptr<RepairedOutput> repaired)
{
    // A new file beside the output, put in its place only when whole: an
    // entry that names the output in other words finds no file there yet.
    // In the background: a folder on a slow share may take seconds.
    platform::NewOutput created;
    InBackground([&] { created = m_platform.Files().CreateOutput(OutputPath); });
    if (!created.file) {
        if (created.refusal == platform::OutputRefusal::InUse)
            ShowMessage(m_platform, OutputInUseText(OutputPath), "Tessaline - Error", MessageStyle::IconError);
        else
            ShowMessage(m_platform, "Cannot open output file.", "Error", MessageStyle::Ok);
        return;
    }
    Join.Output = std::move(created.file);
    // The size pass, on what the set-up's pass measured.
    SizePassResult sizes = MeasureInputs(m_facts, m_mainWindow.ListBox1().Count());
    if (sizes.unreadable) {
        ReportUnreadableInput(m_platform, *sizes.unreadable, m_facts);
        DiscardOutput();
        return;
    }
    Join.TotalBytes = repaired ? static_cast<double>(repaired->Size()) : sizes.totalBytes;
    Join.Inputs = std::move(sizes.inputs);
    Join.Repaired = std::move(repaired);
    Join.RepairedOffset = 0;
    if (Join.TotalBytes == 0) {
        ShowMessage(m_platform, "The total size of merged files is zero.", "Tessaline - Error", MessageStyle::Ok);
        DiscardOutput();
        Join.Repaired.reset();
        return;
    }
    LaunchJoin(std::move(listText));
}

} // namespace tess
