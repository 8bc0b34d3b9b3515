#include "model/DrawingFile.h"

#include "platform/base/FileHead.h"

#include "core/Messages.h"
#include "model/DrawingFileIo.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/UserServices.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void Busy(bool on) { Services().ShowBusy(on); }

// ---- reading ----------------------------------------------------------------------------------

// The state in which reading starts: no elements, no texts, page 0 used, shown and current, every
// other page unused with the record of a fresh A3 page. Page 0 keeps its record except the two
// names, whose indices would point into the emptied string table.
void ResetForRead(DrawingModel& m)
{
    m.EntityCount = 0;
    m.StringCount = 0;
    m.CurrentPage = 0;
    m.PageUsed.fill(0);
    m.PageShown.fill(0);
    m.PageUsed[0] = 1;
    m.PageShown[0] = 1;
    m.Pages[0].frameName = -1;
    m.Pages[0].pageName = -1;
    for (int p = 1; p < PageCount; ++p) {
        PageRecord blank = BlankPageRecord();
        blank.paper = 3;
        blank.portrait = 0;
        blank.pad[0] = blank.pad[1] = 0;
        m.Pages[static_cast<std::size_t>(p)] = blank;
    }
}

// Reads one text of a record: a length byte n (text bytes + 1), the text and its NUL. A length of
// 0, a text cut short by the end of the file, a NUL inside the text or a missing final NUL mark
// the file damaged; the text is then what was read up to the first NUL, at most n - 1 bytes.
std::int32_t ReadText(DrawingReadState& st)
{
    std::uint8_t n = 0;
    if (!ReadOver(st, &n, 1)) return -1;
    if (n == 0) {
        st.damaged = true;
        return -1;
    }
    std::array<std::uint8_t, 255> buf{};
    const std::size_t got = st.in.Read(buf.data(), n);
    if (got < n) st.damaged = true;
    std::size_t len = std::min<std::size_t>(got, n - 1u);
    const auto* nul = std::find(buf.data(), buf.data() + len, std::uint8_t{0});
    if (nul != buf.data() + len) {
        len = static_cast<std::size_t>(nul - buf.data());
        st.damaged = true;
    }
    if (got == n && buf[n - 1u] != 0) st.damaged = true;
    return AddFileText(st.m, std::string_view(reinterpret_cast<const char*>(buf.data()), len));
}

// Replaces every text-index field of a record that is not -1 by the index of the text that
// follows in the file, in field order.
template <typename GetField, typename SetField>
void ReadTexts(DrawingReadState& st, std::span<const int> offsets, GetField get, SetField set)
{
    for (int off : offsets)
        if (get(off) != -1) set(off, ReadText(st));
}

void ReadDg4Records(DrawingReadState& st)
{
    DrawingModel& m = st.m;
    // The slots and texts the records hold, counted first, so that the arrays are made once at
    // their size instead of growing while reading.
    const std::uint64_t recordsStart = st.in.Position();
    const DrawingFileCounts counts = CountDg4Records(st.in);
    if (!st.in.Seek(recordsStart)) {
        st.damaged = true;
        return;
    }
    PrepareForRead(m, counts.elements, counts.texts);
    for (;;) {
        std::uint8_t hb[4];
        if (st.in.Read(hb, 4) < 4) return; // the end, or a stray partial header: no message
        const EntityHeader header = LoadLittleEndian<std::uint32_t>(hb);
        const std::uint8_t page = HeaderPage(header);
        m.PageUsed[page] = 1;
        const std::uint8_t kind = HeaderKind(header);

        if (kind == KindPageRecord) {
            auto bytes = EncodePageRecord(m.Pages[page]);
            ReadOver(st, bytes.data(), bytes.size());
            PageRecord rec = DecodePageRecord(bytes.data());
            ReadTexts(
                st, StringFieldOffsets(KindPageRecord),
                [&](int off) { return off == 36 ? rec.frameName : rec.pageName; },
                [&](int off, std::int32_t v) { (off == 36 ? rec.frameName : rec.pageName) = v; });
            SanitizePageRecord(st, rec);
            m.Pages[page] = rec;
            continue;
        }

        if (!RoomForElement(st)) return;
        EntityBody body{};
        ReadOver(st, body.bytes.data(), static_cast<std::size_t>(StoredBodySize(kind)));
        ReadTexts(
            st, StringFieldOffsets(kind), [&](int off) { return BodyInt32(body, off); },
            [&](int off, std::int32_t v) { SetBodyInt32(body, off, v); });
        StoreElement(st, SanitizeHeader(st, header), body);
        if (st.stoppedAtCapacity) return;
    }
}

int ReadDrawingFrom(DrawingModel& m, ByteSource& in, const std::string& path, bool setCaption,
                    DrawingReadResult* result)
{
    DrawingReadResult res;
    Busy(true);
    ResetForRead(m);
    DrawingReadState st{m, in};

    std::array<std::uint8_t, DrawingMagicBytes> magic{};
    const std::size_t got = in.Read(magic.data(), magic.size());
    res.format = DrawingFormatOf(std::span<const std::uint8_t>(magic.data(), got));
    if (res.format == DrawingFormat::None) {
        Busy(false);
        ShowWarning(kWrongFormatMessage);
        if (result) *result = res;
        return 0;
    }
    if (got < magic.size()) st.damaged = true;

    auto views = EncodeViewBlock(m.Views);
    if (res.format == DrawingFormat::DG4) {
        ReadOver(st, views.data(), views.size());
        m.Views = DecodeViewBlock(views.data());
        auto doc = EncodeDocumentBlock(m.Document);
        ReadOver(st, doc.data(), doc.size());
        m.Document = DecodeDocumentBlock(doc.data());
        if (setCaption) res.caption = path;
        ReadDg4Records(st);
    } else {
        if (setCaption) res.caption = Dg4CaptionForDg1Path(path);
        ReadOver(st, views.data(), views.size());
        m.Views = DecodeViewBlock(views.data());
        ReadDg1Records(st);
    }

    // A chain never continues past the last slot: elements appended later would join it.
    if (m.EntityCount > 0) {
        EntityHeader& last = m.EntityHeaders[static_cast<std::size_t>(m.EntityCount - 1)];
        if (ChainContinues(last)) {
            SetHeaderChain(last, 0);
            if (!st.stoppedAtCapacity) st.damaged = true;
        }
    }

    res.view = StoredViewOf(m);
    Busy(false);
    if (st.damaged) ShowWarning(kDamagedFileMessage);

    res.ok = true;
    res.stoppedAtCapacity = st.stoppedAtCapacity;
    res.damaged = st.damaged;
    if (result) *result = res;
    return 1;
}

// ---- writing ----------------------------------------------------------------------------------

// Hands out the numbers that text-index fields carry in the file: the count of texts written
// before, so that a file always reads back to the same indices.
class TextNumbering {
public:
    explicit TextNumbering(const DrawingModel& m) : m_(m) {}

    // The text that field value index stands for in the file: empty when it names no text.
    std::string_view TextOf(std::int32_t index) const
    {
        if (index < 0 || index >= m_.StringCount || static_cast<std::size_t>(index) >= m_.Strings.size()) return {};
        return CutSjis(m_.Strings[static_cast<std::size_t>(index)], MaxStringBytes);
    }

    // Patches the fields of one record in bytes (fields at the given offsets) and collects the
    // texts that follow the record.
    void Number(std::uint8_t* bytes, std::size_t size, std::span<const int> offsets,
                std::vector<std::string_view>& texts)
    {
        texts.clear();
        for (int off : offsets) {
            if (static_cast<std::size_t>(off) + 4 > size) continue;
            const std::string_view text = TextOf(static_cast<std::int32_t>(LoadLittleEndian<std::uint32_t>(bytes + off)));
            std::int32_t value = -1;
            if (!text.empty()) {
                value = next_++;
                texts.push_back(text);
            }
            StoreLittleEndian(bytes + off, value);
        }
    }

private:
    const DrawingModel& m_;
    std::int32_t next_ = 0;
};

void PutTexts(ByteSink& out, const std::vector<std::string_view>& texts)
{
    for (std::string_view t : texts) {
        out.PutU8(static_cast<std::uint8_t>(t.size() + 1));
        out.Put(t);
        out.PutU8(0);
    }
}

void EncodeDrawingTo(const DrawingModel& m, ByteSink& out)
{
    out.Put(DrawingMagicV4);
    out.PutU8(0);
    const auto views = EncodeViewBlock(m.Views);
    out.Put(views.data(), views.size());
    const auto doc = EncodeDocumentBlock(m.Document);
    out.Put(doc.data(), doc.size());

    TextNumbering numbering(m);
    std::vector<std::string_view> texts;
    for (int p = 0; p < PageCount && out.Ok(); ++p) {
        if (p != 0 && !m.PageUsed[static_cast<std::size_t>(p)]) continue;
        auto bytes = EncodePageRecord(m.Pages[static_cast<std::size_t>(p)]);
        numbering.Number(bytes.data(), bytes.size(), StringFieldOffsets(KindPageRecord), texts);
        out.PutU32(0xFFu | static_cast<std::uint32_t>(p) << 8);
        out.Put(bytes.data(), bytes.size());
        PutTexts(out, texts);
    }

    const std::size_t count = std::min({static_cast<std::size_t>(std::max(m.EntityCount, 0)), m.EntityHeaders.size(),
                                        m.EntityBodies.size(), m.EntityStates.size()});
    for (std::size_t i = 0; i < count && out.Ok(); ++i) {
        if (m.EntityStates[i] & StateDeleted) continue;
        const EntityHeader header = m.EntityHeaders[i];
        const std::uint8_t kind = HeaderKind(header);
        EntityBody body = m.EntityBodies[i];
        const auto size = static_cast<std::size_t>(StoredBodySize(kind));
        numbering.Number(body.bytes.data(), size, StringFieldOffsets(kind), texts);
        out.PutU32(header);
        out.Put(body.bytes.data(), size);
        PutTexts(out, texts);
    }
}

bool SaveDrawingFile(const DrawingModel& m, const std::string& path, FileOwner owner)
{
    AtomicFile file{std::filesystem::path(path), owner};
    if (!file.Open()) return false;
    AtomicFileSink sink(file);
    EncodeDrawingTo(m, sink);
    return sink.Finish() && file.Commit();
}

} // namespace

StoredView StoredViewOf(const DrawingModel& m)
{
    const ViewSlot& v = m.Views[0];
    auto pixel = [](double d) -> std::int32_t {
        if (std::isnan(d)) return 0;
        constexpr double lo = std::numeric_limits<std::int32_t>::min();
        constexpr double hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(std::trunc(std::clamp(d, lo, hi)));
    };
    return {pixel(v.originX), pixel(v.originY), std::isfinite(v.scale) && v.scale > 0.0 ? v.scale : 1.0};
}

DrawingFormat DrawingFormatOf(std::span<const std::uint8_t> firstBytes)
{
    const std::size_t n = DrawingMagicV4.size();
    if (firstBytes.size() < n) return DrawingFormat::None;
    const std::string_view head(reinterpret_cast<const char*>(firstBytes.data()), n);
    if (head == DrawingMagicV1) return DrawingFormat::DG1;
    if (head == DrawingMagicV4) return DrawingFormat::DG4;
    return DrawingFormat::None;
}

int ReadDrawingFromMemory(DrawingModel& window, std::span<const std::uint8_t> bytes, const std::string& path,
                          bool setCaption, DrawingReadResult* result)
{
    MemorySource src(bytes);
    return ReadDrawingFrom(window, src, path, setCaption, result);
}

int ReadDrawing(DrawingModel& window, const std::string& path, bool setCaption, DrawingReadResult* result)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        ShowWarning(path + kCannotOpenSuffix);
        if (result) *result = DrawingReadResult{};
        return 0;
    }
    FileSource src(fd);
    const int rc = ReadDrawingFrom(window, src, path, setCaption, result);
    ::close(fd);
    return rc;
}

DrawingFileCounts CountDrawingFile(const std::string& path)
{
    DrawingFileCounts counts;
    const int fd = OpenRegularFile(path);
    if (fd < 0) return counts;
    FileSource src(fd);
    std::array<std::uint8_t, DrawingMagicBytes> magic{};
    const std::size_t got = src.Read(magic.data(), magic.size());
    counts.format = DrawingFormatOf(std::span<const std::uint8_t>(magic.data(), got));
    if (counts.format == DrawingFormat::DG4) {
        src.Skip(DrawingPreambleBytes - DrawingMagicBytes);
        counts = CountDg4Records(src);
        counts.format = DrawingFormat::DG4;
    } else if (counts.format == DrawingFormat::DG1) {
        src.Skip(ViewBlockBytes);
        counts.elements = CountDg1Records(src);
        counts.texts = counts.elements; // at most one text of its own for each old record
    }
    ::close(fd);
    return counts;
}

std::string EncodeDrawing(const DrawingModel& window)
{
    StringSink sink;
    EncodeDrawingTo(window, sink);
    sink.Finish();
    return std::move(sink.bytes);
}

bool WriteDrawing(const DrawingModel& window, const std::string& path)
{
    const bool ok = WriteDrawingSilently(window, path);
    if (!ok) ShowWarning(kSaveFailedMessage);
    return ok;
}

bool WriteDrawingSilently(const DrawingModel& window, const std::string& path, FileOwner owner)
{
    Busy(true);
    const bool ok = SaveDrawingFile(window, path, owner);
    Busy(false);
    return ok;
}

std::string Dg4CaptionForDg1Path(const std::string& path)
{
    std::size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot that opens the name (".dg1") starts no extension.
    if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + ".DG4";
    return path + ".DG4";
}

bool ConfirmOverwriteOfPartialRead(const std::string& caption, PartialReadCause cause)
{
    const char* question = cause == PartialReadCause::Damage ? kDamagedOverwriteQuestion : kIncompleteOverwriteQuestion;
    return Services().MessageBox(caption + question, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}
