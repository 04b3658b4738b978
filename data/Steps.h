#pragma once
// What a long piece of work is doing, told to whoever shows it (the splash while an older
// file is brought up to date at start): a firm of 100,000 deals waits seconds, never in silence.

#include <QString>

#include <functional>

using StepListener = std::function<void(const QString &step)>;

// The listener for the steps told from now on (none: they are not shown).
void listenToSteps(StepListener listener);
void tellStep(const QString &step);
