/* The optional extension's records must have exactly the layouts Extension.h documents, for
   every host: this file is C, as a host may be, and is compiled (never run) for x86-64 by the
   build and for 32-bit x86 by CI (gcc -m32 -fsyntax-only). The settings' header is included
   too, so that a C host can be seen to compile against it. */
#include <stddef.h>

#include "module/Extension.h"
#include "module/SettingsExtension.h"

#define LAYOUT(condition) _Static_assert(condition, #condition)

/* The same on both. */
LAYOUT(kExtensionVersion == 2);
/* Version 2 passes plain integers; their flags and limits are the contract. */
LAYOUT(kReadAloudOn == 1 && kReadAloudKeepLoaded == 2);
LAYOUT(kReadAloudRateMin == 80 && kReadAloudRateMax == 450 && kReadAloudRatePreferred == 150);
LAYOUT(kScreenLargeText == 1 && kScreenHighContrast == 2);
LAYOUT(kLargeTextMinPoints == 16);
LAYOUT(sizeof(TASK_ID) == 16);
LAYOUT(offsetof(ANSWER_TASK, id) == 0);
LAYOUT(offsetof(ANSWER_TASK, index) == 16);
LAYOUT(offsetof(ANSWER_TASK, repeated) == 20);
LAYOUT(offsetof(ANSWER_TASK, reserved) == 21);
LAYOUT(offsetof(ANSWER_TASK, expressionLength) == 24);
LAYOUT(offsetof(ANSWER_TASK, correctLength) == 28);
LAYOUT(offsetof(ANSWER_TASK, expression) == 32);
LAYOUT(offsetof(ANSWER_PLACEMENT, answerOf) == 0);
LAYOUT(offsetof(ANSWER_PLACEMENT, kind) == 1);
LAYOUT(offsetof(ANSWER_PLACEMENT, right) == 2);
LAYOUT(offsetof(ANSWER_PLACEMENT, reserved) == 3);
LAYOUT(offsetof(ANSWER_PLACEMENT, textLength) == 4);
LAYOUT(offsetof(ANSWER_PLACEMENT, text) == 8);
LAYOUT(offsetof(ANSWER_ATTEMPT, right) == 0);
LAYOUT(offsetof(ANSWER_ATTEMPT, reserved) == 1);
LAYOUT(offsetof(ANSWER_ATTEMPT, placementCount) == 4);
LAYOUT(offsetof(ANSWER_ATTEMPT, placements) == 8);
LAYOUT(offsetof(ANSWER_ENTRY, size) == 0);
LAYOUT(offsetof(ANSWER_ENTRY, hostParam1) == 4);
LAYOUT(offsetof(ANSWER_ENTRY, hostParam2) == 8);
LAYOUT(offsetof(ANSWER_ENTRY, sequence) == 12);
LAYOUT(offsetof(ANSWER_ENTRY, trainingLevel) == 16);
LAYOUT(offsetof(ANSWER_ENTRY, materialLevel) == 20);
LAYOUT(offsetof(ANSWER_ENTRY, category) == 24);
LAYOUT(offsetof(ANSWER_ENTRY, correct) == 25);
LAYOUT(offsetof(ANSWER_ENTRY, timeExceeded) == 26);
LAYOUT(offsetof(ANSWER_ENTRY, solutionShown) == 27);
LAYOUT(offsetof(ANSWER_ENTRY, corrections) == 28);
LAYOUT(offsetof(ANSWER_ENTRY, pauses) == 32);
LAYOUT(offsetof(ANSWER_ENTRY, reactionMs) == 36);
LAYOUT(offsetof(ANSWER_ENTRY, pauseMs) == 40);
LAYOUT(offsetof(ANSWER_ENTRY, taskCount) == 44);
LAYOUT(offsetof(ANSWER_ENTRY, attemptCount) == 48);
LAYOUT(offsetof(ANSWER_ENTRY, reserved) == 52);
LAYOUT(offsetof(ANSWER_ENTRY, tasks) == 56);

#if defined(__i386__)
LAYOUT(sizeof(void*) == 4);
LAYOUT(offsetof(ANSWER_TASK, correctText) == 36);
LAYOUT(sizeof(ANSWER_TASK) == 40);
LAYOUT(sizeof(ANSWER_PLACEMENT) == 12);
LAYOUT(sizeof(ANSWER_ATTEMPT) == 56);
LAYOUT(offsetof(ANSWER_ENTRY, attempts) == 60);
LAYOUT(sizeof(ANSWER_ENTRY) == 64);
#elif defined(__x86_64__)
LAYOUT(sizeof(void*) == 8);
LAYOUT(offsetof(ANSWER_TASK, correctText) == 40);
LAYOUT(sizeof(ANSWER_TASK) == 48);
LAYOUT(sizeof(ANSWER_PLACEMENT) == 16);
LAYOUT(sizeof(ANSWER_ATTEMPT) == 72);
LAYOUT(offsetof(ANSWER_ENTRY, attempts) == 64);
LAYOUT(sizeof(ANSWER_ENTRY) == 72);
#else
#error "the documented layouts are those of 32-bit x86 and x86-64"
#endif
