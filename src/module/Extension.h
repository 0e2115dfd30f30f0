/* The module's optional extension: plain C entry points beside the eight, for hosts that want
   more than the results record. A host that never calls them gets the module exactly as
   without them. This header is C as well as C++, so that a host in either language can
   include it; the host looks the functions up by these (undecorated) names with dlsym, and
   an older module that has none of them is still a whole module.

   What the extension offers:
   - GetExtensionVersion: which abilities are there. Version 1 is the answer journal and the
     tasks to bring back; version 2 adds read-aloud and the clearer screen. A later version
     only adds entry points and appends fields at the end of records that carry a size; a host
     checks the version (or looks the new function up) before it uses anything newer than what
     it was built for.
   - SetAnswerCallback: one call per answer entry of a training, in order, while the training
     closes and before its results callback.
   - SetRepeatTasks: tasks to draw first, within their material level, in the next training.
   - SetReadAloud, GetSpeechStatus (version 2): the task's texts spoken, at a rate; whether
     speech is there on this machine, and why not.
   - SetScreenOptions (version 2): large task texts and a high-contrast palette.

   The choices of version 2 are kept by the exercise window until they are changed and take
   effect from the next training on; a host that never makes them gets the training exactly as
   before (the settings text, the records and the logs do not carry them).

   Every record has a fixed layout, the same on every compiler of a platform: fixed-width
   integers, explicit reserved bytes (always 0) and no padding the compiler adds. Texts are
   Windows-1250, given as a pointer and a length; the byte after the text is a NUL, and the
   pointer is null only in a place an attempt does not use. Pointers are 4 bytes on 32-bit x86 and 8
   on x86-64, which is why a few offsets differ between the two (noted as 32-bit / 64-bit).
   Everything an entry points at is valid only during the callback: a host copies what it keeps. */
#pragma once

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

/* The version this header describes. */
enum { kExtensionVersion = 2 };

/* The kind of an answer option, as the material names it. */
enum AnswerKind {
  kAnswerKindUnknown = 0,  /* a wrong option whose kind the material does not say */
  kAnswerKindCorrect = 1,  /* the correct answer */
  kAnswerKindLiteral = 2,  /* the expression read word for word */
  kAnswerKindRelated = 3,  /* a meaning of the same field that is another one */
  kAnswerKindUnrelated = 4 /* a statement that has nothing to do with the expression */
};

/* A task's identity: 12 lower-case hexadecimal digits that follow from the task's expression
   alone, so that a task keeps it through every rebuild of the material; NUL-padded. */
typedef struct TASK_ID {
  char text[16]; /*  0 */
} TASK_ID;       /* 16 bytes */

/* One task of an entry: a four-options task has one, a four-pairs task four, in the order of
   their expressions on the board, top first. */
typedef struct ANSWER_TASK {
  TASK_ID id;                /*  0 */
  int32_t index;             /* 16: the task's position in its material level, 0-based */
  uint8_t repeated;          /* 20: 1 when it was drawn first because the host asked for it */
  uint8_t reserved[3];       /* 21 */
  uint32_t expressionLength; /* 24 */
  uint32_t correctLength;    /* 28 */
  const char* expression;    /* 32 */
  const char* correctText;   /* 36 / 40: the text of its correct answer */
} ANSWER_TASK;               /* 40 / 48 bytes */

/* What one place held when an attempt was judged. Four options have one place, the slot; four
   pairs have one beside each expression, in the order of the entry's tasks. */
typedef struct ANSWER_PLACEMENT {
  /* Four options: the option put in the slot, 0..3 in the material's order. Four pairs: the
     task of the entry (0..3) whose answer was put beside this place's expression. -1 when the
     place was empty. */
  int8_t answerOf;     /*  0 */
  uint8_t kind;        /*  1: an AnswerKind; four pairs: Correct for a right row, else Unknown */
  uint8_t right;       /*  2: 1 when this place was right */
  uint8_t reserved;    /*  3 */
  uint32_t textLength; /*  4 */
  const char* text;    /*  8: what the place showed; empty when it was empty */
} ANSWER_PLACEMENT;    /* 12 / 16 bytes */

/* One judged answer: the patient said it was done and the module judged it. */
typedef struct ANSWER_ATTEMPT {
  uint8_t right;           /*  0: the verdict */
  uint8_t reserved[3];     /*  1 */
  uint32_t placementCount; /*  4: 1 for four options, the rows (4) for four pairs */
  /*  8: the first placementCount are used; the others are all 0 bytes (their text null) */
  ANSWER_PLACEMENT placements[4];
} ANSWER_ATTEMPT; /* 56 / 72 bytes */

/* One task the training recorded: the training's results record counts exactly these. */
typedef struct ANSWER_ENTRY {
  uint32_t size;         /*  0: the bytes of this record that are filled (64 / 72 in version 1) */
  int32_t hostParam1;    /*  4: the training's two values from ShowExerForm */
  int32_t hostParam2;    /*  8 */
  int32_t sequence;      /* 12: 0-based number of the entry in its training */
  int32_t trainingLevel; /* 16: the 1-based level in force, as the results record counts levels */
  int32_t materialLevel; /* 20: the 1-based material level the tasks came from */
  uint8_t category;      /* 24: 0 an expression and four options, 1 four pairs */
  uint8_t correct;       /* 25: 1 when the task was finally answered right */
  uint8_t timeExceeded;  /* 26: 1 when the answer time ran out */
  uint8_t solutionShown; /* 27: 1 when the module showed the solution */
  int32_t corrections;   /* 28: corrections used (the results record's retries of this task) */
  int32_t pauses;        /* 32: pauses taken during the task */
  int32_t reactionMs;    /* 36: reaction time in milliseconds, as the results record takes it */
  int32_t pauseMs;       /* 40: time of the task not counted as answering time */
  uint32_t taskCount;    /* 44: 1 for four options, 4 for four pairs */
  uint32_t attemptCount; /* 48: judged answers, in order; 0 when the time ran out first */
  uint32_t reserved;     /* 52 */
  const ANSWER_TASK* tasks;       /* 56: taskCount records (null when there are none) */
  const ANSWER_ATTEMPT* attempts; /* 60 / 64: attemptCount records (null when there are none) */
} ANSWER_ENTRY;                   /* 64 / 72 bytes */

typedef void (*TAnswerCallback)(const ANSWER_ENTRY* entry);

/* kExtensionVersion of the module. Needs no initialisation. */
__attribute__((visibility("default"))) uint32_t GetExtensionVersion(void);

/* Registers the answer callback of the exercise window (null unregisters). The entries of a
   training are delivered while it closes, one call each in order, and then the results
   callback runs. 0, or -1 when there is no exercise window (before InitializeScriptForms or
   after FinalizeScriptForms; a new initialisation needs a new registration, as for the results
   callback). */
__attribute__((visibility("default"))) int32_t SetAnswerCallback(TAnswerCallback callback);

/* The tasks to bring back in the next training: each is drawn first within its material level
   (once, the first time the training draws from that level), the others as always. The list
   replaces an earlier one and is used by the next training only; a count of 0 asks for
   nothing. Identities that name no task of the material are passed over. Returns how many of
   the `count` identities name a task of the material, or -1 when refused (no exercise window,
   or a null list with a count). */
__attribute__((visibility("default"))) int32_t SetRepeatTasks(const TASK_ID* tasks, uint32_t count);

/* --- version 2 ------------------------------------------------------------------------- */

/* The flags of SetReadAloud; the other bits must be 0. */
enum ReadAloudFlags {
  kReadAloudOn = 1u, /* the task's texts are spoken */
  /* The synthesiser stays loaded from one text to the next: for a window that stays open all
     day. Without it the synthesiser is loaded again for every text, a few milliseconds and a
     few kilobytes more each time, so that a text's wave depends on the text and the rate alone
     (headless runs, tests that compare sounds). */
  kReadAloudKeepLoaded = 2u
};

/* The rates SetReadAloud takes, in words a minute; 0 asks for the preferred one. */
enum { kReadAloudRateMin = 80, kReadAloudRateMax = 450, kReadAloudRatePreferred = 150 };

/* Read-aloud in the trainings from the next one on: when on, the expression is spoken when a
   task appears (four pairs: the four expressions, top first), an answer or option when the
   cursor reaches it, and again on the key P. Returns 0; 1 when it is on but speech is
   unavailable on this machine (the trainings then run without it; GetSpeechStatus says why);
   -1 when refused and nothing changed: no exercise window, a flag this version does not know,
   or a rate outside kReadAloudRateMin..kReadAloudRateMax (and not 0). */
__attribute__((visibility("default"))) int32_t SetReadAloud(uint32_t flags, int32_t wordsPerMinute);

/* Whether speech is available: 1 yes, 0 no. When not, and `reason` is not null, it receives why
   in a few English words (ASCII), cut to `capacity` - 1 bytes and ended by a NUL; an empty text
   when speech is available. The first call loads the synthesiser (a few milliseconds). Needs no
   initialisation. */
__attribute__((visibility("default"))) int32_t GetSpeechStatus(char* reason, uint32_t capacity);

/* The flags of SetScreenOptions; the other bits must be 0. */
enum ScreenOptionFlags {
  /* Task texts of at least kLargeTextMinPoints at every screen size, larger where they fit,
     lines spaced 1.5, the board's cells grown to hold them. */
  kScreenLargeText = 1u,
  /* Dark text on a light ground with a contrast of at least 7:1, frames told apart by their
     thickness and pattern as well as by their colour. */
  kScreenHighContrast = 2u
};

/* The smallest size of a task text with kScreenLargeText, in points (at 96 dots an inch). */
enum { kLargeTextMinPoints = 16 };

/* The look of the trainings from the next one on. 0, or -1 when refused and nothing changed: no
   exercise window, or a flag this version does not know. */
__attribute__((visibility("default"))) int32_t SetScreenOptions(uint32_t flags);

typedef uint32_t (*TGetExtensionVersion)(void);
typedef int32_t (*TSetAnswerCallback)(TAnswerCallback callback);
typedef int32_t (*TSetRepeatTasks)(const TASK_ID* tasks, uint32_t count);
typedef int32_t (*TSetReadAloud)(uint32_t flags, int32_t wordsPerMinute);
typedef int32_t (*TGetSpeechStatus)(char* reason, uint32_t capacity);
typedef int32_t (*TSetScreenOptions)(uint32_t flags);

#ifdef __cplusplus
}

namespace module_extension {

// The names a C++ host looks the extension's entry points up by.
inline constexpr const char* kGetExtensionVersion = "GetExtensionVersion";
inline constexpr const char* kSetAnswerCallback = "SetAnswerCallback";
inline constexpr const char* kSetRepeatTasks = "SetRepeatTasks";
inline constexpr const char* kSetReadAloud = "SetReadAloud";
inline constexpr const char* kGetSpeechStatus = "GetSpeechStatus";
inline constexpr const char* kSetScreenOptions = "SetScreenOptions";
inline constexpr const char* kAllNames[] = {kGetExtensionVersion, kSetAnswerCallback,
                                            kSetRepeatTasks,      kSetReadAloud,
                                            kGetSpeechStatus,     kSetScreenOptions};

}  // namespace module_extension
#endif
