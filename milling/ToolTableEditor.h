#pragma once
// The logic of the tool table editor (TToolDlg): a grid of the 256 tools by number and label, the
// controls of the tool shown, the copy and delete buttons, dragging a tool onto an empty row, and
// the table as a text list. Edits go straight into the program's post; the post editor saves it.
//
// Texts of the controls are UTF-8.
#include "milling/MillPostRecord.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// The edits of a tool, in the order of the record: reals, signed and unsigned 16-bit numbers.
enum class ToolValueKind { Real, Signed, Unsigned };
struct ToolEditRow {
    const char* name;    // the control's name
    const char* caption;
    ToolValueKind kind;
    double* (*real)(ToolRecord&);
    std::int16_t* (*signed16)(ToolRecord&);
    std::uint16_t* (*unsigned16)(ToolRecord&);
};
inline constexpr int kToolEdits = 26;
std::span<const ToolEditRow, kToolEdits> ToolEdits();

class ToolTableEditor {
public:
    explicit ToolTableEditor(MillPostRecord& post = TheMillPost());

    // ---- what the controls show ----
    std::array<std::string, kMillTools> Names;        // the grid's label column, tool 1 first
    int Row = 1;                                      // the grid's selected row, 1..256
    int ToolTypeItem = -1;                            // -1: a type the radio group does not offer
    std::array<std::string, kToolEdits> Edits;        // as ToolEdits()
    int SyncItem = 0;                                 // -1: a value the radio group does not offer
    std::array<std::string, kMillMaterials> MatLabels; // the post editor's material names

    std::string& Edit(std::string_view name);
    int Shown() const { return shown_; } // the entry the controls show, 0..255

    // ---- handlers ----
    // Each showing: the labels of all tools, tool 1 selected and shown (nothing stored), the
    // material labels from the post editor.
    void FormShow(const std::array<std::string, kMillMaterials>& materials);
    // A row was selected by the user: the shown tool is stored, its label refreshed, the row's
    // tool shown.
    void StringGridSelectCell(int row);
    // "閉じる" (and Esc): the shown tool is stored.
    void CloseBtnClick();
    // "削除": asks "工具削除しますか" and clears the shown tool on OK.
    void DelBtnClick();
    // "複写": copies the shown tool as last stored to a tool number the user types; refused when
    // tool 1 or no tool is empty (the proposed number is the first empty tool).
    void CopyBtnClick();
    // "一覧転送": the table as a text list in the text editor (caption: the post editor's title).
    void ToolListWorpClick(std::string_view caption);
    // A row dragged from row `from` and dropped on row `to` (1..256): onto an empty row the tool is
    // moved (copied with ctrl), becomes the shown tool and its row selected; onto a used row a beep.
    void DropRow(int from, int to, bool ctrl);

    // ---- the steps the handlers are made of ----
    void ShowToolRecord();
    void StoreToolControls();
    void RefreshName(int index);

private:
    MillPostRecord& post_;
    int shown_ = 0;
};
