// The libFuzzer entry of one harness, chosen by KORVELS_FUZZ_TARGET at build time.
#include "FuzzHarness.h"

#include <QCoreApplication>

#include <cstring>

namespace {

void (*harness)(const std::uint8_t*, std::size_t) = nullptr;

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
    harness(data, size);
    return 0;
}
