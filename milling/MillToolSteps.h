#pragma once
// The first steps every milling operation but hole machining shares: the tool number (step 1),
// the depth (step 2) and the milling parameter dialog. Step 0 asks for the tool number with the
// registered tools offered in the input box; a tool number t is the integer part of the typed
// value, 1 <= t <= 256 (entry t - 1), and its diameter must lie within 0.1..300 (the entry and
// diameter stay taken when it does not); the depth lies within 0 <= d < 300. The operations differ
// only in the texts of their prompts and warnings and in the type the dialog is prepared for.
#include "engine/CommandTypes.h"
#include "milling/MillInfoChoice.h"

class DrawingWindow;

struct MillStepTexts {
    const char* toolPrompt;
    const char* depthPrompt;
    const char* badTool;
    const char* badDiameter;
    const char* badDepth;
};

// Contour, line and free-path milling.
inline constexpr MillStepTexts kMillStepTexts{"工具番号を入力して下さい。", "加工深さを入力してください。",
                                              "工具番号がおかしい。", "工具径登録値がおかしい。",
                                              "深さの値がおかしい。"};
// The compensated contour operations: prompts without the closing "。".
inline constexpr MillStepTexts kCompensatedStepTexts{"工具番号を入力して下さい", "加工深さを入力してください",
                                                     "工具番号がおかしい。", "工具径登録値がおかしい。",
                                                     "深さの値がおかしい。"};
// Pocket milling: prompts and warnings without it.
inline constexpr MillStepTexts kPocketStepTexts{"工具番号を入力して下さい", "加工深さを入力してください",
                                                "工具番号がおかしい", "工具径登録値がおかしい", "深さの値がおかしい"};

// Steps 0 to 2. True when the dialog was confirmed at step 2 (the caller then asks for its
// element and sets step 3); false otherwise: the step's prompt set, a refused value warned about
// (the step stays), an event the step does not take beeped, or the dialog cancelled (the command
// starts again at step 0). Steps beyond 2 are the caller's.
bool MillToolDepthSteps(DrawingWindow& window, int event, MillInfoType type, const MillStepTexts& texts);

inline constexpr std::int32_t kMillToolInput = InputNumber | InputTools; // 0x100001
