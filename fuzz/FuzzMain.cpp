// The libFuzzer entry of one harness, chosen by KORVELS_FUZZ_TARGET at build time.
#include "FuzzHarness.h"

#include <QCoreApplication>

#include <cstring>
#include <ctime>

namespace {

void (*harness)(const std::uint8_t*, std::size_t) = nullptr;

// An input that keeps the program busy longer than this is a finding. Processor time, not the
// clock: on a shared machine the clock also counts the time others had the processor, which
// libFuzzer's own -timeout (left as a backstop for endless loops) cannot tell apart.
constexpr double kMaxProcessorSeconds = 5.0;

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The program always runs with an application object; so do its harnesses.
    static int argc = 1;
    static char name[] = "korvels-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    for (const FuzzTarget& target : fuzzTargets()) {
        if (std::strcmp(target.name, KORVELS_FUZZ_TARGET) == 0)
            harness = target.run;
    }
    fuzzRequire(harness != nullptr, "no harness of this name");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double start = processorSeconds();
    harness(data, size);
    fuzzRequire(processorSeconds() - start <= kMaxProcessorSeconds,
                "an input took over 5 s of processor time");
    return 0;
}
