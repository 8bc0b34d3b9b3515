#pragma once
// The logic of the process list editor (TProcDlg): a grid of the 256 process names, the controls of
// the process shown with its five steps (tool number, label, rapid position, depth factor, G99,
// tip flag, macro), the delete button, dragging a process onto an unnamed row, and the list as
// text. Edits go straight into the program's post; the post editor saves it.
//
// Texts of the controls are UTF-8.
#include "milling/MillPostRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class ProcessListEditor {
public:
    explicit ProcessListEditor(MillPostRecord& post = TheMillPost());

    // ---- what the controls show ----
    std::array<std::string, kMillProcesses> Names; // the grid's name column, process 1 first
    int Row = 1;                                   // the grid's selected row, 1..256
    std::string ProcName;
    std::vector<std::string> ToolItems;            // the items of the five tool combos
    std::array<std::string, kProcessSteps> ToolNo; // the combos' texts
    std::array<std::string, kProcessSteps> ToolName;
    std::array<std::string, kProcessSteps> Rapid;
    std::array<std::string, kProcessSteps> Depth;
    std::array<bool, kProcessSteps> G99{};
    std::array<bool, kProcessSteps> TopOn{};
    std::array<std::string, kProcessSteps> Mac;

    int Shown() const { return shown_; } // the entry the controls show, 0..255

    // ---- handlers ----
    // Each showing: the names of all processes, the numbers of the tools that are not empty as the
    // combos' items, process 1 selected and shown (nothing stored).
    void FormShow();
    // A row was selected by the user: the shown process is stored, its name refreshed, the row's
    // process shown.
    void StringGridSelectCell(int row);
    // The text of step k's tool combo changed: its label follows (empty for a text that names no
    // tool).
    void ToolNoChange(int k);
    // "閉じる" (and Esc): the shown process is stored.
    void CloseBtnClick();
    // "行程削除": asks "行程削除しますか" and clears the shown process on OK.
    void DelBtnClick();
    // "一覧転送": the list as text in the text editor (caption: the post editor's title).
    void ProcListWorpClick(std::string_view caption);
    // A row dragged from `from` and dropped on `to` (1..256), as in the tool table: onto a row
    // without a name the process is moved (copied with ctrl); onto a named row a beep.
    void DropRow(int from, int to, bool ctrl);

    // ---- the steps the handlers are made of ----
    void ShowProcessRecord();
    void StoreProcessControls();
    void RefreshName(int index);

private:
    MillPostRecord& post_;
    int shown_ = 0;
};

// A typed tool number of a process step: a whole number of 0..256, anything else 0 (no tool).
int ProcessToolNumber(std::string_view text);
