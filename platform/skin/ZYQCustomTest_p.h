#pragma once

#include "ZYQCustomTest.h"

#include <optional>

namespace ZYQCustom {
namespace Test {
namespace Internal {

// Result of consulting the hook: an answer (hook, FIFO or SKINCTRL_ANSWERS), or the headless
// default (defaulted), or nothing (an interactive run: the caller shows the real dialog).
struct Outcome {
    bool resolved = false;
    bool defaulted = false;
    QVariant answer;
};

Outcome resolve(Request request, const QVariant& headlessDefault);
void record(const Request& request);
// True when a hook, a queued answer or SKINCTRL_ANSWERS may answer, or the run is headless.
bool active();

// Kit modals open; enableActiveShortcut() is false while any is.
class ModalGuard
{
public:
    ModalGuard();
    ~ModalGuard();
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
};
int modalDepth();

} // namespace Internal
} // namespace Test
} // namespace ZYQCustom
