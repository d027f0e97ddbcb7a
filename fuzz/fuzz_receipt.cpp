// libFuzzer entry point; the target's body is shared with the regression test.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzTargets::receipt(data, size);
    return 0;
}
