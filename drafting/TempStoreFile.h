#pragma once
// The temporary store of elements, WORK/WORP.ZR4: a clipboard of drawing elements that outlives
// the drawing windows and the program run. Little-endian, no file header, no record count; the
// file ends where its last record ends. One record per stored element, and for a curve or hatch
// chain one per slot, in slot order:
//   0   4              the element's header word as it was in its drawing (kind, page, line type,
//                      pen, slant, count and chain bits)
//   4   StoredBodySize the stored prefix of the body, its points (EntityPoints.h) made relative to
//                      the base point in the field's own precision
//   ... for each text field of the kind (StringFieldOffsets) whose stored index is not -1: a
//       length byte n = text bytes + 1 (1..255), then the text and its 0 byte
// A kind that files do not carry for elements (8-15, 25-31, 38-255) is a header alone and adds
// nothing. The text fields keep the index the element had in its own drawing: a reader uses them
// only to know which texts follow.
//
// The reader trusts nothing: a record is taken only when it is complete (its whole body, and for
// every text a length byte of at least 1 and that many bytes ending in 0); the first record that
// is not ends the recall. Curve and hatch counts are clamped to what a slot holds, and the last
// slot kept never carries chain bits.
#include "model/DrawingModel.h"
#include "platform/base/WorkFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

inline constexpr const char* kTempStoreFileName = kSharedStoreFileName;

// WORK/WORP.ZR4 below the data root (the WORK folder is created when absent).
std::filesystem::path TempStorePath();

// Appends the record of one slot, its points relative to (baseX, baseY), to out.
void EncodeTempStoreRecord(const DrawingModel& drawing, EntitySlot slot, double baseX, double baseY, std::string& out);

// What a recall added: the new slots first .. end - 1 (on the current page, state "shown" only,
// texts in the drawing's string table, points moved to the placement point), and whether it
// stopped because the table was full (the caller shows the message).
struct TempRecallResult {
    EntitySlot first = 0;
    EntitySlot end = 0;
    bool stoppedAtCapacity = false;
};

// Appends the records of bytes to the drawing, placed with the base point on (placeX, placeY):
// each complete record while EntityCount < ElementLimit; a complete record that finds the table
// full stops the recall (stoppedAtCapacity), as does the first incomplete record (silently).
// A full string table gives -1 text fields (AddString beeps); the elements are still added.
TempRecallResult RecallTempStoreRecords(DrawingModel& drawing, std::span<const std::uint8_t> bytes, double placeX,
                                        double placeY);
