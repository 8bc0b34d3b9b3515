#pragma once
// The page manager's operations on a drawing: selecting and creating, showing and hiding,
// deleting, copying and moving pages, updating a page's details and the page report. They ask
// and warn through the user services; redrawing, fitting the view and marking the window
// modified are left to the caller, guided by the result.
//
// Every operation that changes which page elements belong to (select, create, delete, copy, move)
// empties the undo journal, so that undo never puts elements back on a page that is gone.
#include "model/DrawingModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PageOpResult {
    Done,      // the pages changed
    Refused,   // an invalid request: beeped or warned, nothing changed
    Cancelled, // the user declined a question, nothing changed
};

// Messages of the page manager.
inline constexpr const char* kMainPageNotDeletable = "主図は削除できません。";
inline constexpr const char* kDestinationInvalid = "このページはすでに作成されているか範囲外です";
inline constexpr const char* kElementsExceeded = "総要素量を超過します";
inline constexpr const char* kStringsExceeded = "文字列の登録数を超過するため複写できません";
inline constexpr const char* kPageZeroNotMovable = "ページ０は移動できません";

// Clears the trap mark of every slot.
void ClearTrapMarks(DrawingModel& m);

// Makes page the current one (number button of the list). The current page, or a page outside
// 0..255, beeps. An unused page is created after the question "新規ページ ［ p ］ 作成しますか。".
// Unless keepShown, every other page is hidden.
PageOpResult SelectPage(DrawingModel& m, int page, bool keepShown);

// Shows or hides page beside the current one; the current page and unused pages beep.
PageOpResult TogglePageShown(DrawingModel& m, int page);

// Shows the current page alone.
void ShowCurrentPageOnly(DrawingModel& m);

// Deletes the current page after a question: its elements get the deleted bit, the highest used
// page below it becomes current. Page 0 is refused with "主図は削除できません。".
PageOpResult DeleteCurrentPage(DrawingModel& m);

// The destination offered for a copy or a move: the first unused page after the current one, else
// the first unused page from 1 on; -1 when every page is used.
int ProposedDestination(const DrawingModel& m);
// Every unused page from 1 to 255, ascending.
std::vector<int> UnusedPages(const DrawingModel& m);
// The leading decimal digits of text (blanks before them skipped); 0 when there are none, and a
// value above 255 for any longer number.
int ParseDestination(std::string_view text);

// Copies the current page to the page typed as destination: every live element with its texts
// duplicated in the string table, the page record with its two names duplicated. The destination
// becomes the only shown page and the current one. Refused when the destination is outside 1..255
// or used, when the elements would reach ElementLimit, or when the string table cannot take the
// texts (nothing is copied then).
PageOpResult CopyCurrentPage(DrawingModel& m, std::string_view destination);

// Moves the live elements and the record of the current page to the destination (texts stay the
// same entries). Page 0 is refused, and destinations as for copying.
PageOpResult MovePage(DrawingModel& m, std::string_view destination);

// The details of the current page as the details tab edits them. Texts of the fields are
// UTF-8; the title-frame name and page title are Shift-JIS.
struct PageDetails {
    int paper = 0;    // 0 A0 .. 4 A4
    int portrait = 0; // 0 landscape, 1 portrait
    std::string scale, dimScale, frameX, frameY;
    std::string frameName, pageTitle;
};
// The fields of the current page: scales "%.5f", frame position "%.1f".
PageDetails CurrentPageDetails(const DrawingModel& m);
// Checks the four numbers (each with its range message) and only then stores everything into the
// current page; the names replace their string entries in place, or are added when the page has
// none yet.
PageOpResult WritePageDetails(DrawingModel& m, const PageDetails& details);
// The dimension scale proposed for a drawing scale text: 1/x as "%.3f", or nothing after the
// range message.
std::optional<std::string> DimensionScaleFor(std::string_view drawingScale);

// The page report, one UTF-8 line per entry.
std::vector<std::string> PageReport(const DrawingModel& m, std::string_view caption);
// A date of the document block ("yyyy/mm/dd"), or empty when its year is not after 1899.
std::string ReportDate(double days);
