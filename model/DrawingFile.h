#pragma once
// The drawing file: *.DG4 (read and write) and the older *.DG1 (read, converted while loading).
//
// *.DG4, little-endian, field by field:
//   0     10  magic "ZRDRAW V4" and a NUL
//   10    120 view block: five {double origin x, double origin y, double scale}
//   130   1024 document block (Pages.h: EncodeDocumentBlock)
//   1154  ... records until the end of the file: a 4-byte header word, the stored body bytes of
//             its kind (StoredBodySize), then one text for every text field (StringFieldOffsets)
//             that is not -1: a length byte (text bytes + 1), the text and a NUL. Kind 255 is a
//             page record (header 0xFF | page << 8, body = the 44-byte PageRecord).
// *.DG1: magic "ZRDRAW V1" and a NUL, the view block, then 68-byte records (old header + old
// body) until the end of the file; no document block.
//
// The reader trusts nothing in the file: truncated records, hostile lengths and counts, texts
// without their NUL and values that would make the drawing unusable (paper kinds outside 0..4,
// scales that are zero, negative or not finite, a chain flag on the last slot) are cut, clamped
// or dropped, and the user is told once that the file is damaged. Nothing is ever read past the
// end of the file or written past a body.
#include "model/DrawingModel.h"
#include "platform/base/OwnedFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class DrawingFormat { None, DG4, DG1 };

inline constexpr std::string_view DrawingMagicV4 = "ZRDRAW V4";
inline constexpr std::string_view DrawingMagicV1 = "ZRDRAW V1";
inline constexpr std::size_t DrawingMagicBytes = 10;    // the magic, its NUL
inline constexpr std::size_t DrawingPreambleBytes = 1154; // magic, view block, document block
inline constexpr std::size_t OldRecordBytes = 68;        // *.DG1: old header and old body

// Messages of the drawing file (UTF-8).
inline constexpr const char* kSaveFailedMessage = "保存に失敗しました！";
inline constexpr const char* kCannotOpenSuffix = " が開けません"; // follows the path
inline constexpr const char* kWrongFormatMessage = "ファイル形式が違います";
inline constexpr const char* kTooManyElementsMessage =
    "図面要素数が設定より多過ぎるので\n読み込みを途中で打切ります";
inline constexpr const char* kDamagedFileMessage =
    "図面ファイルが壊れています。\n読み込めた部分だけを読み込みました。";
// Asked before a plain save would replace a file that was read only in part: reading stopped at
// the element capacity, or the file was damaged and only what could be read was taken.
inline constexpr const char* kIncompleteOverwriteQuestion =
    "\nこの図面は要素数の上限で読み込みを打切ったため、ファイルの一部しか読み込んでいません。\n"
    "上書きすると読み込まなかった要素は失われます。上書きしますか。"; // follows the caption
inline constexpr const char* kDamagedOverwriteQuestion =
    "\nこの図面はファイルが壊れていたため、読み込めた部分しか読み込んでいません。\n"
    "上書きすると読み込めなかった部分は失われます。上書きしますか。"; // follows the caption

// The view a drawing was saved with (view slot 0), ready for the window: the pixel origin
// truncated and clamped to 32 bits (0 for a value that is not a number), the scale finite and
// positive (else 1.0).
struct StoredView {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    double scale = 1.0;
    friend bool operator==(const StoredView&, const StoredView&) = default;
};
StoredView StoredViewOf(const DrawingModel& drawing);

// What one read found. The caller acts on it: the window takes the caption and the view (then
// frames the page), the page list is refilled, and a partial read (stopped at the capacity or
// damaged) makes the window's next plain save ask first (ConfirmOverwriteOfPartialRead) so that
// the complete file is never replaced silently.
struct DrawingReadResult {
    bool ok = false;              // the file was read (also when stopped at the capacity)
    DrawingFormat format = DrawingFormat::None;
    bool stoppedAtCapacity = false; // reading stopped at ElementLimit: the drawing is partial
    bool damaged = false;           // something was cut, clamped or dropped (the user was told)
    std::string caption;            // setCaption: the caption to show (empty otherwise)
    StoredView view;                // the view the drawing was saved with
};

// Loads a *.DG4 file, or converts a *.DG1 file, into the drawing. 1 when the file was read (also
// when reading stopped at the capacity), 0 when it cannot be opened (path + kCannotOpenSuffix) or
// its magic is neither "ZRDRAW V4" nor "ZRDRAW V1" (kWrongFormatMessage; the drawing has then been
// reset to an empty one with page 0 used). setCaption: the result's caption is the path, for
// *.DG1 the path with the extension of its last component replaced by ".DG4"
// (Dg4CaptionForDg1Path), so that a later save never writes DG4 bytes over the only DG1 copy. The
// busy cursor shows while the file is read.
int ReadDrawing(DrawingModel& window, const std::string& path, bool setCaption,
                DrawingReadResult* result = nullptr);

// What a drawing file holds, counted without loading it: its format (None when it is neither
// *.DG4 nor *.DG1, or cannot be opened), its element records and the texts they carry. For a
// damaged file the counts are at least what the reader takes, the last record that the file cuts
// short included: a drawing made with room for them reads the file whole.
struct DrawingFileCounts {
    DrawingFormat format = DrawingFormat::None;
    std::int64_t elements = 0;
    std::int64_t texts = 0;
};
DrawingFileCounts CountDrawingFile(const std::string& path);

// The same reader over bytes in memory (path is used for the caption and the messages only).
int ReadDrawingFromMemory(DrawingModel& window, std::span<const std::uint8_t> bytes, const std::string& path,
                          bool setCaption, DrawingReadResult* result = nullptr);

// Saves the drawing as *.DG4: views, document, the records of every used page (page 0 always)
// and of every slot that is not deleted, with their texts. The file is written to a new
// temporary file in the target's folder, every write, the flush to disk and the close are
// checked, and only then is it renamed over the target: a full disk or an I/O error never
// destroys the last good copy. On failure the temporary file is removed, the user sees
// kSaveFailedMessage (shown here, callers do not repeat it) and false is returned; callers clear
// the modified flag only on true.
//
// The files are canonical: a text-index field holds -1 or the number of texts written before its
// text; a field whose index names no text (or an empty one) is written as -1; texts are cut at
// 254 bytes and at a NUL. Reading a written file and writing it again gives the same bytes.
bool WriteDrawing(const DrawingModel& window, const std::string& path);
// WriteDrawing without the message, for a writer that names the file it failed to write itself (the
// automatic backup, a file the program owns: FileOwner::Program, OwnedFile.h).
bool WriteDrawingSilently(const DrawingModel& window, const std::string& path, FileOwner owner = FileOwner::User);

// The bytes WriteDrawing puts in the file.
std::string EncodeDrawing(const DrawingModel& window);

// The caption of a converted *.DG1 drawing: the extension of the last path component replaced
// (or, without one, joined) by ".DG4", whatever its case ("dir/part.dg1" gives "dir/part.DG4").
std::string Dg4CaptionForDg1Path(const std::string& path);

// Why a window holds only part of its file.
enum class PartialReadCause { Capacity, Damage };
// The question of a plain save after a partial read: caption + kIncompleteOverwriteQuestion, or
// for a damaged file caption + kDamagedOverwriteQuestion (Yes/No, question icon). True when the
// user agrees to overwrite.
bool ConfirmOverwriteOfPartialRead(const std::string& caption, PartialReadCause cause = PartialReadCause::Capacity);

// The format a file's first bytes announce (the first nine bytes of the magic); None for any
// other content.
DrawingFormat DrawingFormatOf(std::span<const std::uint8_t> firstBytes);
