/*
 * Implements the page manager on DrawingModel. Which page an element belongs to is the page field
 * of its entity header, while page state lives in PageUsed, PageShown, CurrentPage and the Pages
 * records. Each operation validates first, asks or warns through Services(), and only then changes
 * the model. Select, delete, copy and move end with ResetUndo, and select, copy and move also
 * clear trap marks. Copying counts elements and texts before it touches anything, so a refusal
 * leaves the drawing as it was. The file also formats page details, the dimension scale proposal
 * and the Shift-JIS page report.
 */
#include "model/PageOperations.h"

#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "model/EntityCopy.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <chrono>
#include <cmath>

namespace {
// Page numbers run 0 .. PageCount - 1; page 0 is the page that delete and move refuse.
bool ValidPage(int page) { return page >= 0 && page < PageCount; }

std::size_t Index(int page) { return static_cast<std::size_t>(page); }

MsgResult AskOkCancel(const std::string& text)
{
    return Services().MessageBox(text, MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption);
}

// Number of texts that copying the fields of body (of kind) adds to the string table.
int TextsOf(const DrawingModel& m, std::uint8_t kind, const EntityBody& body)
{
    // Fields whose text is empty are not counted.
    int n = 0;
    for (int offset : StringFieldOffsets(kind))
        if (!GetString(m, BodyInt32(body, offset)).empty()) ++n;
    return n;
}

std::int32_t DuplicateString(DrawingModel& m, std::int32_t index)
{
    const std::string text = GetString(m, index); // a copy: the table may grow below
    // An empty text gets no entry and yields -1, the "no name" index.
    return text.empty() ? -1 : AddString(m, text);
}

// The destination page of a copy or move, or -1 after the warning.
int CheckedDestination(const DrawingModel& m, std::string_view text)
{
    const int page = ParseDestination(text);
    // A missing number (0), a capped overlong one (9999) and any used page all land here. Page 0
    // is never a destination.
    if (page < 1 || page > 255 || m.PageUsed[Index(page)]) {
        ShowWarning(kDestinationInvalid);
        return -1;
    }
    return page;
}

void MakeOnlyCurrent(DrawingModel& m, int page)
{
    // Every page is hidden first, then the destination is marked used, shown and current.
    m.PageShown.fill(0);
    m.PageUsed[Index(page)] = 1;
    m.PageShown[Index(page)] = 1;
    m.CurrentPage = page;
}

bool InRange(double value, double min, double max) { return value >= min && value <= max; }

void RangeMessage(const char* text)
{
    Services().Beep();
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Information, Settings().MessageCaption);
}

std::string PadLeft(std::string text, std::size_t width)
{
    // Padding counts bytes, so in Shift-JIS each double-byte character takes two columns of the
    // width.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string PadRight(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Stores text in the entry of index, or as a new entry when index is -1.
void StoreName(DrawingModel& m, std::int32_t& index, const std::string& text)
{
    // -1 means the page has no entry for this name yet.
    if (index == -1)
        index = AddString(m, text);
    else
        ReplaceString(m, index, text);
}
} // namespace

void ClearTrapMarks(DrawingModel& m)
{
    // Runs over every slot, deleted ones included.
    for (EntitySlot s = 0; s < m.EntityCount; ++s) m.EntityStates[static_cast<std::size_t>(s)] &= ~StateTrapped;
}

PageOpResult SelectPage(DrawingModel& m, int page, bool keepShown)
{
    // Reselecting the current page is refused, so it does not reset undo or trap marks.
    if (!ValidPage(page) || page == m.CurrentPage) {
        Services().Beep();
        return PageOpResult::Refused;
    }
    if (m.PageUsed[Index(page)]) {
        m.CurrentPage = page;
        m.PageShown[Index(page)] = 1;
    } else {
        Services().Beep();
        if (AskOkCancel("新規ページ ［ " + std::to_string(page) + " ］ 作成しますか。") != MsgResult::Ok)
            return PageOpResult::Cancelled;
        // InitPage marks the page used and shown and makes it current.
        InitPage(m, page);
    }
    // The selected page's shown flag was set above, so only the others are hidden.
    if (!keepShown)
        for (int p = 0; p < PageCount; ++p)
            if (p != page) m.PageShown[Index(p)] = 0;
    ClearTrapMarks(m);
    // Emptied because element membership of pages may have changed.
    ResetUndo(m);
    return PageOpResult::Done;
}

PageOpResult TogglePageShown(DrawingModel& m, int page)
{
    if (!ValidPage(page) || page == m.CurrentPage || !m.PageUsed[Index(page)]) {
        Services().Beep();
        return PageOpResult::Refused;
    }
    m.PageShown[Index(page)] = m.PageShown[Index(page)] ? 0 : 1;
    return PageOpResult::Done;
}

void ShowCurrentPageOnly(DrawingModel& m)
{
    m.PageShown.fill(0);
    if (ValidPage(m.CurrentPage)) m.PageShown[Index(m.CurrentPage)] = 1;
}

PageOpResult DeleteCurrentPage(DrawingModel& m)
{
    const int page = m.CurrentPage;
    // Page 0 and any out-of-range current page are refused before the question.
    if (page <= 0 || page >= PageCount) {
        Services().Beep();
        Services().MessageBox(kMainPageNotDeletable, MsgButtons::Ok, MsgIcon::Error, "System Message");
        return PageOpResult::Refused;
    }
    if (AskOkCancel("ページ ［ " + std::to_string(page) + " ］ 本当に削除しますか。") != MsgResult::Ok)
        return PageOpResult::Cancelled;
    // The highest used page below takes over, and 0 is reached regardless of its flag. For
    // example, deleting 5 with 3 and 4 unused and 2 used gives 2, and with 1 to 4 all unused gives
    // 0.
    int next = page - 1;
    while (next > 0 && !m.PageUsed[Index(next)]) --next;
    // Elements are only flagged deleted; their slots and page numbers stay.
    for (EntitySlot s = 0; s < m.EntityCount; ++s)
        if (HeaderPage(m.EntityHeaders[static_cast<std::size_t>(s)]) == page)
            m.EntityStates[static_cast<std::size_t>(s)] |= StateDeleted;
    m.PageUsed[Index(page)] = 0;
    m.PageShown[Index(page)] = 0;
    // Other pages that were shown stay shown.
    m.PageShown[Index(next)] = 1;
    m.CurrentPage = next;
    ResetUndo(m);
    return PageOpResult::Done;
}

int ProposedDestination(const DrawingModel& m)
{
    // The search starts at 1 even from page 0. For example, with current 7, page 8 used and 9
    // free, the result is 9; when every page above is used, it wraps to the first free page from
    // 1.
    for (int p = std::max(1, m.CurrentPage + 1); p < PageCount; ++p)
        if (!m.PageUsed[Index(p)]) return p;
    for (int p = 1; p < PageCount; ++p)
        if (!m.PageUsed[Index(p)]) return p;
    return -1;
}

std::vector<int> UnusedPages(const DrawingModel& m)
{
    std::vector<int> pages;
    for (int p = 1; p < PageCount; ++p)
        if (!m.PageUsed[Index(p)]) pages.push_back(p);
    return pages;
}

int ParseDestination(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // For example, "12345" reaches 12345 on its fifth digit and returns 9999, which
        // CheckedDestination refuses.
        if (value > 9999) return 9999; // far outside every page number
    }
    return value;
}

PageOpResult CopyCurrentPage(DrawingModel& m, std::string_view destination)
{
    const int dest = CheckedDestination(m, destination);
    if (dest < 0) return PageOpResult::Refused;
    const int source = m.CurrentPage;
    // The count is taken before appending, so the copy loop never visits the new slots.
    const EntitySlot count = m.EntityCount;
    std::int64_t elements = 0;
    std::int64_t texts = 0;
    // Live elements of the source page: deleted ones are neither counted nor copied.
    auto onSource = [&](EntitySlot s) {
        return HeaderPage(m.EntityHeaders[static_cast<std::size_t>(s)]) == source &&
               !(m.EntityStates[static_cast<std::size_t>(s)] & StateDeleted);
    };
    for (EntitySlot s = 0; s < count; ++s) {
        if (!onSource(s)) continue;
        ++elements;
        texts += TextsOf(m, HeaderKind(m.EntityHeaders[static_cast<std::size_t>(s)]),
                         m.EntityBodies[static_cast<std::size_t>(s)]);
    }
    const PageRecord& record = m.Pages[Index(source)];
    // Each non-empty page name needs one more entry, which DuplicateString adds below.
    texts += !GetString(m, record.frameName).empty();
    texts += !GetString(m, record.pageName).empty();
    // Counted in 64 bits. For example, with ElementLimit 1000, 900 slots and 100 elements to copy,
    // 1000 reaches the limit and is refused.
    if (count + elements >= m.ElementLimit || !ReserveSlots(m, count + elements)) {
        ShowWarning(kElementsExceeded);
        return PageOpResult::Refused;
    }
    // The string table takes at most StringLimit - 1 texts; refuse rather than lose any.
    if (m.StringCount + texts > static_cast<std::int64_t>(m.StringLimit) - 1) {
        ShowWarning(kStringsExceeded);
        return PageOpResult::Refused;
    }
    for (EntitySlot s = 0; s < count; ++s) {
        if (!onSource(s)) continue;
        // Header and state are copied with only the page changed; trap bits copied here are
        // cleared by ClearTrapMarks afterwards.
        EntityHeader header = m.EntityHeaders[static_cast<std::size_t>(s)];
        EntityBody body;
        CopyEntityRecord(m, s, body, m.EntityBodies[static_cast<std::size_t>(s)]);
        SetHeaderPage(header, static_cast<std::uint8_t>(dest));
        AppendSlot(m, header, body, m.EntityStates[static_cast<std::size_t>(s)]);
    }
    PageRecord copy = m.Pages[Index(source)];
    // The names are duplicated so that a later ReplaceString on one page cannot change the other's
    // name.
    copy.frameName = DuplicateString(m, copy.frameName);
    copy.pageName = DuplicateString(m, copy.pageName);
    m.Pages[Index(dest)] = copy;
    MakeOnlyCurrent(m, dest);
    ClearTrapMarks(m);
    ResetUndo(m);
    return PageOpResult::Done;
}

PageOpResult MovePage(DrawingModel& m, std::string_view destination)
{
    const int source = m.CurrentPage;
    // Page 0 is refused before the destination is parsed, so no destination warning follows.
    if (source == 0) {
        ShowWarning(kPageZeroNotMovable);
        return PageOpResult::Refused;
    }
    const int dest = CheckedDestination(m, destination);
    if (dest < 0) return PageOpResult::Refused;
    for (EntitySlot s = 0; s < m.EntityCount; ++s) {
        EntityHeader& header = m.EntityHeaders[static_cast<std::size_t>(s)];
        // Deleted elements keep the old page number, so they never follow the move.
        if (HeaderPage(header) == source && !(m.EntityStates[static_cast<std::size_t>(s)] & StateDeleted))
            SetHeaderPage(header, static_cast<std::uint8_t>(dest));
    }
    // The record, name indices included, is reused as is; the source page is only marked unused,
    // and MakeOnlyCurrent hides it.
    m.Pages[Index(dest)] = m.Pages[Index(source)];
    m.PageUsed[Index(source)] = 0;
    MakeOnlyCurrent(m, dest);
    ClearTrapMarks(m);
    ResetUndo(m);
    return PageOpResult::Done;
}

PageDetails CurrentPageDetails(const DrawingModel& m)
{
    // Clamped so an out-of-range current page still indexes inside Pages.
    const PageRecord& r = m.Pages[Index(std::clamp(m.CurrentPage, 0, PageCount - 1))];
    PageDetails d;
    d.paper = r.paper;
    d.portrait = r.portrait;
    d.scale = FormatFixed(r.scale, 5);
    d.dimScale = FormatFixed(r.dimScale, 5);
    d.frameX = FormatFixed(r.originX, 1);
    d.frameY = FormatFixed(r.originY, 1);
    d.frameName = GetString(m, r.frameName);
    d.pageTitle = GetString(m, r.pageName);
    return d;
}

PageOpResult WritePageDetails(DrawingModel& m, const PageDetails& details)
{
    const double scale = LenientReal(details.scale);
    const double dimScale = LenientReal(details.dimScale);
    const double x = LenientReal(details.frameX);
    const double y = LenientReal(details.frameY);
    struct Check {
        double value, min, max;
        const char* message;
    } checks[] = {
        {scale, 0.00001, 10000, "入力された図面倍率の値が範囲外です。"},
        {dimScale, 0.00001, 10000, "入力された寸法倍率の値が範囲外です。"},
        {x, -100000, 100000, "図枠Ｘ座標値が範囲外です。"},
        {y, -100000, 100000, "図枠Ｙ座標値が範囲外です。"},
    };
    // Checks run in order, and the first failure shows its own message. Since nothing is stored
    // before all pass, a refusal changes nothing. A NaN value fails every InRange comparison.
    for (const Check& c : checks) {
        if (!InRange(c.value, c.min, c.max)) {
            RangeMessage(c.message);
            return PageOpResult::Refused;
        }
    }
    PageRecord& r = m.Pages[Index(std::clamp(m.CurrentPage, 0, PageCount - 1))];
    // Paper is clamped to 0..4 and any nonzero portrait stored as 1.
    r.paper = static_cast<std::uint8_t>(std::clamp(details.paper, 0, 4));
    r.portrait = details.portrait ? 1 : 0;
    r.scale = scale;
    r.dimScale = dimScale;
    r.originX = x;
    r.originY = y;
    StoreName(m, r.frameName, details.frameName);
    StoreName(m, r.pageName, details.pageTitle);
    return PageOpResult::Done;
}

std::optional<std::string> DimensionScaleFor(std::string_view drawingScale)
{
    const double x = LenientReal(drawingScale);
    if (!InRange(x, 0.00001, 10000)) {
        RangeMessage("入力されている図面倍率の値が範囲外です。");
        return std::nullopt;
    }
    // For example, "50" gives "0.020" and "0.5" gives "2.000".
    return FormatFixed(1.0 / x, 3);
}

std::string ReportDate(double days)
{
    using namespace std::chrono;
    // 2 is 1900-01-01; 2958465 is 9999-12-31.
    if (!std::isfinite(days) || days < 2.0 || days >= 2958466.0) return {};
    // Day numbers count from 1899-12-30, and flooring drops the time-of-day fraction.
    const sys_days date = sys_days{year{1899} / December / 30} + std::chrono::days{static_cast<long>(std::floor(days))};
    const year_month_day ymd{date};
    return FormatDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day())));
}

std::vector<std::string> PageReport(const DrawingModel& m, std::string_view caption)
{
    const std::string rule(96, '-');
    std::vector<std::string> lines;
    lines.push_back("ページレポート「 " + std::string(caption) + " 」");
    lines.push_back("題名 : " + SjisToUtf8(DocumentText(m.Document.Title)));
    lines.push_back("作者 : " + SjisToUtf8(DocumentText(m.Document.Author)));
    lines.push_back("作成日 : " + ReportDate(m.Document.Created));
    lines.push_back("更新日 : " + ReportDate(m.Document.Updated));
    lines.push_back("");
    lines.push_back("番号 用紙  倍率    寸法    　　　 　　　       コメント                              図枠名");
    lines.push_back(rule);
    // Only used pages are listed, and after every tenth one a rule line is added.
    int listed = 0;
    for (int p = 0; p < PageCount; ++p) {
        if (!m.PageUsed[Index(p)]) continue;
        const PageRecord& r = m.Pages[Index(p)];
        // Built in Shift-JIS, so that the title column is padded by bytes as the printer's
        // fixed-pitch font lays it out.
        std::string line = FormatInteger(p, 3) + "  A" + std::to_string(r.paper) + (r.portrait ? "R" : " ") + " " +
                           PadLeft(FormatFixed(r.scale, 3), 7) + " " + PadLeft(FormatFixed(r.dimScale, 3), 7) + " " +
                           PadRight(GetString(m, r.pageName), 55) + " " + GetString(m, r.frameName);
        // A page name longer than 55 bytes is not cut, and pushes the frame-name column right.
        lines.push_back(SjisToUtf8(line));
        if (++listed % 10 == 0) lines.push_back(rule);
    }
    return lines;
}
