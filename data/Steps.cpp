/*
 * Keeps one process-wide listener; tellStep hands each step to it, or drops the step when none is
 * set.
 */
#include "data/Steps.h"

namespace {
StepListener g_listener;
}

void listenToSteps(StepListener listener)
{
    g_listener = std::move(listener);
}

void tellStep(const QString &step)
{
    if (g_listener)
        g_listener(step);
}
