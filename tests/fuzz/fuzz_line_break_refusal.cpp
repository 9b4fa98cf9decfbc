// The line-break refusal of Add: every name of a batch lands on exactly one
// side, in order; names with a CR or LF are refused, and the report shows one
// refused name per line, whatever the names hold.
#include "FuzzCheck.h"
#include "filelist/BatchNames.h"

using namespace tess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // NUL separates the names of the batch.
    std::vector<WideString> batch;
    WideString name;
    for (const char16_t c : fuzz::WideUnits(data, size)) {
        if (c == 0) {
            batch.push_back(name);
            name.clear();
        } else {
            name.push_back(c);
        }
    }
    batch.push_back(name);

    const SortedBatch sorted = SortBatch(batch);
    std::size_t addable = 0, refused = 0;
    for (const WideString& each : batch) {
        if (each.empty())
            continue;
        if (HasLineBreak(each)) {
            FUZZ_CHECK(refused < sorted.refused.size() && sorted.refused[refused++] == each);
        } else {
            FUZZ_CHECK(addable < sorted.addable.size() && sorted.addable[addable++] == each);
        }
    }
    FUZZ_CHECK(addable == sorted.addable.size() && refused == sorted.refused.size());

    if (sorted.refused.empty())
        return 0;
    const WideString report = LineBreakReport(sorted.refused);
    const std::size_t firstBreak = report.find(u'\n');
    FUZZ_CHECK(firstBreak != WideString::npos);
    FUZZ_CHECK(report.find(u'\r') == WideString::npos);
    std::size_t lines = 0;
    std::size_t start = firstBreak + 1;
    for (;;) {
        const std::size_t end = std::min(report.find(u'\n', start), report.size());
        const WideString line = report.substr(start, end - start);
        FUZZ_CHECK(lines < sorted.refused.size());
        FUZZ_CHECK(line.size() == sorted.refused[lines].size() + 2);
        FUZZ_CHECK(line.front() == u'"' && line.back() == u'"');
        ++lines;
        if (end == report.size())
            break;
        start = end + 1;
    }
    FUZZ_CHECK(lines == sorted.refused.size());
    return 0;
}
