#pragma once
// The words through which a command step talks to the engine: command ids, event codes and the
// input flags of a step. (The pick masks are in view/DrawingView.h: PickPoint .. PickRawPoint.)
// Steps always write these names, never their numbers.
#include <cstdint>

class DrawingWindow;

// group << 8 | index; 0xFFFF no command (the idle command).
using CommandId = std::int32_t;
inline constexpr CommandId IdleCommandId = 0xFFFF;
inline constexpr CommandId RestartCommandId = -1; // StartCommand(window, -1) restarts the current one

// A command step machine, called as (window, event code) by the command dispatcher.
using CommandHandler = void (*)(DrawingWindow& window, int event);
// An interrupting function's step machine, called the same way by DispatchInterrupt.
using InterruptHandler = void (*)(DrawingWindow& window, int event);

// CommandEvent: what a handler is called with.
enum CommandEvent : int {
    EventStart = 0,        // start of a step, or a value confirmed in the input box (or the repeat value)
    EventFreePoint = 1,    // right click at InputX/InputY (grid-snapped cursor)
    EventPicked = 2,       // an element was picked (PickedEntity; InputX/InputY the raw click point)
    EventIntersection = 3, // Ctrl + left click: intersection point of two elements in InputX/InputY
    EventRawPoint = 4,     // left click with pick mask 0x8000: the raw point
    EventYes = 5,          // 'y', 'Y', left button in yes/no input
    EventNo = 6,           // 'n', 'N', right button in yes/no input
    EventFileChosen = 7,   // a file was chosen (InputText, InputPath)
    EventWalkClick = 9,    // a click accepted by a running contour walk
    EventWalkEscape = 10,  // Esc during a contour walk
    EventEndKey = 11,      // End with InputEndKey
    EventBackspace = 12,   // Backspace with InputBackspace
};

// InputFlags: what a step accepts besides picks (set with SetInputFlags). Any non-zero value lets
// a typed key open the input box; 0 means the step takes no keyboard input.
inline constexpr std::int32_t InputNumber = 0x01;         // a number in the input box (InputValue)
inline constexpr std::int32_t InputPair = 0x02;           // a coordinate pair in the input box (InputX, InputY)
inline constexpr std::int32_t InputRightClick = 0x04;     // a right click (event 1)
inline constexpr std::int32_t InputCtrlClick = 0x08;      // Ctrl + click for an intersection (event 3)
inline constexpr std::int32_t InputTextValue = 0x10;      // a text in the input box (InputText)
inline constexpr std::int32_t InputYesNo = 0x20;          // yes/no by key or button (events 5, 6)
inline constexpr std::int32_t InputOpenFile = 0x40;       // a typed key opens the open dialog at once
inline constexpr std::int32_t InputSaveFile = 0x80;       // a typed key opens the save dialog at once
inline constexpr std::int32_t InputOpenButton = 0x0100;   // the input box's file button, open dialog
inline constexpr std::int32_t InputSaveButton = 0x0200;   // the input box's file button, save dialog
inline constexpr std::int32_t InputBackspace = 0x0800;    // Backspace (event 12)
inline constexpr std::int32_t InputEndKey = 0x1000;       // End (event 11)
inline constexpr std::int32_t InputQuickTexts = 0x10000;  // the box lists the quick texts; a pair is a displacement
inline constexpr std::int32_t InputCutConditions = 0x20000; // the box lists the ten condition names of the wire-cut post
inline constexpr std::int32_t InputProcesses = 0x80000;   // the box lists the milling post's process names
inline constexpr std::int32_t InputTools = 0x100000;      // the box lists the milling tools; a click confirms
inline constexpr std::int32_t InputSymbolName = 0x1000000; // a typed key opens the symbol file dialog

// The interrupting functions (BeginInterrupt ids).
enum InterruptFunction : int {
    InterruptNone = 0,
    InterruptPageManager = 1, // PageExecute action
    InterruptGridDialog = 2,  // GridBtn
    InterruptPrint = 5,       // PrintBtn
    InterruptPlot = 6,        // PlotBtn
    InterruptStore = 7,       // TrapSaveBtn
    InterruptRecall = 8,      // TrapLoadBtn
    InterruptWindowMove = 16, // WinMoveBtn, Tab
    InterruptBoxZoom = 17,    // BoxZoomBtn, Shift+Tab
    InterruptLocalOrigin = 18, // LocalPosBtn
};
