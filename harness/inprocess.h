// A check run inside a caller's own process, such as a picture of the
// check or a judge's adapter, which may run more than one: where a run
// would end the process, it comes back to the caller.
#pragma once

#include "harness/conclusion.h"

// Runs check, and true once its run has ended in the conclusion, with what
// the conclusion settled in settled: neither the console nor a result file
// is written. A run-time stop ends the run too, as a failure whose verdict
// text is runtimeErrorText and whose comment is the stop's line without its
// line end. False when check returned by itself. The run is left by a jump,
// so check's frames must hold nothing with a destructor. The three streams
// are closed after it, and may be opened again.
bool runCheckHere(void (*check)(), SettledCheck& settled);

inline constexpr ShortText runtimeErrorText = "Runtime error"_cp;
