// crash.log and analytics.jsonl as an earlier run (or anyone) left them, appended to by the
// game: what was there stays whole (in the file or in its one older copy), and every line
// added is whole and in order.
#include <algorithm>

#include "FuzzTarget.h"
#include "platform/services/AppendFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::ScratchDir dir;
    const std::filesystem::path file = dir.path() / "crash.log";
    std::filesystem::path older = file;
    older += ".1";
    const std::string before(fuzz::Bytes(data, size));
    test::ScratchDir::Write(file, before);
    // A small limit, so that files of every size rotate; 30 lines of 100 bytes rotate once
    // at most.
    constexpr long LIMIT = 4096;
    constexpr size_t LINES = 30;
    {
        engine::AppendFile log(file, LIMIT);
        for (size_t i = 0; i < LINES; ++i)
            log.AppendLine(std::string(99, 'L'));
    }
    const std::string now = test::ScratchDir::Read(file).value_or("");
    const std::optional<std::string> kept = test::ScratchDir::Read(older);
    const std::string& first = kept ? *kept : now;
    test::ReadOutcome outcome;
    outcome.Expect(first.starts_with(before),
                   "what was there stays whole, in the file or its older copy");
    const std::string added =
        first.substr(std::min(before.size(), first.size())) + (kept ? now : std::string());
    outcome.Expect(added.size() == LINES * 100, "every line is added once");
    for (size_t at = 0; at + 100 <= added.size(); at += 100)
        outcome.Expect(added.compare(at, 100, std::string(99, 'L') + "\n") == 0,
                       "every line added is whole");
    outcome.Expect(!kept || now.size() <= static_cast<size_t>(LIMIT),
                   "a rotated file starts within its limit");
    return fuzz::Report(outcome);
}
